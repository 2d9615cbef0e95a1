#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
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

    // The text as the field stores it: what the user left untouched exactly as it was given
    // (no-break spaces, line and paragraph separators, line breaks of any form), what was
    // typed or pasted with CR LF line breaks.
    QString Text() const;
    // Shows the field's text whole, whatever the length limit.
    void SetText(const QString &text);
    void SetMaxLength(int length);
    int MaxLength() const { return maxLength_; }
    // Length as the field counts it: a line break is CR LF.
    static int fieldLength(const QString &plainText);

    QFrame *TopPanel;
    QCheckBox *chkbWordWrap;
    QPlainTextEdit *mFieldText;
    QFrame *BottomPanel;
    QPushButton *btOK;
    QPushButton *btCancel;
    // "n of K characters": how much of the field's size the text uses.
    QLabel *lLength;

    void chkbWordWrapClick();

private:
    void enforceMaxLength(int position, int added);
    void showLength();

    int maxLength_ = 0;
    bool enforcing_ = false;
    QString original_;                // the text as given
    QString shown_;                   // the editor's raw text right after it was given
    std::vector<qsizetype> originAt_; // for each position in shown_, where it starts in original_
    bool exact_ = true;               // shown_ maps onto original_ position by position

};

} // namespace zem
