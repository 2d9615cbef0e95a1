// Sorting the view by one column: the sort list and the two direction buttons.
#include "mainform.h"

#include "datagrid.h"
#include "memtable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace zem {

namespace {

QString indexNameFor(const QString &column) { return column + QStringLiteral("Index"); }

// The entry the sort list stands on: a typed text selects the entry it equals, and none
// (-1) when it equals no entry.
int selectedSortEntry(QComboBox *box)
{
    const QString text = box->currentText();
    if (box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == text) return box->currentIndex();
    const int match = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match >= 0) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(match);
    }
    return match;
}

} // namespace

void TMainForm::cbSortChange()
{
    MemTable *table = CurrentTable;
    if (!table) return;
    const int selected = selectedSortEntry(cbSort);
    if (selected < 1) {
        if (!table->IndexName().isEmpty()) {
            table->DeleteIndex(table->IndexName());
            table->SetIndexName(QString());
        }
        updateSortIndicator();
        return;
    }
    const QString column = cbSort->itemText(selected);
    if (!table->IndexName().isEmpty()) {
        const QString previous = table->IndexName();
        table->SetIndexName(QString());
        table->DeleteIndex(previous);
    }
    table->AddIndex(indexNameFor(column), column, IndexOption::ixNone);
    table->SetIndexName(indexNameFor(column));
    sbDirAsc->setChecked(true);
    updateSortIndicator();
}

void TMainForm::dbgZEMTitleClick(int column)
{
    MemTable *table = CurrentTable;
    if (!table || !cbSort->isEnabled() || column < 0 || column >= table->FieldCount()) return;
    const int entry = cbSort->findText(table->Fields(column).FieldName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 1) return;
    if (entry == cbSort->currentIndex() && !table->IndexName().isEmpty()) {
        QToolButton *other = sbDirAsc->isChecked() ? sbDirDesc : sbDirAsc;
        other->setChecked(true);
        if (other == sbDirDesc) sbDirDescClick();
        else sbDirAscClick();
        return;
    }
    cbSort->setCurrentIndex(entry);
    cbSortChange();
}

void TMainForm::updateSortIndicator()
{
    QHeaderView *header = dbgZEM->horizontalHeader();
    const MemTable *table = CurrentTable;
    const int entry = cbSort->currentIndex();
    const Field *field = table && !table->IndexName().isEmpty() && entry > 0 ? table->FindField(cbSort->itemText(entry)) : nullptr;
    header->setSortIndicatorShown(field != nullptr);
    if (field) header->setSortIndicator(field->Index(), sbDirDesc->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TMainForm::showSortIndex(const QString &column, bool descending)
{
    MemTable *table = CurrentTable;
    table->DeleteIndex(indexNameFor(column));
    table->AddIndex(indexNameFor(column), column, descending ? IndexOption::ixDescending : IndexOption::ixNone);
    table->SetIndexName(indexNameFor(column));
    updateSortIndicator();
}

void TMainForm::sbDirAscClick()
{
    const int selected = selectedSortEntry(cbSort);
    if (selected <= 0 || !CurrentTable) return;
    showSortIndex(cbSort->itemText(selected), false);
}

void TMainForm::sbDirDescClick()
{
    const int selected = selectedSortEntry(cbSort);
    if (selected <= 0 || !CurrentTable) return;
    showSortIndex(cbSort->itemText(selected), true);
}

} // namespace zem
