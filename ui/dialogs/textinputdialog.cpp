/*
 * Edits a field's long text in a plain-text box. It counts the length as the field does, with each
 * line break as two characters, and cuts typed or pasted text that goes past the limit. SetText
 * turns CR LF and a lone CR into the editor's line breaks and records where each shown character
 * came from. Text compares the editor with what was first shown and splices only the changed
 * middle into the original, so untouched parts come back unchanged. After each edit the
 * contentsChange handler enforces the limit and refreshes the length label.
 */
#include "textinputdialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace zem {

TfmTextInput::TfmTextInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmTextInput"));
    setWindowTitle(QStringLiteral("fmTextInput"));
    setSizeGripEnabled(true);
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    resize(554, 289);
    move(0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopPanel = new QFrame(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setFixedHeight(32);
    chkbWordWrap = new QCheckBox(QStringLiteral("Virtueller Zeilenumbruch"), TopPanel);
    chkbWordWrap->setObjectName(QStringLiteral("chkbWordWrap"));
    chkbWordWrap->setGeometry(20, 8, 141, 17);
    chkbWordWrap->adjustSize();
    layout->addWidget(TopPanel);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(20, 0, 20, 0);
    mFieldText = new QPlainTextEdit(this);
    mFieldText->setObjectName(QStringLiteral("mFieldText"));
    mFieldText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mFieldText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mFieldText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    middle->addWidget(mFieldText);
    layout->addLayout(middle, 1);

    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setFixedHeight(64);
    btOK = new QPushButton(QStringLiteral("OK"), BottomPanel);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setGeometry(20, 16, 113, 33);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), BottomPanel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(419, 16, 113, 33);
    lLength = new QLabel(BottomPanel);
    lLength->setObjectName(QStringLiteral("lLength"));
    lLength->setGeometry(140, 24, 272, 17);
    lLength->setAlignment(Qt::AlignCenter);
    layout->addWidget(BottomPanel);

    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    // Enter belongs to the text (a line break); Ctrl+Enter is OK.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkbWordWrap, &QCheckBox::clicked, this, &TfmTextInput::chkbWordWrapClick);
    // contentsChange reports where the edit happened and how many characters it added.
    connect(mFieldText->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) {
                enforceMaxLength(position, added);
                showLength();
            });
}

// Adds one per line feed for the CR it stands for: "ab\ncd" has 5 characters and counts as 6.
int TfmTextInput::fieldLength(const QString &plainText)
{
    return static_cast<int>(plainText.size() + plainText.count(u'\n'));
}

QString TfmTextInput::Text() const
{
    // The editor's plain text turns no-break spaces into spaces and separators into line
    // breaks. Only the span between the unchanged start and the unchanged end is taken
    // from the editor; the rest comes from the text as it was given.
    const QString now = mFieldText->document()->toRawText();
    // When positions do not map one to one, the whole editor text is returned, with paragraph
    // separators written as CR LF.
    if (!exact_) return QString(now).replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    const qsizetype limit = std::min(now.size(), shown_.size());
    qsizetype head = 0;
    while (head < limit && now.at(head) == shown_.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < limit - head && now.at(now.size() - 1 - tail) == shown_.at(shown_.size() - 1 - tail)) ++tail;
    QString typed = now.mid(head, now.size() - head - tail);
    typed.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    const auto origin = [this](qsizetype shownPosition) { return originAt_[static_cast<std::size_t>(shownPosition)]; };
    // originAt_ has one more entry than shown_, so origin(shown_.size()) with tail 0 is the end of
    // original_.
    return original_.left(origin(head)) + typed + original_.mid(origin(shown_.size() - tail));
}

void TfmTextInput::SetText(const QString &text)
{
    original_ = text;
    QString plain;
    plain.reserve(text.size());
    originAt_.clear();
    originAt_.reserve(static_cast<std::size_t>(text.size()) + 1);
    // Each plain character records the original index it starts at. "a\r\nb" gives plain "a\nb"
    // and originAt_ {0, 1, 3, 4}.
    for (qsizetype i = 0; i < text.size(); ++i) {
        originAt_.push_back(i);
        if (text.at(i) == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i; // CR LF is one line break
            plain += u'\n';
        } else {
            plain += text.at(i);
        }
    }
    originAt_.push_back(text.size());
    // Keeps enforceMaxLength from cutting the given text, even when it is longer than the limit.
    enforcing_ = true; // the field's own text is shown whole
    mFieldText->setPlainText(plain);
    enforcing_ = false;
    shown_ = mFieldText->document()->toRawText();
    // If the editor's raw text has a different length from plain, positions no longer map and Text
    // falls back to the whole editor text.
    exact_ = shown_.size() == plain.size(); // one editor character for each line break or character
}

void TfmTextInput::SetMaxLength(int length)
{
    // A new limit cuts nothing already there; only the label changes.
    maxLength_ = length;
    showLength();
}

void TfmTextInput::showLength()
{
    const int length = fieldLength(mFieldText->toPlainText());
    // A limit of 0 or below means no limit, and the label then shows only the length.
    lLength->setText(maxLength_ > 0 ? QStringLiteral("%1 of %2 characters").arg(length).arg(maxLength_)
                                    : QStringLiteral("%1 characters").arg(length));
}

void TfmTextInput::chkbWordWrapClick()
{
    // Wraps at the editor's width when checked; otherwise lines run on unwrapped.
    mFieldText->setLineWrapMode(chkbWordWrap->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TfmTextInput::enforceMaxLength(int position, int added)
{
    // Skips its own removals and SetText, a missing limit, and edits that only deleted.
    if (enforcing_ || maxLength_ <= 0 || added <= 0) return;
    const QString plain = mFieldText->toPlainText();
    int excess = fieldLength(plain) - maxLength_;
    if (excess <= 0) return;
    // Take the excess back from the end of what was just typed or pasted.
    int end = std::min(position + added, static_cast<int>(plain.size()));
    int start = end;
    // Removes characters backwards, only from the added span, with each line break worth 2. With
    // an excess of 1 and a line break typed last, the break goes and the text ends one under the
    // limit.
    while (excess > 0 && start > position) {
        --start;
        excess -= plain.at(start) == u'\n' ? 2 : 1;
    }
    // The removal raises contentsChange again, and this flag makes that call return at once.
    enforcing_ = true;
    QTextCursor cursor(mFieldText->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    enforcing_ = false;
}

} // namespace zem
