#include "prompter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>

namespace zem {

QMessageBox::StandardButton QtPrompter::message(QWidget *parent, Icon icon, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::Information: boxIcon = QMessageBox::Information; break;
    case Icon::Question: boxIcon = QMessageBox::Question; break;
    case Icon::Critical: boxIcon = QMessageBox::Critical; break;
    case Icon::None: break;
    }
    QMessageBox box(boxIcon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtPrompter::runFileDialog(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

int QtPrompter::execDialog(QDialog &dialog) { return dialog.exec(); }

QString applicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("ZEM Editor") : name;
}

} // namespace zem
