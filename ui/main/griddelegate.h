#pragma once

#include <QStyledItemDelegate>

namespace zem {

class DataGrid;

// Paints null cells silver (except the focused one), draws the ellipsis button on the
// current cell of text columns and gives their editor the same button.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(DataGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QRect buttonRect(const QRect &cell);

signals:
    void ellipsisClicked(QWidget *editor);

private:
    bool showsButton(const QModelIndex &index) const;

    DataGrid *grid_;
};

} // namespace zem
