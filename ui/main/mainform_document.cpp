// The document's life: New, Open, Save, Save As, the encoding choice and the question
// before a shown table is given up.
#include "mainform.h"

#include "datagrid.h"
#include "changedondiskbar.h"
#include "datamodule.h"
#include "inputfile.h"
#include "newtabledialog.h"
#include "prompter.h"
#include "ansiloss.h"
#include "tabledefinition.h"
#include "tablefilereader.h"
#include "tabledocument.h"
#include "taskprogress.h"
#include "zemerror.h"

#include <QAction>
#include <QComboBox>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

namespace zem {

namespace {

const QString kSaveQuestion = QStringLiteral("Save ZEM file first ");

QString readFailureDetails(const ReadOutcome &outcome)
{
    QString details = outcome.message;
    if (outcome.reason != rfNone) details = QStringLiteral("Reason %1: %2").arg(outcome.reason).arg(details);
    if (outcome.offset >= 0) details += QStringLiteral("\nReading stopped at byte %1 of the text.").arg(outcome.offset);
    return details;
}

} // namespace

bool TMainForm::AskSaveFirst()
{
    if (dbgZEM->FieldCount() == 0) return true;
    // Cancel (also Esc and the close box) ends the command that asked with nothing changed.
    const auto answer = prompter_->message(this, Prompter::Icon::Question, applicationTitle(), kSaveQuestion + document_->CurrentFileName() + u'?',
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) return SaveZEM();
    if (answer != QMessageBox::No) return false;
    document_->discardRecovery(); // the unsaved changes are given up
    return true;
}

void TMainForm::enableDocumentCommands(bool fromFile)
{
    for (QAction *a : {actSaveAs, actCSVExport, actChangeTableStructure}) a->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{cbSort, sbDirDesc, sbDirAsc}) w->setEnabled(true);
    actSave->setEnabled(fromFile);
}

void TMainForm::AttachTable(bool fromFile)
{
    BindTable();
    ShowDocument(fromFile);
}

void TMainForm::ShowDocument(bool fromFile)
{
    dbgZEM->show();
    enableDocumentCommands(fromFile);
    showCaption(fromFile);
    FormResize();
}

void TMainForm::showCaption(bool fromFile)
{
    setWindowTitle(fromFile ? document_->CurrentFileName() + QStringLiteral(" - ") + QLatin1String(kTitle) : QLatin1String(kTitle));
}

void TMainForm::BindTable()
{
    MemTable *table = document_->CurrentTable();
    dm_->dsZEM->SetDataSet(table);
    attachGrid();
    cbSort->clear();
    cbSort->addItem(NoSortText);
    for (int i = 0; i < table->FieldCount(); ++i) cbSort->addItem(table->Fields(i).FieldName());
    // Selecting the entry runs no sort: the list's handler answers only the user's choice.
    cbSort->setCurrentIndex(0);
    sortEntry_ = 0;
    updateSortIndicator();
}

void TMainForm::attachGrid()
{
    dbgZEM->SetDataSource(dm_->dsZEM);
    const MemTable *table = dm_->dsZEM->DataSet();
    for (int i = 0; table && i < table->FieldCount(); ++i) {
        const Field &field = table->Fields(i);
        if (field.DataType() == FieldType::ftWideString) dbgZEM->setEllipsis(&field, true);
    }
}

void TMainForm::hideGrid()
{
    dbgZEM->hide();
    dbgZEM->SetDataSource(nullptr);
    // Nothing acts on a table that is not shown: the navigator follows the data source.
    dm_->dsZEM->SetDataSet(nullptr);
}

void TMainForm::actNewExecute()
{
    if (!AskSaveFirst()) return;
    if (prompter_->execDialog(*newTableDialog_) != QDialog::Accepted) return;
    // Checked before the shown table is given up, so a bad row never costs the document.
    const std::vector<FieldDef> defs = fieldDefsFromRows(newTableDialog_->FieldRows());
    document_->newTable(defs);
    ShowDocument(false);
}

void TMainForm::actOpenExecute()
{
    if (!AskSaveFirst()) return;
    // The dialog is reused and proposes the name last chosen in it.
    const QString fileName = prompter_->runFileDialog(*OpenDialog);
    if (fileName.isEmpty()) return;
    OpenTableFile(fileName);
}

namespace {

// A file that is not UTF-8 is most likely ANSI: the box offers to open it so at once.
bool offerAnsi(Prompter &prompter, QWidget *parent, const QString &message)
{
    return prompter.choose(parent, Prompter::Icon::Question, applicationTitle(), message, QString(),
                           {QStringLiteral("Open as ANSI"), QStringLiteral("Cancel")}, 0) == 0;
}

} // namespace

