#include "prompter.h"

#include "version.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>

namespace zem {

QMessageBox::StandardButton QtPrompter::message(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons, const QString &details)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::Information: boxIcon = QMessageBox::Information; break;
    case Icon::Question: boxIcon = QMessageBox::Question; break;
    case Icon::Critical: boxIcon = QMessageBox::Critical; break;
    case Icon::None: break;
    }
    QMessageBox box(boxIcon, title, text, buttons, parent);
    if (!details.isEmpty()) box.setDetailedText(details);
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

QString applicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QString::fromLatin1(kProductName) : name;
}

} // namespace zem
