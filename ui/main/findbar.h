#pragma once

#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zem {

// The small find box over the grid's top right corner: the text, match case, whole cell,
// regular expression, where to search, next and previous, and a note on how the last
// search went; opened for replacing, a second line with the replacement and its buttons.
// Enter finds the next cell (in the replacement: replaces), Shift+Enter the previous one,
// Esc closes the box.
class FindBar : public QFrame
{
    Q_OBJECT

public:
    enum class Scope { WholeTable, Selection, ThisColumn };

    explicit FindBar(QWidget *grid);

    // Shows the box with its text selected, ready for typing; with the replacement line or
    // without it.
    void open(bool replacing = false);
    void close();
    bool replacing() const;
    QString text() const;
    bool matchCase() const;
    bool wholeCell() const;
    bool regex() const;
    QString replacement() const;
    Scope scope() const;
    void setNote(const QString &note);

    QLineEdit *edFind;
    QCheckBox *cbMatchCase;
    QCheckBox *cbWholeCell;
    QCheckBox *cbRegex;
    QComboBox *cbFindScope;
    QLineEdit *edReplace;
    QToolButton *btReplace;
    QToolButton *btReplaceAll;
    QToolButton *btFindNext;
    QToolButton *btFindPrevious;
    QToolButton *btFindClose;
    QLabel *lFindNote;

signals:
    void findRequested(bool forward);
    void replaceRequested();
    void replaceAllRequested();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();

    QWidget *replaceLine_;
};

} // namespace zem
