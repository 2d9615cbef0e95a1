/*
 * Carries out the find bar's requests against the grid's table. Each entry point goes through
 * readSearch, which posts any pending edit, builds a CellSearch from the bar's settings and runs
 * the work under runReporting, so failures leave as errorRaised. scope() turns the bar's choice
 * into a CellScope over the shown rows. moveTo() puts the current cell on a match, and write()
 * applies planned cell writes while keeping a searched selection. Results reach the user as the
 * bar's note, through noteCount or a fixed text.
 */
#include "findreplace.h"

#include "cellreplace.h"
#include "cellsearch.h"
#include "commandguard.h"
#include "datagrid.h"
#include "findbar.h"
#include "memtable.h"
#include "prompter.h"
#include "taskprogress.h"

#include <QItemSelectionModel>

namespace zem {

// The grid is the parent, so this object is destroyed with the grid.
FindReplace::FindReplace(DataGrid *grid, FindBar *bar) : QObject(grid), grid_(grid), bar_(bar) {}

bool FindReplace::run(const std::function<void()> &action)
{
    // Every message runReporting reports leaves as errorRaised; callers treat a false result as
    // "stop".
    return runReporting(action, [this](const QString &message) { emit errorRaised(message); });
}

bool FindReplace::readSearch(std::function<void(const CellSearch &)> use)
{
    MemTable *t = grid_->table();
    // No table, a closed one or one without fields: nothing to search, and nothing is reported.
    if (!t || !t->Active() || t->FieldCount() == 0) return false;
    // What is being typed counts as the record's: it is posted first, as walking would.
    if (!run([t] { t->CheckBrowseMode(); })) return false;
    const CellSearch search(bar_->text(), bar_->matchCase(), bar_->wholeCell(), bar_->regex());
    // An unusable search, such as a bad regular expression, is shown in the note and no cell is
    // touched.
    if (!search.problem().isEmpty()) {
        bar_->setNote(search.problem());
        return false;
    }
    // use runs under the same reporting, so a failure inside the search or its writes becomes
    // errorRaised.
    return run([&] { use(search); });
}

std::vector<CellRect> FindReplace::selectedRects() const
{
    // Each selection range becomes one rectangle. With no selection the current cell alone is
    // used, and with neither the list is empty.
    std::vector<CellRect> rects;
    if (const QItemSelectionModel *selection = grid_->selectionModel())
        for (const QItemSelectionRange &r : selection->selection()) rects.push_back({r.top(), r.left(), r.bottom(), r.right()});
    const QModelIndex current = grid_->currentIndex();
    if (rects.empty() && current.isValid()) rects.push_back({current.row(), current.column(), current.row(), current.column()});
    return rects;
}

CellScope FindReplace::scope() const
{
    const MemTable &t = *grid_->table();
    // Rows are counted from the view, so only shown records are searched.
    const int rows = t.ViewRowCount();
    const int columns = t.FieldCount();
    switch (bar_->scope()) {
    case FindBar::Scope::Selection: return CellScope::rectangles(selectedRects(), rows, columns);
    case FindBar::Scope::ThisColumn: {
        const QModelIndex current = grid_->currentIndex();
        // "This column" with no current cell falls back to the first column.
        return CellScope::column(rows, columns, current.isValid() ? current.column() : 0);
    }
    default: return CellScope::wholeTable(rows, columns);
    }
}

void FindReplace::moveTo(int row, int column)
{
    const QModelIndex index = grid_->model()->index(row, column);
    // Within a selection the selection stays: it is what is searched.
    if (bar_->scope() == FindBar::Scope::Selection) grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else grid_->setCurrentIndex(index);
    // Scrolls the match into sight, whether the selection was kept or not.
    grid_->scrollTo(index);
}

void FindReplace::write(const std::vector<CellWrite> &writes)
{
    // The grid takes the writing as a reset, which drops the selection: the searched
    // selection is given back.
    const std::vector<CellRect> selected = selectedRects();
    grid_->table()->WriteCells(writes);
    // Outside a selection scope the selection the reset dropped is not put back.
    if (bar_->scope() != FindBar::Scope::Selection) return;
    QItemSelection selection;
    for (const CellRect &r : selected) selection.select(grid_->model()->index(r.top, r.left), grid_->model()->index(r.bottom, r.right));
    // ClearAndSelect replaces whatever selection the reset left behind.
    grid_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void FindReplace::noteCount(const CellSearch &search, const CellScope &cells, const QString &after)
{
    const MemTable &t = *grid_->table();
    const QModelIndex current = grid_->currentIndex();
    // With no current cell, counting starts from the first cell.
    const CellPosition at = current.isValid() ? CellPosition{current.row(), current.column()} : CellPosition{0, 0};
    CellSearch::Count count;
    {
        // The progress is destroyed at the block's end, before the note is written.
        TaskProgress progress(grid_, "FindProgress", QStringLiteral("Counting the matches ..."), true);
        count = search.count(t, cells, at, progress.reporter());
    }
    // A position among the matches is given only when the current cell lies in the scope and
    // matches itself.
    const bool onMatch = current.isValid() && cells.contains(at.row, at.column) &&
                         search.matches(t.Fields(at.column), t.slotAt(at.row));
    const QString matches = count.total == 1 ? QStringLiteral("match") : QStringLiteral("matches");
    // Example: before 2, total 120 and on a match gives "3 of 120 matches"; off a match it gives
    // "120 matches".
    QString note = count.total == 0 ? QStringLiteral("Not found")
                   : onMatch        ? QStringLiteral("%1 of %2 %3").arg(count.before + 1).arg(count.total).arg(matches)
                                    : QStringLiteral("%1 %2").arg(count.total).arg(matches);
    // A prefix such as "Continued from the top" joins with a lower-cased first letter: "Continued
    // from the top; 3 of 120 matches".
    if (!after.isEmpty()) note = after + QStringLiteral("; ") + note.left(1).toLower() + note.mid(1);
    bar_->setNote(note);
}

void FindReplace::findNext(bool forward)
{
    readSearch([&](const CellSearch &search) {
        const MemTable &t = *grid_->table();
        const CellScope cells = scope();
        const QModelIndex current = grid_->currentIndex();
        // Searching starts at the current cell, or at the first cell when there is none.
        const CellPosition from = current.isValid() ? CellPosition{current.row(), current.column()} : CellPosition{0, 0};
        bool wrapped = false;
        // find sets wrapped when it had to pass the end and go on from the other end; the note
        // below reports this.
        const auto found = search.find(t, from, forward, &wrapped, &cells);
        if (!found) {
            bar_->setNote(QStringLiteral("Not found"));
            return;
        }
        moveTo(found->row, found->column);
        noteCount(search, cells, !wrapped ? QString()
                                 : forward ? QStringLiteral("Continued from the top")
                                           : QStringLiteral("Continued from the bottom"));
    });
}

void FindReplace::replaceOne()
{
    readSearch([&](const CellSearch &search) {
        MemTable &t = *grid_->table();
        const CellScope cells = scope();
        const QModelIndex current = grid_->currentIndex();
        // The current cell is replaced only if it is itself a match in scope. Otherwise the click
        // only moves to the next match, so the user sees a match before it is replaced.
        const bool onMatch = current.isValid() && cells.contains(current.row(), current.column()) &&
                             search.matches(t.Fields(current.column()), t.slotAt(current.row()));
        if (onMatch) {
            // The plan covers just the current cell, so only that cell can change.
            const ReplacePlan plan = planReplacement(t, search, bar_->replacement(),
                                                     CellScope::rectangles({{current.row(), current.column(), current.row(), current.column()}},
                                                                           t.ViewRowCount(), t.FieldCount()));
            // A refused replacement writes nothing and leaves the cursor where it is; it is
            // explained in a message box, not in the note.
            if (!plan.acceptable()) {
                if (Prompter *prompter = grid_->prompter())
                    prompter->message(grid_, Prompter::Icon::Information, applicationTitle(), refusedReplacementText(plan), QMessageBox::Ok);
                return;
            }
            write(plan.writes);
            // The current cell follows the table's current record, whose row may differ after the
            // write.
            moveTo(t.RecNo(), current.column());
        }
        const QModelIndex at = grid_->currentIndex();
        const CellPosition from = at.isValid() ? CellPosition{at.row(), at.column()} : CellPosition{0, 0};
        // The scope is computed again after the write, since the row count and the selection can
        // change.
        const CellScope now = scope();
        // The next match is always searched forward. When none is left the cursor stays, and the
        // count below says so.
        if (const auto found = search.find(t, from, true, nullptr, &now)) moveTo(found->row, found->column);
        noteCount(search, now);
    });
}

void FindReplace::replaceAll()
{
    readSearch([&](const CellSearch &search) {
        MemTable &t = *grid_->table();
        const CellScope cells = scope();
        ReplacePlan plan;
        {
            TaskProgress progress(grid_, "ReplaceProgress", QStringLiteral("Replacing ..."), true);
            // Every match in the scope is planned at once, under a progress that can be cancelled.
            // The progress is destroyed at the block's end.
            plan = planReplacement(t, search, bar_->replacement(), cells, progress.reporter());
        }
        if (!plan.acceptable()) {
            // A refused plan writes nothing; the note says so and a message box gives the reason.
            bar_->setNote(QStringLiteral("Nothing replaced"));
            if (Prompter *prompter = grid_->prompter())
                prompter->message(grid_, Prompter::Icon::Information, applicationTitle(), refusedReplacementText(plan), QMessageBox::Ok);
            return;
        }
        // Taken before the write, whose reset can drop the current index.
        const QModelIndex current = grid_->currentIndex();
        write(plan.writes);
        // A negative RecNo means no current record, so the cursor is left alone.
        if (current.isValid() && t.RecNo() >= 0) moveTo(t.RecNo(), current.column());
        bar_->setNote(replacedText(plan));
    });
}

} // namespace zem
