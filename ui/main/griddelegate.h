#pragma once

#include <QPainter>
#include <QStyledItemDelegate>

namespace zem {

// Marks null cells, draws the ellipsis button on the current cell of text columns and gives
// their editor the same button; what a cell needs comes from the model's roles.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QRect buttonRect(const QRect &cell);

signals:
    void ellipsisClicked(QWidget *editor);

private:
    // The view's font and its twin that skips the shaper, made once per font change.
    mutable QFont baseFont_;
    mutable QFont unshapedFont_;

    static bool showsButton(const QStyleOptionViewItem &option, const QModelIndex &index);
    // Null cells are marked grey, except the one being typed into.
    static void drawNullMark(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
};

} // namespace zem
