#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zem {

// The small find box over the grid's top right corner: the text, match case, whole cell,
// next and previous, and a note on how the last search went. Enter finds the next cell,
// Shift+Enter the previous one, Esc closes the box.
class FindBar : public QFrame
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *grid);

    // Shows the box with its text selected, ready for typing.
    void open();
    void close();
    QString text() const;
    bool matchCase() const;
    bool wholeCell() const;
    void setNote(const QString &note);

    QLineEdit *edFind;
    QCheckBox *cbMatchCase;
    QCheckBox *cbWholeCell;
    QToolButton *btFindNext;
    QToolButton *btFindPrevious;
    QToolButton *btFindClose;
    QLabel *lFindNote;

signals:
    void findRequested(bool forward);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();
};

} // namespace zem
