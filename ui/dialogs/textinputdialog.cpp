#include "textinputdialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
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
    layout->addWidget(BottomPanel);

    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkbWordWrap, &QCheckBox::clicked, this, &TfmTextInput::chkbWordWrapClick);
    connect(mFieldText->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { enforceMaxLength(position, added); });
}

int TfmTextInput::fieldLength(const QString &plainText)
{
    return static_cast<int>(plainText.size() + plainText.count(u'\n'));
}

QString TfmTextInput::Text() const
{
    QString text = mFieldText->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TfmTextInput::SetText(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    mFieldText->setPlainText(plain);
}

void TfmTextInput::chkbWordWrapClick()
{
    mFieldText->setLineWrapMode(chkbWordWrap->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TfmTextInput::enforceMaxLength(int position, int added)
{
    if (enforcing_ || maxLength_ <= 0 || added <= 0) return;
    const QString plain = mFieldText->toPlainText();
    int excess = fieldLength(plain) - maxLength_;
    if (excess <= 0) return;
    // Take the excess back from the end of what was just typed or pasted.
    int end = std::min(position + added, static_cast<int>(plain.size()));
    int start = end;
    while (excess > 0 && start > position) {
        --start;
        excess -= plain.at(start) == u'\n' ? 2 : 1;
    }
    enforcing_ = true;
    QTextCursor cursor(mFieldText->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    enforcing_ = false;
}

} // namespace zem
