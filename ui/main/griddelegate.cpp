#include "griddelegate.h"

#include "field.h"
#include "tablemodel.h"
#include "textshaping.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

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
    if (const int maxLength = index.data(TableModel::MaxLengthRole).toInt(); maxLength > 0) line->setMaxLength(maxLength);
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
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // An editor opened and left untouched stores nothing: a null stays null and a value
    // keeps its exact form.
    if (const auto *line = qobject_cast<const QLineEdit *>(editor); line && !line->isModified()) return;
    QStyledItemDelegate::setModelData(editor, model, index);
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
