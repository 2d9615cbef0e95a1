// CSV exchange: the export of the shown table.
#include "mainform.h"

#include "csvexportdialog.h"
#include "csvwriter.h"
#include "datagrid.h"
#include "datamodule.h"
#include "prompter.h"
#include "taskprogress.h"

#include <QFileDialog>
#include <QFileInfo>

namespace zem {

void TMainForm::actCSVExportExecute()
{
    MemTable *table = dm_->dsZEM->DataSet();
    if (!table || !table->Active() || dbgZEM->FieldCount() == 0) return; // nothing shown, nothing to export
    if (prompter_->execDialog(*csvExportDialog_) != QDialog::Accepted) return;
    // The dialog is reused and proposes the name last chosen in it.
    const QString fileName = prompter_->runFileDialog(*sdCSVExport);
    if (fileName.isEmpty()) return;
    sdCSVExport->selectFile(fileName); // proposed again next time
    const CsvWriteSettings settings = csvExportDialog_->Settings();
    int choice = 0;
    if (settings.encoding == TextEncoding::Ansi &&
        !confirmAnsiLoss(settings.firstRowHeaders, {QStringLiteral("Export anyway"), QStringLiteral("Cancel")}, 1, &choice))
        return;
    TaskProgress progress(this, "ExportProgress", QStringLiteral("Writing %1 ...").arg(QFileInfo(fileName).fileName()));
    CsvFileWriter(fileName, *table, settings, progress.reporter());
}

} // namespace zem
