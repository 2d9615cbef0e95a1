// CSV exchange: the export of the shown table and the import of a CSV file as a new one.
#include "mainform.h"

#include "csvexportdialog.h"
#include "csvimportdialog.h"
#include "csvreader.h"
#include "tablefilereader.h"
#include "zemerror.h"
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
        !confirmAnsiLoss(*table, settings.firstRowHeaders, {QStringLiteral("Export anyway"), QStringLiteral("Cancel")}, 1, &choice))
        return;
    TaskProgress progress(this, "ExportProgress", QStringLiteral("Writing %1 ...").arg(QFileInfo(fileName).fileName()), true);
    const int current = table->RecNo();
    table->Last(); // posts an edit in progress, so the file holds it; the last record is current after an export
    try {
        CsvFileWriter(fileName, *table, settings, progress.reporter());
    } catch (const TaskCancelled &) {
        // An existing file stays; the cursor goes back where it was before the walk.
        if (current >= 0) table->MoveTo(current);
        throw;
    }
}

void TMainForm::actCSVImportExecute()
{
    if (!AskSaveFirst()) return;
    // The import's own dialogs live for this command only: every import starts afresh.
    QFileDialog files(this);
    files.setObjectName(QStringLiteral("odCSVImport"));
    files.setAcceptMode(QFileDialog::AcceptOpen);
    files.setFileMode(QFileDialog::ExistingFile);
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("CSV files (*.csv)"),
                          QStringLiteral("Ascii files (*.asc)"), QStringLiteral("All files (*)")});
    const QString fileName = prompter_->runFileDialog(files);
    if (fileName.isEmpty()) return;
    const QByteArray bytes = readWholeFile(fileName);
    if (csvIsEmpty(bytes)) throw ZemError(QStringLiteral("File is empty"));

    TfmCSVImport settings(bytes, this);
    if (prompter_->execDialog(settings) != QDialog::Accepted) return;
    CsvTable csv;
    {
        // Cancelling the read leaves everything as it was: nothing has changed yet.
        TaskProgress progress(this, "ImportProgress", QStringLiteral("Reading %1 ...").arg(QFileInfo(fileName).fileName()), true);
        const auto report = progress.reporter();
        const bool complete = readCsv(settings.Text(), settings.Settings(), csv, 0, [&](qint64 done, qint64 total) {
            report(done, total);
            return !progress.canceled();
        });
        if (!complete) return;
    }
    // The names are checked before the shown table is given up: a refused one keeps it.
    buildCsvTable(std::move(csv), *dm_->cdsZEM1);
    CurrentFileName.clear();
    hideGrid();
    CurrentTable = dm_->cdsZEM1;
    AttachTable(false);
}

} // namespace zem
