// How the grid shows and stores cells: the text hooks, null cells, Ctrl+0 and the
// long-text editor.
#include "mainform.h"

#include "datagrid.h"
#include "datamodule.h"
#include "numbertext.h"
#include "prompter.h"
#include "tablemodel.h"
#include "textinputdialog.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace zem {

QString TMainForm::FieldGetText(const Field &field) const
{
    if (field.IsNull()) return {};
    switch (field.DataType()) {
    case FieldType::ftBoolean: return field.AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::ftFloat: return formatNumberText(field.AsFloat());
    default: return field.AsString();
    }
}

void TMainForm::FieldSetText(Field &field, const QString &text) const
{
    switch (field.DataType()) {
    case FieldType::ftBoolean: {
        const QString lower = text.toLower();
        field.SetAsBoolean(!(lower == u"false" || lower == u"f" || lower == u"0" || lower.isEmpty()));
        break;
    }
    case FieldType::ftFloat:
        // Blanks around a number are accepted; anything else that is no number stores 0.
        field.SetAsFloat(parseDecimal(text.trimmed()).value_or(0.0));
        break;
    case FieldType::ftWideString: field.SetAsString(text); break;
    default: break; // typed text leaves other kinds as they are
    }
}

void TMainForm::dbgZEMDrawColumnCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (option.state.testFlag(QStyle::State_HasFocus)) return;
    if (!index.data(TableModel::NullRole).toBool()) return;
    painter->save();
    painter->setBrush(QColor(0xC0, 0xC0, 0xC0));
    painter->setPen(QColor(0xA8, 0xA8, 0xA8));
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void TMainForm::dbgZEMKeyDown(QKeyEvent *event)
{
    // The main keyboard's 0 with exactly Ctrl; the keypad's 0 carries the keypad flag.
    if (event->key() != Qt::Key_0 || event->modifiers() != Qt::ControlModifier) return;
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
    textInputDialog_->SetText(field->IsNull() ? QString() : field->AsString());
    textInputDialog_->setWindowTitle(QStringLiteral("Edit field %1 [%2]").arg(field->FieldName()).arg(field->Size()));
    textInputDialog_->SetMaxLength(field->Size());
    if (prompter_->execDialog(*textInputDialog_) != QDialog::Accepted) return;
    table->Edit();
    field->SetAsString(textInputDialog_->Text());
    table->Post();
}

} // namespace zem
