#include "prompter.h"

#include "version.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include <vector>

namespace zem {

namespace {

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Question: return QMessageBox::Question;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    case Prompter::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box is as wide as its text and buttons; a short text under a long title leaves the
// window manager too little room for the title ("File is empty" showed its title cut
// off). A spacer as wide as the title in a bold face, with room for the title bar's
// buttons, keeps it whole.
void makeRoomForTitle(QMessageBox &box)
{
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (!layout) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const int titleBarButtons = 3 * box.style()->pixelMetric(QStyle::PM_TitleBarButtonSize) + 48;
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleBarButtons;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

} // namespace

int QtPrompter::choose(QWidget *parent, Icon icon, const QString &title, const QString &text, const QString &details,
                       const QStringList &choices, int defaultChoice)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText); // names, cells and file texts are shown as they are, never as markup
    if (!details.isEmpty()) box.setDetailedText(details);
    std::vector<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const bool last = i == choices.size() - 1;
        buttons.push_back(box.addButton(choices[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        if (i == defaultChoice) box.setDefaultButton(static_cast<QPushButton *>(buttons.back()));
    }
    if (!buttons.empty()) box.setEscapeButton(buttons.back());
    makeRoomForTitle(box);
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return static_cast<int>(choices.size()) - 1;
}

QMessageBox::StandardButton QtPrompter::message(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons, const QString &details)
{
    QMessageBox box(boxIcon(icon), title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText); // names, cells and file texts are shown as they are, never as markup
    if (!details.isEmpty()) box.setDetailedText(details);
    makeRoomForTitle(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtPrompter::runFileDialog(QFileDialog &dialog)
{
    const int result = dialog.exec();
    // The name box's completion list can outlive the dialog when Enter accepts it.
    for (QCompleter *completer : dialog.findChildren<QCompleter *>())
        if (completer->popup()) completer->popup()->hide();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

int QtPrompter::execDialog(QDialog &dialog) { return dialog.exec(); }

bool askDeleteRecord(Prompter &prompter, QWidget *parent)
{
    return prompter.message(parent, Prompter::Icon::Question, applicationTitle(), QStringLiteral("Datensatz löschen?"),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Cancel;
}

bool askDeleteRecords(Prompter &prompter, QWidget *parent, int count)
{
    return prompter.message(parent, Prompter::Icon::Question, applicationTitle(), QStringLiteral("Delete %1 records?").arg(count),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Cancel;
}

QString applicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QString::fromLatin1(kProductName) : name;
}

} // namespace zem
