// The about box, the handbook and the hidden print items.
#include "mainform.h"

#include "platform.h"
#include "prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace zem {

namespace {

// Looked up in the program's directory, ProgramDir.
const char *const kHandbook = "ZEM_Editor_1_5_Handbuch.pdf";

} // namespace

void TMainForm::actHelpExecute()
{
    // Until SetAboutBox has given a box, Help does nothing.
    if (aboutBox_) prompter_->execDialog(*aboutBox_);
}

void TMainForm::actHandbookExecute()
{
    const QString path = QDir(ProgramDir).filePath(QLatin1String(kHandbook));
    QString problem;
    // The two failures get different messages. openUrl is not even tried when the platform is
    // already known to lack a PDF viewer.
    if (!QFileInfo(path).isFile())
        problem = QStringLiteral("The handbook \"%1\" cannot be opened: the file does not exist.").arg(QDir::toNativeSeparators(path));
    else if (knownToLackPdfViewer() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        problem = QStringLiteral("The handbook \"%1\" cannot be opened: no program is set up to show PDF documents.")
                      .arg(QDir::toNativeSeparators(path));
    // A successful open is silent; only a problem is reported.
    if (!problem.isEmpty())
        prompter_->message(this, Prompter::Icon::Critical, QStringLiteral("Fehler"), problem, QMessageBox::Ok);
}

void TMainForm::FilePrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    prompter_->execDialog(dialog); // the choice is not used: nothing prints
}

void TMainForm::FilePrintSetup()
{
    // The printer is local, so the settings chosen here are dropped when the method returns.
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintSetupDialog"));
    prompter_->execDialog(dialog);
}

} // namespace zem
