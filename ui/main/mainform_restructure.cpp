// Restructuring the table: the column list edited in its dialog, the records rebuilt into
// the data module's other table, which then becomes the document.
#include "mainform.h"

#include "datagrid.h"
#include "datamodule.h"
#include "edittabledialog.h"
#include "prompter.h"
#include "restructure.h"
#include "tabledocument.h"
#include "restructureloss.h"
#include "taskprogress.h"
#include "zemerror.h"

namespace zem {

void TMainForm::actChangeTableStructureExecute()
{
    MemTable *source = document_->CurrentTable();
    if (!source || !source->Active()) return;
    // A pending change is stored first; a new record nobody typed into is dropped, as
    // leaving it in the grid does.
    source->CheckBrowseMode();
    editTableDialog_->SetCurrentTable(source);
    editTableDialog_->FormShow();
    if (prompter_->execDialog(*editTableDialog_) != QDialog::Accepted) return;
    const std::vector<RestructureRow> rows = editTableDialog_->FieldRows();
    // What would be lost is said first; a refused list is left to the rebuild's message.
    std::vector<RestructureLoss> losses;
    try {
        losses = CountRestructureLosses(*source, rows);
    } catch (const ZemError &) {
    }
    if (!losses.empty() &&
        prompter_->choose(this, Prompter::Icon::Question, applicationTitle(),
                          QStringLiteral("The new structure loses data:\n\n") + describeRestructureLosses(losses), QString(),
                          {QStringLiteral("Continue"), QStringLiteral("Cancel")}, 1) != 0)
        return;

    dbgZEM->SetDataSource(nullptr);
    try {
        TaskProgress progress(this, "RestructureProgress", QStringLiteral("Rebuilding the table ..."), true);
        document_->restructure(rows, progress.reporter());
    } catch (...) {
        // Refused or cancelled before either table changed: the document is shown again at once.
        attachGrid();
        throw;
    }
}

} // namespace zem
