/*
 * Builds a row of eight tool buttons that move the record cursor and post, cancel, insert or
 * delete on the MemTable behind a DataSource. Each button gets a drawn icon and a tooltip picked
 * from a ten-entry hint list that skips the edit and refresh entries. SetDataSource wires the
 * source's change signals to updateButtons, which works out every button's enabled state from the
 * table's activity, edit state, row count and RecNo. click runs the matching table call through
 * runReporting, which sends failures to errorRaised, and then refreshes the buttons.
 */
#include "dbnavigator.h"

#include "prompter.h"

#include "commandguard.h"
#include "datasource.h"
#include "memtable.h"
#include "zemerror.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace zem {

namespace {

// Listed in the order of the Button enum, so index i names the button for enum value i.
constexpr const char *kButtonNames[] = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbPost", "nbCancel"};

// The hint list has an entry for every button navigators have, the edit and refresh
// buttons included, which this one does not show. Its form texts, and the standard hints
// an empty entry stands for.
constexpr int kHintCount = 10;
// Positions of the edit and refresh entries in the hint list; SetHints steps over them because
// this navigator has no such buttons.
constexpr int kEditHint = 6;
constexpr int kRefreshHint = 9;
// The first entry is empty, so the first button shows the standard hint rather than a form text.
constexpr const char *kFormHints[kHintCount] = {"", "Vorheriger Datensatz", "Nächster Datensatz", "Letzter Datensatz",
                                                "Datensatz einfügen", "Datensatz löschen", "Datensatz bearbeiten",
                                                "Übernehmen", "Bearbeiten abbrechen", "Daten aktualisieren"};
constexpr const char *kStandardHints[kHintCount] = {"First record", "Prior record", "Next record", "Last record",
                                                    "Insert record", "Delete record", "Edit record", "Post edit",
                                                    "Cancel edit", "Refresh data"};

// Small drawn pictures in the manner of record navigators, in black and, for a disabled
// button, in a clear grey.
QPixmap navigatorPixmap(DBNavigator::Button which, const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Draws a triangle 5 wide and 10 tall with its left edge at x; a left-pointing one has its tip
    // at x, a right-pointing one at x + 5.
    const auto triangle = [&p](bool left, qreal x) {
        QPainterPath path;
        if (left) { path.moveTo(x + 5, 3); path.lineTo(x, 8); path.lineTo(x + 5, 13); }
        else { path.moveTo(x, 3); path.lineTo(x + 5, 8); path.lineTo(x, 13); }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (which) {
    // The bar covers x 4 to 6 and the triangle x 7 to 12, leaving a one-pixel gap between them.
    case DBNavigator::nbFirst: p.drawRect(QRectF(4, 3, 2, 10)); triangle(true, 7); break;
    case DBNavigator::nbPrior: triangle(true, 5.5); break;
    case DBNavigator::nbNext: triangle(false, 5.5); break;
    case DBNavigator::nbLast: triangle(false, 4); p.drawRect(QRectF(10, 3, 2, 10)); break;
    case DBNavigator::nbInsert: p.drawRect(QRectF(7, 3, 2, 10)); p.drawRect(QRectF(3, 7, 10, 2)); break;
    case DBNavigator::nbDelete: p.drawRect(QRectF(3, 7, 10, 2)); break;
    case DBNavigator::nbPost: {
        // Post and cancel are 2-pixel strokes instead of filled shapes; the brush is cleared so
        // the open polyline is not filled in.
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
        break;
    }
    case DBNavigator::nbCancel:
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    default: break;
    }
    return pixmap;
}

QIcon navigatorIcon(DBNavigator::Button which)
{
    QIcon icon(navigatorPixmap(which, QColor(0x20, 0x20, 0x20)));
    // The grey pixmap is added for the Disabled mode, so Qt shows it instead of deriving its own
    // disabled look from the dark one.
    icon.addPixmap(navigatorPixmap(which, QColor(0xA8, 0xA8, 0xA8)), QIcon::Disabled);
    return icon;
}

} // namespace

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The buttons must exist before SetHints and updateButtons run, because both index buttons_
    // directly.
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(kButtonNames[i]));
        b->setIcon(navigatorIcon(static_cast<Button>(i)));
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // i is captured by value, so each button reports its own enum value.
        connect(b, &QToolButton::clicked, this, [this, i] { click(static_cast<Button>(i)); });
        layout->addWidget(b);
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    QStringList hints;
    for (const char *hint : kFormHints) hints << QString::fromUtf8(hint);
    SetHints(hints);
    updateButtons();
}

