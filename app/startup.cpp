#include "startup.h"

#include "csvexportdialog.h"
#include "datamodule.h"
#include "edittabledialog.h"
#include "mainform.h"
#include "newtabledialog.h"
#include "textinputdialog.h"

namespace zem {

ApplicationWindows CreateApplicationWindows()
{
    ApplicationWindows windows;
    windows.MainForm = std::make_unique<TMainForm>();
    windows.dm1 = new Tdm1(windows.MainForm.get());
    windows.MainForm->ConnectDataModule(windows.dm1);
    windows.fmNewTable = new TfmNewTable(windows.MainForm.get());
    windows.fmEditTable = new TfmEditTable(windows.MainForm.get());
    windows.fmTextInput = new TfmTextInput(windows.MainForm.get());
    windows.fmCSVExport = new TfmCSVExport(windows.MainForm.get());
    windows.MainForm->SetDialogs(windows.fmNewTable, windows.fmEditTable, windows.fmTextInput, windows.fmCSVExport);
    return windows;
}

} // namespace zem
