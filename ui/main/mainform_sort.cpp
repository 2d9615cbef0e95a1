// Sorting the view by one column: the sort list and the two direction buttons.
#include "mainform.h"

#include "tabledocument.h"

#include "datagrid.h"
#include "memtable.h"
#include "taskprogress.h"
#include "zemerror.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace zem {

namespace {

// Each direction has its own index, so the new one is made while the old still serves.
QString indexNameFor(const QString &column, bool descending = false)
{
    // For example, "Price" gives "PriceIndex" for ascending and "PriceIndexDescending" for
    // descending.
    return column + (descending ? QStringLiteral("IndexDescending") : QStringLiteral("Index"));
}

// The entry the sort list stands on: a typed text selects the entry it equals, and none
// (-1) when it equals no entry.
int selectedSortEntry(QComboBox *box)
{
    const QString text = box->currentText();
    // When the current entry already shows the typed text, that entry is taken as it is.
    if (box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == text) return box->currentIndex();
    const int match = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match >= 0) {
        // Signals are blocked so that making the matching entry current does not start
        // cbSortChange a second time.
        const QSignalBlocker block(box);
        box->setCurrentIndex(match);
    }
    return match;
}

} // namespace

// Entry 0 stands for no sort. Both it and an unmatched text (-1) drop the current index, and any
// column entry sorts ascending by that column.
void TMainForm::cbSortChange()
{
    MemTable *table = document_->CurrentTable();
    if (!table) return;
    const int selected = selectedSortEntry(cbSort);
    if (selected < 1) {
        if (!table->IndexName().isEmpty()) {
            table->DeleteIndex(table->IndexName());
            table->SetIndexName(QString());
        }
        sortEntry_ = 0;
        updateSortIndicator();
        return;
    }
    const QString column = cbSort->itemText(selected);
    // switchSort returns false only when the user cancelled the sort.
    if (!switchSort(column, false)) {
        // Cancelled: the list shows the column the view is still sorted by.
        const QSignalBlocker block(cbSort);
        // sortEntry_ still holds the entry of the sort in force, and it is restored with signals
        // blocked.
        cbSort->setCurrentIndex(sortEntry_);
        return;
    }
    sbDirAsc->setChecked(true);
    updateSortIndicator();
}

// The new index is added and activated before the old one is deleted, so a cancel or failure
// leaves the old sort in force. Names are compared without letter case, and an unchanged name
// rebuilds nothing.
bool TMainForm::switchSort(const QString &column, bool descending)
{
    MemTable *table = document_->CurrentTable();
    const QString wanted = indexNameFor(column, descending);
    const QString previous = table->IndexName();
    if (previous.compare(wanted, Qt::CaseInsensitive) != 0) {
        table->AddIndex(wanted, column, descending ? IndexOption::ixDescending : IndexOption::ixNone);
        try {
            TaskProgress progress(this, "SortProgress", QStringLiteral("Sorting by %1 ...").arg(column), true);
            table->SetIndexName(wanted, progress.reporter());
        } catch (const TaskCancelled &) {
            // Only the new index is deleted; previous is left as it was.
            table->DeleteIndex(wanted);
            return false;
        } catch (...) {
            table->DeleteIndex(wanted);
            throw;
        }
        // Going from "PriceIndex" to "PriceIndexDescending", for example, deletes "PriceIndex"
        // only after the descending index has been set.
        if (!previous.isEmpty()) table->DeleteIndex(previous);
    }
    // findText gives -1 when the column is not in the list.
    sortEntry_ = cbSort->findText(column, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return true;
}

// Clicking the title of the column already sorted flips its direction; any other listed column is
// sorted ascending. Columns without a list entry are ignored.
void TMainForm::dbgZEMTitleClick(int column)
{
    MemTable *table = document_->CurrentTable();
    if (!table || !cbSort->isEnabled() || column < 0 || column >= table->FieldCount()) return;
    const int entry = cbSort->findText(table->Fields(column).FieldName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 1) return;
    if (entry == cbSort->currentIndex() && !table->IndexName().isEmpty()) {
        QToolButton *other = sbDirAsc->isChecked() ? sbDirDesc : sbDirAsc;
        other->setChecked(true);
        // setChecked sends no click, so the direction's handler is called directly.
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
    const MemTable *table = document_->CurrentTable();
    const int entry = cbSort->currentIndex();
    // The indicator shows only when an index is active and the list stands on a column entry.
    // FindField maps the entry's name to the header position.
    const Field *field = table && !table->IndexName().isEmpty() && entry > 0 ? table->FindField(cbSort->itemText(entry)) : nullptr;
    header->setSortIndicatorShown(field != nullptr);
    if (field) header->setSortIndicator(field->Index(), sbDirDesc->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TMainForm::showSortIndex(const QString &column, bool descending)
{
    if (!switchSort(column, descending)) {
        // Cancelled: the buttons show the direction the view still has.
        (descending ? sbDirAsc : sbDirDesc)->setChecked(true);
        return;
    }
    updateSortIndicator();
}

void TMainForm::sbDirAscClick()
{
    const int selected = selectedSortEntry(cbSort);
    // Entry 0 (no sort) and an unmatched text leave the direction buttons with nothing to sort.
    if (selected <= 0 || !document_->CurrentTable()) return;
    showSortIndex(cbSort->itemText(selected), false);
}

void TMainForm::sbDirDescClick()
{
    const int selected = selectedSortEntry(cbSort);
    if (selected <= 0 || !document_->CurrentTable()) return;
    showSortIndex(cbSort->itemText(selected), true);
}

} // namespace zem
