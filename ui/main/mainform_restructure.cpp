// Restructuring the table: the column list edited in its dialog, the records rebuilt into
// the data module's other table, which then becomes the document.
#include "mainform.h"

#include "datagrid.h"
#include "datamodule.h"
#include "edittabledialog.h"
#include "commandguard.h"
#include "prompter.h"
#include "restructure.h"
#include "tabledocument.h"
#include "restructureloss.h"
#include "taskprogress.h"
#include "zemerror.h"

namespace zem {

namespace {

// The rebuild refused the column list; the table and the document are as they were.
class RestructureRefused : public ZemError
{
public:
    using ZemError::ZemError;
};

} // namespace

void TMainForm::actChangeTableStructureExecute()
{
    MemTable *source = document_->CurrentTable();
    if (!source || !source->Active()) return;
    // What was typed into a cell and a pending change are stored first, whatever the answer;
    // a new record nobody typed into is dropped, as leaving it in the grid does.
    dbgZEM->commitOpenEditor();
    source->CheckBrowseMode();
    editTableDialog_->SetCurrentTable(source);
    editTableDialog_->FormShow();
    // A list the rebuild refuses is told, and the dialog comes back with the rows as the
    // user left them.
    while (prompter_->execDialog(*editTableDialog_) == QDialog::Accepted) {
        try {
            restructureTo(editTableDialog_->FieldRows());
            return;
        } catch (const RestructureRefused &refused) {
            showError(*prompter_, this, refused.message());
        }
    }
}

void TMainForm::restructureTo(const std::vector<RestructureRow> &rows)
{
    MemTable *source = document_->CurrentTable();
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
    } catch (const ZemError &error) {
        // Refused before either table changed: the document is shown again at once.
        attachGrid();
        if (document_->CurrentTable() == source && source->Active()) throw RestructureRefused(error.message());
        throw;
    } catch (...) {
        attachGrid();
        throw;
    }
}

} // namespace zem
