#pragma once

#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

namespace zem {

// Marks null cells, draws the ellipsis button on the current cell of text columns and gives
// their editor the same button; what a cell needs comes from the model's roles. A cell's
// editor is not left while it holds a text its cell cannot take, and numbers show rounded,
// never cut off.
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
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // When the open editor holds a text its cell cannot take: says why, gives the editor
    // the focus back with its text selected, and returns true.
    bool keepRefusedEditor();

    static QRect buttonRect(const QRect &cell);

signals:
    void ellipsisClicked(QWidget *editor);
    // Typed text a cell cannot take, with the message saying why.
    void valueRefused(const QString &message);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The view's font and its twin that skips the shaper, made once per font change.
    mutable QFont baseFont_;
    mutable QFont unshapedFont_;

    mutable QPointer<QWidget> openEditor_;

    static bool showsButton(const QStyleOptionViewItem &option, const QModelIndex &index);
    // Null cells are marked grey, except the one being typed into.
    static void drawNullMark(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    // A number cell's text as it fits the cell's width.
    static QString fittedText(const QStyleOptionViewItem &option, const QModelIndex &index);
    void refuse(QWidget *editor, const QString &message);
};

} // namespace zem
