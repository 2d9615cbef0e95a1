/*
 * Builds every window once and wires it to the main form. Then it queues either the file named at
 * start or the recovery offer through the main form's command runner.
 */
#include "startup.h"

#include "aboutbox.h"
#include "csvexportdialog.h"
#include "datamodule.h"
#include "edittabledialog.h"
#include "mainform.h"
#include "newtabledialog.h"
#include "interfacetexts.h"
#include "programicon.h"
#include "textinputdialog.h"

#include <QFileInfo>

namespace zem {

ApplicationWindows CreateApplicationWindows()
{
    ApplicationWindows windows;
    // Only the main form is owned by the unique_ptr; the data module and the dialogs are its Qt
    // children and are destroyed with it.
    windows.MainForm = std::make_unique<TMainForm>();
    windows.MainForm->setWindowIcon(programIcon());
    windows.dm1 = new Tdm1(windows.MainForm.get());
    windows.MainForm->ConnectDataModule(windows.dm1);
    windows.fmNewTable = new TfmNewTable(windows.MainForm.get());
    windows.fmEditTable = new TfmEditTable(windows.MainForm.get());
    windows.AboutBox = new TAboutBox(windows.MainForm.get());
    windows.fmTextInput = new TfmTextInput(windows.MainForm.get());
    windows.fmCSVExport = new TfmCSVExport(windows.MainForm.get());
    windows.MainForm->SetDialogs(windows.fmNewTable, windows.fmEditTable, windows.fmTextInput, windows.fmCSVExport);
    windows.MainForm->SetAboutBox(windows.AboutBox);
    // Runs only after all five named windows exist, because a window it cannot find leaves its
    // whole group unapplied; the returned missing list is discarded here.
    applyInterfaceTexts(windows);
    return windows;
}

void OpenAtStart(const ApplicationWindows &windows, const QString &fileName)
{
    TMainForm *form = windows.MainForm.get();
    // The name is made absolute before it is handed on, so it no longer depends on the working
    // directory.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    form->runCommand([form, path] { form->OpenGivenFile(path); }); // nothing is shown yet: nothing to save first
}

} // namespace zem

namespace zem {

void OfferRecoveryAtStart(const ApplicationWindows &windows)
{
    TMainForm *form = windows.MainForm.get();
    form->runCommand([form] { form->OfferRecovery(); });
}

} // namespace zem
