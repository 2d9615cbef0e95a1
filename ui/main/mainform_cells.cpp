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
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>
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
    // Over the window it edits, with the text ready for typing (not the OK button, where
    // typing would be lost and Enter would close it).
    QRect placed(QPoint(), textInputDialog_->size());
    placed.moveCenter(frameGeometry().center());
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        placed.moveLeft(std::clamp(placed.left(), available.left(), std::max(available.left(), available.right() - placed.width())));
        placed.moveTop(std::clamp(placed.top(), available.top(), std::max(available.top(), available.bottom() - placed.height())));
    }
    textInputDialog_->move(placed.topLeft());
    textInputDialog_->mFieldText->setFocus(Qt::OtherFocusReason);
    if (prompter_->execDialog(*textInputDialog_) != QDialog::Accepted) return;
    const QString text = textInputDialog_->Text();
    table->Edit();
    if (!(wasNull && text.isEmpty())) field->SetAsString(text); // a null left empty stays null
    table->Post();
}

} // namespace zem
