// The document's life: New, Open, Save, Save As, the encoding choice and the question
// before a shown table is given up.
#include "mainform.h"

#include "datagrid.h"
#include "datamodule.h"
#include "newtabledialog.h"
#include "prompter.h"
#include "tablefilereader.h"
#include "tablefilewriter.h"
#include "zemerror.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QProgressDialog>
#include <QToolButton>

namespace zem {

namespace {

const QString kSaveQuestion = QStringLiteral("Save ZEM file first ");

// The kind cell of a new table's row, compared exactly as typed.
FieldType kindOf(const QString &kind)
{
    if (kind == u"Integer") return FieldType::ftInteger;
    if (kind == u"Number") return FieldType::ftFloat;
    if (kind == u"Boolean") return FieldType::ftBoolean;
    return FieldType::ftWideString;
}

// Checks the dialog's rows before the shown table is given up, so a bad row never costs
// the user the document on screen.
void checkNewTableRows(const std::vector<FieldRowText> &rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldRowText &row = rows[i];
        const auto number = static_cast<qsizetype>(i + 1);
        if (row.name.isEmpty()) throw ZemError(QStringLiteral("Field %1 has no name.").arg(number));
        for (std::size_t j = 0; j < i; ++j)
            if (rows[j].name.compare(row.name, Qt::CaseInsensitive) == 0)
                throw ZemError(QStringLiteral("The field name \"%1\" is used twice (fields %2 and %3).")
                                   .arg(row.name).arg(j + 1).arg(number));
        if (row.kind == u"String") {
            bool ok = false;
            const int size = row.size.toInt(&ok);
            if (!ok || size < 0)
                throw ZemError(QStringLiteral("The size \"%1\" of field \"%2\" is not a whole number of 0 or more.")
                                   .arg(row.size, row.name));
        }
    }
}

} // namespace

bool TMainForm::AskSaveFirst()
{
    if (dbgZEM->FieldCount() == 0) return true;
    const auto answer = prompter_->message(this, Prompter::Icon::Question, applicationTitle(),
                                           kSaveQuestion + CurrentFileName + u'?', QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) return SaveZEM();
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
    dm_->dsZEM->SetDataSet(CurrentTable);
    dbgZEM->SetDataSource(dm_->dsZEM);
    dbgZEM->show();
    enableDocumentCommands(fromFile);
    setWindowTitle(fromFile ? CurrentFileName + QStringLiteral(" - ") + QLatin1String(kTitle) : QLatin1String(kTitle));
    cbSort->clear();
    cbSort->addItem(NoSortText);
    for (int i = 0; i < CurrentTable->FieldCount(); ++i) {
        Field &field = CurrentTable->Fields(i);
        cbSort->addItem(field.FieldName());
        field.SetOnGetText([this](const Field &f) { return FieldGetText(f); });
        field.SetOnSetText([this](Field &f, const QString &text) { FieldSetText(f, text); });
    }
    for (int i = 0; i < CurrentTable->FieldCount(); ++i) {
        const Field &field = CurrentTable->Fields(i);
        if (field.DataType() == FieldType::ftWideString) dbgZEM->setEllipsis(&field, true);
    }
    cbSort->setCurrentIndex(0);
    FormResize();
}

void TMainForm::hideGrid()
{
    dbgZEM->hide();
    dbgZEM->SetDataSource(nullptr);
}

void TMainForm::actNewExecute()
{
    if (!AskSaveFirst()) return;
    if (prompter_->execDialog(*newTableDialog_) != QDialog::Accepted) return;
    const std::vector<FieldRowText> rows = newTableDialog_->FieldRows();
    checkNewTableRows(rows);
    CurrentFileName.clear();
    hideGrid();
    CurrentTable = dm_->cdsZEM1;
    CurrentTable->Close();
    CurrentTable->FieldDefs().Clear();
    CurrentTable->ClearIndexDefs();
    CurrentTable->SetIndexName(QString());
    for (const FieldRowText &row : rows) {
        const FieldType kind = kindOf(row.kind);
        CurrentTable->FieldDefs().AddFieldDef(row.name, kind, kind == FieldType::ftWideString ? row.size.toInt() : 0);
    }
    CurrentTable->CreateDataSet();
    AttachTable(false);
}

void TMainForm::actOpenExecute()
{
    if (!AskSaveFirst()) return;
    // The dialog is reused and proposes the name last chosen in it.
    const QString fileName = prompter_->runFileDialog(*OpenDialog);
    if (fileName.isEmpty()) return;
    hideGrid();
    CurrentTable = dm_->cdsZEM1;
    // Until a table is shown again nothing may save: the table in memory is no longer
    // the one the user last saw.
    for (QAction *a : {actSave, actSaveAs, actCSVExport, actChangeTableStructure}) a->setEnabled(false);

    QProgressDialog progress(QStringLiteral("Reading %1 ...").arg(QFileInfo(fileName).fileName()), QString(), 0, 1000, this);
    progress.setObjectName(QStringLiteral("OpenProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    const auto report = [&progress](qint64 done, qint64 total) {
        if (total > 0) progress.setValue(static_cast<int>(done * 1000 / total));
    };
    const bool ok = TableFileReader(fileName, CurrentEncoding, *CurrentTable, report);
    progress.reset();
    if (!ok) {
        prompter_->message(this, Prompter::Icon::None, applicationTitle(), QStringLiteral("Error opening the file: ") + fileName,
                           QMessageBox::Ok);
        return;
    }
    CurrentTable->Open();
    CurrentFileName = fileName;
    AttachTable(true);
}

bool TMainForm::writeTable(const QString &fileName)
{
    dbgZEM->hide();
    bool ok = false;
    try {
        ok = TableFileWriter(fileName, CurrentEncoding, QChar(u'"'), *CurrentTable);
    } catch (...) {
        dbgZEM->show();
        throw;
    }
    if (ok) CurrentTable->Open();
    else prompter_->message(this, Prompter::Icon::None, applicationTitle(), QStringLiteral("Error saving the file: ") + fileName, QMessageBox::Ok);
    dbgZEM->show();
    return ok;
}

bool TMainForm::SaveZEM()
{
    if (CurrentFileName.isEmpty()) return SaveAsZEM();
    return writeTable(CurrentFileName);
}

bool TMainForm::SaveAsZEM()
{
    SaveDialog->selectFile(CurrentFileName);
    const QString fileName = prompter_->runFileDialog(*SaveDialog);
    if (fileName.isEmpty()) return false;
    SaveDialog->setProperty("chosenFile", fileName);
    return writeTable(fileName);
}

void TMainForm::actSaveExecute() { SaveZEM(); }

void TMainForm::actSaveAsExecute()
{
    if (!SaveAsZEM()) return;
    CurrentFileName = SaveDialog->property("chosenFile").toString();
    actSave->setEnabled(true);
    setWindowTitle(CurrentFileName + QStringLiteral(" - ") + QLatin1String(kTitle));
}

void TMainForm::cbCodingChange()
{
    CurrentEncoding = cbCoding->currentIndex() == 1 ? TextEncoding::Ansi : TextEncoding::Utf8;
}

} // namespace zem
