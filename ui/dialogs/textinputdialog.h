#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace zem {

// The long-text editor: a multi-line text box whose length is limited to the field's
// size, a line break counting as two characters (CR LF), with switchable word wrap.
class TfmTextInput : public QDialog
{
    Q_OBJECT

public:
    explicit TfmTextInput(QWidget *parent = nullptr);

    // The text with CR LF line breaks, as the field stores it.
    QString Text() const;
    void SetText(const QString &text);
    void SetMaxLength(int length) { maxLength_ = length; }
    int MaxLength() const { return maxLength_; }
    // Length as the field counts it: a line break is CR LF.
    static int fieldLength(const QString &plainText);

    QFrame *TopPanel;
    QCheckBox *chkbWordWrap;
    QPlainTextEdit *mFieldText;
    QFrame *BottomPanel;
    QPushButton *btOK;
    QPushButton *btCancel;

    void chkbWordWrapClick();

private:
    void enforceMaxLength(int position, int added);

    int maxLength_ = 0;
    bool enforcing_ = false;
};

} // namespace zem
