/*
 * Draws sample lines of a fixed-width file under a tick ruler and keeps a sorted list of split
 * positions that clicks toggle. Position p lies at x = kMargin + p × charWidth; positionAt inverts
 * this with rounding, so a click snaps to the nearest cell boundary. cellTexts gives each UTF-16
 * unit one cell, so what paintEvent draws and what the splits count are the same columns. Each
 * toggle repaints and emits splitsChanged.
 */
#include "fixedwidthruler.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zem {

namespace {

constexpr int kRulerHeight = 14;
constexpr int kMargin = 4;

} // namespace

FixedWidthRuler::FixedWidthRuler(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Ruler"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setAccessibleName(QStringLiteral("Split positions"));
    setCursor(Qt::PointingHandCursor);
}

// At least 1, so positionAt never divides by zero.
int FixedWidthRuler::charWidth() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M'))); }

// Example: width 8, x 30 gives (30 - 4 + 4) / 8 = 3, a split before character 3; points left of
// the margin give 0.
int FixedWidthRuler::positionAt(int x) const { return std::max(0, (x - kMargin + charWidth() / 2) / charWidth()); }

void FixedWidthRuler::setLines(const QStringList &lines)
{
    lines_ = lines;
    update();
}

QStringList FixedWidthRuler::cellTexts(const QString &line)
{
    QStringList cells;
    cells.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\t') {
            // A tab is one cell, shown as an arrow.
            cells << QString(QChar(0x2192));
        } else if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            // A surrogate pair fills two cells, the second left empty and not drawn.
            cells << line.mid(i, 2) << QString();
            ++i;
        } else if (c.isPrint()) {
            cells << QString(c);
        } else {
            cells << QString(QChar(0x00B7)); // a control character, shown as a dot
        }
    }
    return cells;
}

void FixedWidthRuler::toggleSplit(int position)
{
    // 0 and negative positions are ignored, so every split lies after at least one character.
    if (position <= 0) return;
    const auto it = std::find(splits_.begin(), splits_.end(), position);
    if (it != splits_.end()) splits_.erase(it);
    else splits_.insert(std::upper_bound(splits_.begin(), splits_.end(), position), position);
    update();
    emit splitsChanged();
}

void FixedWidthRuler::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) toggleSplit(positionAt(event->position().toPoint().x()));
}

void FixedWidthRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int w = charWidth();
    const int lineHeight = fontMetrics().height();
    p.setPen(palette().color(QPalette::Mid));
    for (int c = 0; kMargin + c * w < width(); ++c) {
        const int x = kMargin + c * w;
        // Full-height ticks every 10 characters, half-height every 5, quarter-height otherwise.
        p.drawLine(x, 0, x, c % 10 == 0 ? kRulerHeight : c % 5 == 0 ? kRulerHeight / 2 : kRulerHeight / 4);
    }
    p.setPen(palette().color(QPalette::Text));
    // Each character in its own cell: a wide or a tab character drawn as a run would push
    // the rest away from the positions the splits count.
    for (int i = 0; i < lines_.size(); ++i) {
        // Each line's baseline sits below the ruler, one font height per line.
        const int y = kRulerHeight + 2 + i * lineHeight + fontMetrics().ascent();
        const QStringList cells = cellTexts(lines_[i]);
        for (int c = 0; c < cells.size() && kMargin + c * w < width(); ++c)
            if (!cells[c].isEmpty()) p.drawText(kMargin + c * w, y, cells[c]);
    }
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // Each split is a full-height line on its cell boundary.
    for (int split : splits_) p.drawLine(kMargin + split * w, 0, kMargin + split * w, height());
}

} // namespace zem
