#include "griddelegate.h"

#include "datagrid.h"
#include "field.h"
#include "tablemodel.h"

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

GridDelegate::GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

QRect GridDelegate::buttonRect(const QRect &cell)
{
    const int width = std::min(cell.height(), 20);
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
}

bool GridDelegate::showsButton(const QModelIndex &index) const
{
    return index == grid_->currentIndex() && grid_->hasEllipsis(index.column());
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (grid_->onDrawColumnCell) grid_->onDrawColumnCell(painter, option, index);
    if (showsButton(index)) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) editor->installEventFilter(grid_); // keys such as Ctrl+0 reach the grid's handler
    auto *line = qobject_cast<QLineEdit *>(editor);
    const auto *model = qobject_cast<const TableModel *>(index.model());
    if (!line || !model) return editor;
    if (const Field *field = model->field(index.column()); field && field->DataType() == FieldType::ftWideString && field->Size() > 0)
        line->setMaxLength(field->Size());
    if (grid_->hasEllipsis(index.column())) {
        QAction *button = line->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
        button->setObjectName(QStringLiteral("ellipsisButton"));
        auto *self = const_cast<GridDelegate *>(this); // createEditor is const, the signal is not
        connect(button, &QAction::triggered, self, [self, line] { emit self->ellipsisClicked(line); });
    }
    return editor;
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress && showsButton(index)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit ellipsisClicked(nullptr);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace zem
