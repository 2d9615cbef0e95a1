/*
 * Builds the go-to-record dialog: a label giving the range, a line edit holding the current number
 * already selected, and OK and Cancel buttons with OK renamed Go. number() parses what is typed
 * and yields 0 for anything outside 1 to count. The Go button is enabled only while number() is
 * positive.
 */
#include "gotorecord.h"

#include "recordposition.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zem {

GoToRecordDialog::GoToRecordDialog(QWidget *parent, int current, int count) : QDialog(parent), count_(count)
{
    setObjectName(QStringLiteral("GoToRecord"));
    setWindowTitle(QStringLiteral("Go to record"));
    auto *layout = new QVBoxLayout(this);
    lRecordRange = new QLabel(QStringLiteral("Record number (1 to %1):").arg(RecordPosition::countText(count)), this);
    lRecordRange->setObjectName(QStringLiteral("lRecordRange"));
    edRecordNumber = new QLineEdit(QString::number(current), this);
    edRecordNumber->setObjectName(QStringLiteral("edRecordNumber"));
    edRecordNumber->selectAll();
    lRecordRange->setBuddy(edRecordNumber);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Go"));
    layout->addWidget(lRecordRange);
    layout->addWidget(edRecordNumber);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs on each text change and once at construction, so the prefilled number decides the
    // starting state. Example: current 0 with count 10 leaves Go off.
    const auto check = [this, buttons] { buttons->button(QDialogButtonBox::Ok)->setEnabled(number() > 0); };
    connect(edRecordNumber, &QLineEdit::textChanged, this, check);
    check();
}

int GoToRecordDialog::number() const
{
    // Typed with or without group separators: 5,000 and 5000 alike.
    QString text = edRecordNumber->text().trimmed();
    // Commas, periods, spaces and no-break spaces all go: "5.000" and "12 345" read as 5000 and
    // 12345.
    text.remove(u',').remove(u'.').remove(u' ').remove(QChar(0x00A0));
    bool ok = false;
    // Parsed as long long, so a very long number fails the range test below instead of wrapping
    // around as an int.
    const long long n = text.toLongLong(&ok);
    // Anything unparsable, below 1 or above count_ gives 0. Example: with count 10, "11" gives 0.
    return ok && n >= 1 && n <= count_ ? static_cast<int>(n) : 0;
}

} // namespace zem
