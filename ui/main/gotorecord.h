#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zem {

// "Go to record": asks for a record's number in the current view, 1 to count. Its Go
// button stays off until the text is such a number.
class GoToRecordDialog : public QDialog
{
    Q_OBJECT

public:
    GoToRecordDialog(QWidget *parent, int current, int count);
    // The number typed, 1 to count; 0 while there is none.
    int number() const;

    QLineEdit *edRecordNumber;
    QLabel *lRecordRange;

private:
    int count_;
};

} // namespace zem