void TMainForm::OpenTableFile(const QString &fileName, bool offerRecovery)
{
    refuseNonFileInput(fileName); // before the shown table is given up
    if (offerRecovery && OfferRecovery(fileName)) return;
    ReadOutcome outcome;
    try {
        TaskProgress progress(this, "OpenProgress", QStringLiteral("Reading %1 ...").arg(QFileInfo(fileName).fileName()), true);
        outcome = document_->open(fileName, progress.reporter());
    } catch (const NotUtf8Error &error) {
        if (error.endsInsideCharacter() || document_->CurrentEncoding() != TextEncoding::Utf8) throw;
        if (!offerAnsi(*prompter_, this, error.message())) return;
        cbCoding->setCurrentIndex(1);
        cbCodingChange();
        OpenTableFile(fileName, false);
        return;
    }
    if (!outcome.ok()) {
        prompter_->message(this, Prompter::Icon::None, applicationTitle(), QStringLiteral("Error opening the file: ") + fileName,
                           QMessageBox::Ok, readFailureDetails(outcome));
        return;
    }
    showEncoding();
    ShowDocument(true);
}

void TMainForm::showEncoding()
{
    cbCoding->setCurrentIndex(document_->CurrentEncoding() == TextEncoding::Ansi ? 1 : 0);
}

void TMainForm::giveUpShownTable()
{
    hideGrid();
    // Until a table is shown again nothing may save, sort or edit: the table in memory is
    // no longer the one the user last saw.
    for (QAction *a : {actSave, actSaveAs, actCSVExport, actChangeTableStructure}) a->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{cbSort, sbDirDesc, sbDirAsc}) w->setEnabled(false);
}

bool TMainForm::confirmAnsiLoss(MemTable &table, bool names, const QStringList &choices, int defaultChoice, int *choice)
{
    const AnsiLossReport loss = findAnsiLosses(table, names);
    *choice = 0;
    if (loss.empty()) return true;
    *choice = prompter_->choose(this, Prompter::Icon::Question, applicationTitle(), loss.summary() + QStringLiteral("\n\n") + loss.details(),
                                QString(), choices, defaultChoice);
    return *choice != static_cast<int>(choices.size()) - 1;
}

bool TMainForm::writeTable(const QString &fileName)
{
    bool savedElsewhere = false;
    if (!confirmOverwriteChanged(fileName, &savedElsewhere)) return savedElsewhere;
    // Nothing is turned into '?' without a word: ask first, offering UTF-8 instead.
    if (document_->CurrentEncoding() == TextEncoding::Ansi) {
        int choice = 0;
        if (!confirmAnsiLoss(*document_->CurrentTable(), true,
                             {QStringLiteral("Save anyway"), QStringLiteral("Save in UTF-8"), QStringLiteral("Cancel")}, 1, &choice))
            return false;
        if (choice == 1) {
            document_->setEncoding(TextEncoding::Utf8);
            showEncoding();
        }
    }
    dbgZEM->hide();
    try {
        TaskProgress progress(this, "SaveProgress", QStringLiteral("Writing %1 ...").arg(QFileInfo(fileName).fileName()), true);
        document_->save(fileName, progress.reporter());
    } catch (...) {
        dbgZEM->show();
        throw;
    }
    dbgZEM->show();
    if (fileName == document_->CurrentFileName()) changedOnDiskBar_->hide();
    return true;
}

bool TMainForm::SaveZEM()
{
    if (document_->CurrentFileName().isEmpty()) return SaveAsZEM();
    return writeTable(document_->CurrentFileName());
}

QString TMainForm::saveAs()
{
    // The dialog is reused: a table without a file must not be offered the last name typed.
    SaveDialog->selectFile(document_->CurrentFileName());
    if (document_->CurrentFileName().isEmpty()) {
        if (auto *nameBox = SaveDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) nameBox->clear();
        for (auto *view : SaveDialog->findChildren<QAbstractItemView *>())
            if (view->selectionModel()) view->selectionModel()->clear();
    }
    const QString fileName = prompter_->runFileDialog(*SaveDialog);
    if (fileName.isEmpty() || !writeTable(fileName)) return {};
    return fileName;
}

bool TMainForm::SaveAsZEM() { return !saveAs().isEmpty(); }

void TMainForm::actSaveExecute() { SaveZEM(); }

void TMainForm::actSaveAsExecute()
{
    const QString fileName = saveAs();
    if (fileName.isEmpty()) return;
    document_->setFileName(fileName);
    actSave->setEnabled(true);
    showCaption(true);
}

void TMainForm::cbCodingChange()
{
    document_->setEncoding(cbCoding->currentIndex() == 1 ? TextEncoding::Ansi : TextEncoding::Utf8);
}

} // namespace zem
