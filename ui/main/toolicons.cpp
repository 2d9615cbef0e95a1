/*
 * Builds the tool buttons' icons at 16, 24 and 32 pixels, each with a disabled pixmap made by
 * faded, which turns every pixel grey and keeps 35% of its alpha. toolIcon takes these sizes from
 * a style's icon. drawnIcon paints a picture through a callback on a 16-unit grid scaled to each
 * size, and newPageIcon and columnsIcon supply such callbacks.
 */
#include "toolicons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <functional>

namespace zem {

namespace {

// The drawn pictures' unit is size / 16, so the 24-pixel copy draws with 1.5-pixel units.
constexpr int kSizes[] = {16, 24, 32};

QPixmap faded(const QPixmap &source)
{
    // Converting to ARGB32 lets each scanline be read as QRgb words, whatever the source's format.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            // Integer scaling of alpha: an opaque 255 becomes 89, and a transparent pixel stays at
            // 0.
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 35 / 100);
        }
    }
    return QPixmap::fromImage(image);
}

// A picture drawn at each size on a 16-unit grid, with its faded disabled state.
QIcon drawnIcon(const std::function<void(QPainter &, qreal unit)> &draw)
{
    QIcon icon;
    for (const int size : kSizes) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined, so it is cleared first and only the strokes show.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, size / 16.0);
        // The painter must end before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(faded(pixmap), QIcon::Disabled);
    }
    return icon;
}

} // namespace

QIcon toolIcon(const QIcon &styleIcon)
{
    QIcon icon;
    for (const int size : kSizes) {
        const QPixmap normal = styleIcon.pixmap(size, size);
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(faded(normal), QIcon::Disabled);
    }
    return icon;
}

QIcon newPageIcon()
{
    return drawnIcon([](QPainter &p, qreal u) {
        // A page with a folded corner, drawn dark enough to read as enabled.
        const QPolygonF page({QPointF(3 * u, 1.5 * u), QPointF(9.5 * u, 1.5 * u), QPointF(13 * u, 5 * u), QPointF(13 * u, 14.5 * u),
                              QPointF(3 * u, 14.5 * u)});
        p.setPen(QPen(QColor(0x30, 0x50, 0x80), u));
        p.setBrush(Qt::white);
        p.drawPolygon(page);
        p.drawPolyline(QPolygonF({QPointF(9.5 * u, 1.5 * u), QPointF(9.5 * u, 5 * u), QPointF(13 * u, 5 * u)}));
        // The mark of something new: a yellow spark at the lower left.
        p.setPen(QPen(QColor(0xC0, 0x80, 0x00), 1.5 * u));
        const QPointF c(5.5 * u, 11.5 * u);
        // Four strokes through the centre: horizontal, vertical and both diagonals, each about 5
        // units long.
        for (const QPointF d : {QPointF(2.5 * u, 0), QPointF(0, 2.5 * u), QPointF(1.8 * u, 1.8 * u), QPointF(1.8 * u, -1.8 * u)})
            p.drawLine(c - d, c + d);
    });
}

QIcon columnsIcon()
{
    return drawnIcon([](QPainter &p, qreal u) {
        const QRectF table(1.5 * u, 2.5 * u, 13 * u, 11 * u);
        p.setPen(QPen(QColor(0x30, 0x50, 0x80), u));
        p.setBrush(Qt::white);
        p.drawRect(table);
        p.fillRect(QRectF(table.left(), table.top(), table.width(), 3 * u), QColor(0x4A, 0x7D, 0xC0)); // the header
        for (int c = 1; c < 3; ++c) {
            // With c at 1 and 2, lines fall at one and two thirds of the width, making three
            // columns.
            const qreal x = table.left() + table.width() * c / 3;
            p.drawLine(QPointF(x, table.top()), QPointF(x, table.bottom()));
        }
    });
}

} // namespace zem
