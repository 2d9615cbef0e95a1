#include "griddelegate.h"

#include "cellentry.h"
#include "field.h"
#include "numberfit.h"
#include "numbertext.h"
#include "tablemodel.h"
#include "textshaping.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

namespace zem {

namespace {

QIcon ellipsisIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QApplication::palette().color(QPalette::ButtonText));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pixmap);
}

} // namespace

GridDelegate::GridDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QRect GridDelegate::buttonRect(const QRect &cell)
{
    const int width = std::min(cell.height(), 20);
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
}

bool GridDelegate::showsButton(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view && index == view->currentIndex() && index.data(TableModel::EllipsisRole).toBool();
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    drawNullMark(painter, option, index);
    if (showsButton(option, index)) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }
}

void GridDelegate::drawNullMark(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (option.state.testFlag(QStyle::State_HasFocus)) return;
    if (!index.data(TableModel::NullRole).toBool()) return;
    painter->save();
    if (option.state.testFlag(QStyle::State_Selected)) {
        // Inside a selection the cell keeps the selection's colour, the null mark drawn over
        // it as a grey pattern, so a selected block reads as one.
        painter->fillRect(option.rect, option.palette.highlight());
        painter->setBrush(QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::Dense5Pattern));
        painter->setPen(QColor(0xC0, 0xC0, 0xC0));
        painter->drawRect(option.rect.adjusted(2, 2, -3, -3));
    } else {
        painter->setBrush(QColor(0xC0, 0xC0, 0xC0));
        painter->setPen(QColor(0xA8, 0xA8, 0xA8));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor && parent) editor->installEventFilter(parent->parent()); // keys such as Ctrl+0 reach the grid's handler
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) return editor;
    prepareCellEditor(line, index);
    openEditor_ = line;
    if (index.data(TableModel::EllipsisRole).toBool()) {
        QAction *button = line->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
        button->setObjectName(QStringLiteral("ellipsisButton"));
        auto *self = const_cast<GridDelegate *>(this); // createEditor is const, the signal is not
        connect(button, &QAction::triggered, self, [self, line] { emit self->ellipsisClicked(line); });
    }
    return editor;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Cells are painted by the thousand while scrolling: text that needs no shaping (most of
    // it) skips the shaper; Arabic, Indic and other such text is shaped as it must be.
    if (needsShaping(option->text)) return;
    if (option->font != baseFont_) {
        baseFont_ = option->font;
        unshapedFont_ = baseFont_;
        unshapedFont_.setStyleStrategy(QFont::PreferNoShaping);
    }
    option->font = unshapedFont_;
    option->text = fittedText(*option, index);
}

QString GridDelegate::fittedText(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto kind = static_cast<FieldType>(index.data(TableModel::KindRole).toInt());
    if ((kind != FieldType::ftFloat && kind != FieldType::ftInteger) || option.text.isEmpty() || option.rect.width() <= 0)
        return option.text;
    // The room the style leaves for the text, inside the margins it elides to.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).width() - 2 * margin;
    const QFontMetrics metrics(option.font);
    if (metrics.horizontalAdvance(option.text) <= room) return option.text;
    const auto value = parseDecimal(option.text);
    if (!value) return option.text;
    return fitNumberText(*value, [&](const QString &text) { return metrics.horizontalAdvance(text) <= room; });
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    // A number shown rounded to fit tells its whole value on hovering.
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        if (const QString whole = index.data(Qt::DisplayRole).toString(); shown.text != whole) {
            QToolTip::showText(event->globalPos(), whole, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // An editor opened and left untouched stores nothing: a null stays null and a value
    // keeps its exact form.
    if (const auto *line = qobject_cast<const QLineEdit *>(editor); line && !line->isModified()) return;
    // Left by a way that cannot be held up (the grid moved to another record, say): the
    // cell keeps its value, and the user hears why once the move is done.
    if (const QString refusal = cellEditorRefusal(editor); !refusal.isEmpty()) {
        auto *self = const_cast<GridDelegate *>(this); // setModelData is const, the signal is not
        QMetaObject::invokeMethod(self, [self, refusal] { emit self->valueRefused(refusal); }, Qt::QueuedConnection);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    const bool leaving = event->type() == QEvent::FocusOut ||
                         (event->type() == QEvent::KeyPress && leavesCellEditor(*static_cast<QKeyEvent *>(event)));
    if (editor && leaving) {
        if (const QString refusal = cellEditorRefusal(editor); !refusal.isEmpty()) {
            // Losing the focus (to the message, another window) keeps the editor open with
            // its text; the base class would store it and close the editor.
            if (event->type() == QEvent::FocusOut) return false;
            refuse(editor, refusal);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool GridDelegate::keepRefusedEditor()
{
    if (!openEditor_ || !openEditor_->isVisible()) return false;
    const QString refusal = cellEditorRefusal(openEditor_);
    if (refusal.isEmpty()) return false;
    refuse(openEditor_, refusal);
    return true;
}

void GridDelegate::refuse(QWidget *editor, const QString &message)
{
    const QPointer<QWidget> guard(editor);
    emit valueRefused(message);
    if (!guard) return;
    guard->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(guard.data())) line->selectAll();
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress && showsButton(option, index)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit ellipsisClicked(nullptr);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace zem
