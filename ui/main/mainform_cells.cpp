// Null cells by Ctrl+0 and the long-text editor of text cells.
#include "mainform.h"

#include "datagrid.h"
#include "datamodule.h"
#include "fieldtext.h"
#include "gridcommands.h"
#include "gridkeys.h"
#include "prompter.h"
#include "tablemodel.h"
#include "textinputdialog.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace zem {

void TMainForm::dbgZEMKeyDown(QKeyEvent *event)
{
    if (!isNullCellKey(*event)) return;
    // Over a block of cells, every cell of it, as one step.
    if (const CellRange range = dbgZEM->commands()->selectedRange(); range.rows() > 1 || range.columns() > 1) {
        dbgZEM->commands()->nullBlock();
        return;
    }
    Field *field = dbgZEM->SelectedField();
    if (!field) return;
    dm_->dsZEM->Edit();
    field->Clear();
}

void TMainForm::dbgZEMEditButtonClick()
{
    MemTable *table = dm_->dsZEM->DataSet();
    Field *field = dbgZEM->SelectedField();
    if (!table || !field) return;
    if (table->State() == DataSetState::dsEdit) table->Post();
    // The limit belongs to the field being edited: set before its text is shown.
    textInputDialog_->SetMaxLength(field->Size());
    const bool wasNull = field->IsNull();
    textInputDialog_->SetText(wasNull ? QString() : field->AsString());
    textInputDialog_->setWindowTitle(QStringLiteral("Edit field %1 [%2]").arg(field->FieldName()).arg(field->Size()));
    if (prompter_->execDialog(*textInputDialog_) != QDialog::Accepted) return;
    const QString text = textInputDialog_->Text();
    table->Edit();
    if (!(wasNull && text.isEmpty())) field->SetAsString(text); // a null left empty stays null
    table->Post();
}

} // namespace zem
