// CSV exchange: the export of the shown table and the import of a CSV file as a new one.
#include "mainform.h"

#include "csvexportdialog.h"
#include "csvfilereader.h"
#include "csvimportdialog.h"
#include "csvkinds.h"
#include "csvreader.h"
#include "csvtablecost.h"
#include "inputfile.h"
#include "tablefileinput.h"
#include "platform.h"
#include "zemerror.h"
#include "csvwriter.h"
#include "tabledocument.h"
#include "datagrid.h"
#include "datamodule.h"
#include "prompter.h"
#include "taskprogress.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace zem {

void TMainForm::actCSVExportExecute()
{
    MemTable *table = dm_->dsZEM->DataSet();
    // Export needs an open table with at least one column in the grid.
    if (!table || !table->Active() || dbgZEM->FieldCount() == 0) return; // nothing shown, nothing to export
    // The dialog is told whether a filter currently restricts the table's records.
    csvExportDialog_->setFilterActive(table->Filtered());
    if (prompter_->execDialog(*csvExportDialog_) != QDialog::Accepted) return;
    // The dialog is reused and proposes the name last chosen in it.
    const QString fileName = prompter_->runFileDialog(*sdCSVExport);
    if (fileName.isEmpty()) return;
    sdCSVExport->selectFile(fileName); // proposed again next time
    const CsvWriteSettings settings = csvExportDialog_->Settings();
    // With nothing that ANSI would lose, confirmAnsiLoss returns true without asking. Otherwise
    // taking the last choice, "Cancel" (index 1), makes it return false, and the export stops
    // before any file is written.
    int choice = 0;
    if (settings.encoding == TextEncoding::Ansi &&
        !confirmAnsiLoss(*table, settings.firstRowHeaders, {QStringLiteral("Export anyway"), QStringLiteral("Cancel")}, 1, &choice))
        return;
    // The progress object lives until the method returns, so its cancellable window covers the
    // whole write that exportCsv reports into.
    TaskProgress progress(this, "ExportProgress", QStringLiteral("Writing %1 ...").arg(QFileInfo(fileName).fileName()), true);
    document_->exportCsv(fileName, settings, progress.reporter());
}

void TMainForm::actCSVImportExecute()
{
    // A Cancel on the save question, or a failed save after Yes, ends the import before any file
    // is chosen.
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
    ImportCsvFile(fileName);
}

void TMainForm::ImportCsvFile(const QString &fileName)
{
    // Checked before anything is opened or read.
    refuseNonFileInput(fileName);
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    openInputFile(file, shown);
    // peek does not move the read position, so the scan below still starts at the first byte.
    if (csvIsEmpty(file.peek(4))) throw ZemError(QStringLiteral("File is empty"));
    // The encoding and its problems need every byte: a pass that keeps none of them.
    std::optional<CsvFileScan> scan;
    {
        // The enclosing braces close this progress window before the settings dialog opens.
        TaskProgress progress(this, "ImportScanProgress", QStringLiteral("Reading %1 ...").arg(QFileInfo(fileName).fileName()), true);
        const auto report = progress.reporter();
        scan = scanCsvDevice(file, shown, [&](qint64 done, qint64 total) {
            report(done, total);
            return !progress.canceled();
        });
    }
    // An empty scan result ends the import with nothing changed.
    if (!scan) return;

    TfmCSVImport settings(fileName, *scan, this);
    if (prompter_->execDialog(settings) != QDialog::Accepted) return;
    // Example: one invalid byte gives the singular question, and 3 give "3 bytes are not valid
    // UTF-8 …". With none, nothing is asked.
    if (settings.InvalidBytes() > 0 &&
        prompter_->message(this, Prompter::Icon::Question, applicationTitle(),
                           (settings.InvalidBytes() == 1 ? QStringLiteral("1 byte is not valid UTF-8 and will be replaced. Import anyway?")
                                                          : QStringLiteral("%1 bytes are not valid UTF-8 and will be replaced. Import anyway?")
                                                                .arg(settings.InvalidBytes())),
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    CsvTable csv;
    CsvReadSettings readSettings = settings.Settings();
    CsvFileReadOptions options;
    options.forced = settings.Encoding();
    // The same figure sets the cell budget and later decides whether consent is needed, so the two
    // agree.
    const std::uint64_t available = availableMemoryBytes();
    readSettings.cellBudget = csvCellBudget(available); // a larger table is only counted until the user agrees
    readSettings.shareRepeatedTexts = !settings.DetectKinds();
    // The lambda can run twice. Each run seeks back to byte 0 because the scan or the previous
    // read left the position at the end.
    const auto read = [&] {
        // Cancelling the read leaves everything as it was: nothing has changed yet.
        TaskProgress progress(this, "ImportProgress", QStringLiteral("Reading %1 ...").arg(QFileInfo(fileName).fileName()), true);
        const auto report = progress.reporter();
        if (!file.seek(0)) throw ZemError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, file.errorString()));
        return readCsvDevice(file, shown, readSettings, csv, nullptr, options, [&](qint64 done, qint64 total) {
            report(done, total);
            return !progress.canceled();
        });
    };
    // A false result means the read was cancelled or stopped.
    if (!read()) return;
    if (csvTableNeedsConsent(csv, available)) {
        if (prompter_->message(this, Prompter::Icon::Question, applicationTitle(), csvTableSizeText(csv) + QStringLiteral(" Continue?"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // With the budget at 0, the file is read a second time only when the first read went over
        // the budget and had only counted the rest.
        readSettings.cellBudget = 0;
        if (csv.overBudget && !read()) return;
    }
    // Kinds are detected on the final, complete table, after any second read.
    if (settings.DetectKinds()) applyCsvKinds(csv, detectCsvKinds(csv));
    document_->importCsv(std::move(csv));
    // The imported table has no file yet, so Save stays disabled and the caption shows only the
    // title.
    ShowDocument(false);
}

} // namespace zem