void DBNavigator::SetHints(const QStringList &hints)
{
    hints_ = hints;
    int entry = 0;
    // Button i maps to hint entry i up to the delete button; at post the entry jumps from 6 to 7,
    // and cancel then takes 8.
    for (int i = 0; i < ButtonCount; ++i, ++entry) {
        if (entry == kEditHint || entry == kRefreshHint) ++entry; // buttons not shown
        // value() gives an empty string past the end of the list, so a short list falls back to
        // the standard hints.
        const QString hint = hints.value(entry);
        const QString shown = hint.isEmpty() ? QString::fromUtf8(kStandardHints[entry]) : hint;
        buttons_[static_cast<std::size_t>(i)]->setToolTip(shown);
        buttons_[static_cast<std::size_t>(i)]->setAccessibleName(shown); // the buttons show only pictures
    }
}

void DBNavigator::SetDataSource(DataSource *source)
{
    // Removes every connection from the old source to this widget, so it stops refreshing the
    // buttons.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DBNavigator::updateButtons);
        connect(source, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
        connect(source, &DataSource::currentChanged, this, &DBNavigator::updateButtons);
        connect(source, &DataSource::recordsReset, this, &DBNavigator::updateButtons);
        connect(source, &DataSource::recordRemoved, this, &DBNavigator::updateButtons);
        connect(source, &DataSource::recordInserted, this, &DBNavigator::updateButtons);
    }
    // Also runs for a null source, which disables every button.
    updateButtons();
}

void DBNavigator::updateButtons()
{
    const MemTable *t = source_ ? source_->DataSet() : nullptr;
    const bool active = t && t->Active();
    const bool editing = active && (t->State() == DataSetState::dsEdit || t->State() == DataSetState::dsInsert);
    const int rows = active ? t->ViewRowCount() : 0;
    const int at = active ? t->RecNo() : -1;
    // RecNo is treated as a zero-based row and -1 as no row. With 3 rows, at 0 enables only next
    // and last, and at 2 enables only first and prior.
    const bool up = active && at > 0;
    const bool down = active && at >= 0 && at < rows - 1;
    // Entries follow the Button enum. Delete needs at least one row, and post and cancel need
    // dsEdit or dsInsert.
    const bool enabled[ButtonCount] = {up, up, down, down, active, active && rows > 0, editing, editing};
    for (int i = 0; i < ButtonCount; ++i) buttons_[static_cast<std::size_t>(i)]->setEnabled(enabled[i]);
}

void DBNavigator::click(Button which)
{
    MemTable *t = source_ ? source_->DataSet() : nullptr;
    // With no open table a click does nothing, and the buttons are left as they are.
    if (!t || !t->Active()) return;
    runReporting([&] {
        switch (which) {
        case nbFirst: t->First(); break;
        case nbPrior: t->Prior(); break;
        case nbNext: t->Next(); break;
        case nbLast: t->Last(); break;
        case nbInsert: t->Insert(); break;
        case nbDelete:
            // Without a prompter the record is deleted without asking; a refused question deletes
            // nothing.
            if (!prompter_ || askDeleteRecord(*prompter_, this)) t->Delete();
            break;
        case nbPost: t->Post(); break;
        case nbCancel: t->Cancel(); break;
        default: break;
        }
    }, [this](const QString &message) { emit errorRaised(message); });
    // Runs after the action whether it succeeded or raised an error.
    updateButtons();
}

} // namespace zem
