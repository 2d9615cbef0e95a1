/*
 * Builds the grid's editing commands: undo and redo, clipboard, set null, insert and delete
 * record, find and replace, and clear. They are actions on the grid with a shortcut context of the
 * grid and its children, and most are also in its context menu. They run against the grid's
 * MemTable under runReporting, so failures leave as errorRaised. The find bar and FindReplace are
 * created here, and the bar's signals are forwarded to them. pasteBlock reviews a block and then
 * either writes one cell as if typed, or writes rows through WriteRows as one history group,
 * undone if memory runs out midway. setHistory supplies the RecordHistory that undo, redo and
 * grouping use.
 */
#include "gridcommands.h"

#include "commandguard.h"
#include "copiedcells.h"
#include "datagrid.h"
#include "fieldtext.h"
#include "findbar.h"
#include "findreplace.h"
#include "memtable.h"
#include "pasteblock.h"
#include "pastecost.h"
#include "platform.h"
#include "prompter.h"
#include "recordhistory.h"
#include "tablemodel.h"
#include "zemerror.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace zem {

GridCommands::GridCommands(DataGrid *grid)
    : QObject(grid), grid_(grid), findBar_(new FindBar(grid)), findReplace_(new FindReplace(grid, findBar_)), menu_(new QMenu(grid))
{
    menu_->setObjectName(QStringLiteral("GridMenu"));
    // makeAction adds each action to the menu as well, so the order of these calls is the menu's
    // order.
    undoAction = makeAction("GridUndo", QStringLiteral("Undo"), QKeySequence::keyBindings(QKeySequence::Undo), &GridCommands::undo);
    redoAction = makeAction("GridRedo", QStringLiteral("Redo"),
                            {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, &GridCommands::redo);
    menu_->addSeparator();
    cutAction = makeAction("GridCut", QStringLiteral("Cut"), QKeySequence::keyBindings(QKeySequence::Cut), &GridCommands::cut);
    copyAction = makeAction("GridCopy", QStringLiteral("Copy"), QKeySequence::keyBindings(QKeySequence::Copy), &GridCommands::copy);
    pasteAction = makeAction("GridPaste", QStringLiteral("Paste"), QKeySequence::keyBindings(QKeySequence::Paste), &GridCommands::paste);
    // Ctrl+0, Insert and Ctrl+Delete stay the grid's own keys (a cell's editor hands them
    // over after storing what was typed); the menu only names them.
    setNullAction = makeAction("GridSetNull", QStringLiteral("Set null\tCtrl+0"), {}, &GridCommands::nullBlock);
    menu_->addSeparator();
    // A null handler: the action is connected separately below, since it needs a lambda.
    insertRecordAction = makeAction("GridInsertRecord", QStringLiteral("Insert record\tIns"), {}, nullptr);
    connect(insertRecordAction, &QAction::triggered, this, [this] {
        // Insert runs only on an open table; a failure becomes errorRaised.
        if (MemTable *t = grid_->table(); t && t->Active()) run([t] { t->Insert(); });
    });
    deleteRecordAction = makeAction("GridDeleteRecord", QStringLiteral("Delete record\tCtrl+Del"), {}, nullptr);
    connect(deleteRecordAction, &QAction::triggered, grid_, &DataGrid::deleteRecord);
    menu_->addSeparator();
    findAction = makeAction("GridFind", QStringLiteral("Find..."), QKeySequence::keyBindings(QKeySequence::Find), &GridCommands::find);
    findNextAction = new QAction(QStringLiteral("Find next"), this);
    findPreviousAction = new QAction(QStringLiteral("Find previous"), this);
    replaceAction = new QAction(QStringLiteral("Replace..."), this);
    replaceAction->setObjectName(QStringLiteral("GridReplace"));
    replaceAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    clearAction = new QAction(QStringLiteral("Clear"), this);
    findNextAction->setShortcut(QKeySequence(Qt::Key_F3));
    findPreviousAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    clearAction->setShortcut(QKeySequence(Qt::Key_Delete));
    // These four are not in the menu; they are shortcuts on the grid only.
    for (QAction *a : {findNextAction, findPreviousAction, replaceAction, clearAction}) {
        // They act while the focus is in the grid or a child of it, including the find bar, so F3
        // also works from the bar.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid_->addAction(a);
    }
    connect(findNextAction, &QAction::triggered, this, [this] { findAgain(true); });
    connect(findPreviousAction, &QAction::triggered, this, [this] { findAgain(false); });
    connect(clearAction, &QAction::triggered, this, &GridCommands::clearBlock);
    connect(replaceAction, &QAction::triggered, this, &GridCommands::replace);
    connect(findBar_, &FindBar::findRequested, this, &GridCommands::findAgain);
    connect(findBar_, &FindBar::replaceRequested, findReplace_, &FindReplace::replaceOne);
    connect(findBar_, &FindBar::replaceAllRequested, findReplace_, &FindReplace::replaceAll);
    connect(findReplace_, &FindReplace::errorRaised, this, &GridCommands::errorRaised);
    // Closing the bar gives the focus back to the grid.
    connect(findBar_, &FindBar::closed, grid_, [this] { grid_->setFocus(); });
    // The request carries a position relative to the viewport, which showContextMenu maps to
    // global coordinates.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, &GridCommands::showContextMenu);
}

QAction *GridCommands::makeAction(const char *name, const QString &text, const QList<QKeySequence> &keys,
                                  void (GridCommands::*handler)())
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid_->addAction(action);
    menu_->addAction(action);
    // A null handler leaves the connection to the caller.
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
}

bool GridCommands::run(const std::function<void()> &action, bool *outOfMemory)
{
    return runReporting(action, [this](const QString &message) { emit errorRaised(message); }, outOfMemory);
}

bool GridCommands::hasCells() const
{
    const MemTable *t = grid_->table();
    // True only with an open table that has fields and a current cell.
    return t && t->Active() && t->FieldCount() > 0 && grid_->currentIndex().isValid();
}

CellRange GridCommands::selectedRange() const
{
    CellRange range;
    const QItemSelectionModel *selection = grid_->selectionModel();
    if (selection && !selection->selection().isEmpty()) {
        // The bounding box of all selection ranges. Example: (1,1)-(2,2) and (5,0)-(5,0) give rows
        // 1 to 5 and columns 0 to 2, including the unselected cells between them.
        range = {INT_MAX, INT_MAX, -1, -1};
        for (const QItemSelectionRange &r : selection->selection()) {
            range.top = std::min(range.top, r.top());
            range.left = std::min(range.left, r.left());
            range.bottom = std::max(range.bottom, r.bottom());
            range.right = std::max(range.right, r.right());
        }
        return range;
    }
    const QModelIndex current = grid_->currentIndex();
    // With no selection, the current cell; with neither, the range stays as default-constructed.
    if (current.isValid()) range = {current.row(), current.column(), current.row(), current.column()};
    return range;
}

void GridCommands::undo()
{
    // The current record is shown again only when the undo ran without failing.
    if (history_ && run([this] { history_->undo(); })) grid_->showCurrentRecord();
}

void GridCommands::redo()
{
    if (history_ && run([this] { history_->redo(); })) grid_->showCurrentRecord();
}

void GridCommands::copy()
{
    if (!hasCells()) return;
    run([this] {
        const CellRange range = selectedRange();
        CopiedBlock block = copyCells(*grid_->table(), range.top, range.left, range.bottom, range.right);
        QMimeData *data = block.texts.takeMimeData();
        // The program's own format travels beside the plain texts and carries kinds and nulls.
        data->setData(kCopiedCellsType, block.cells);
        // The clipboard takes ownership of the mime data.
        QApplication::clipboard()->setMimeData(data);
    });
}

void GridCommands::cut()
{
    if (!hasCells()) return;
    copy();
    clearBlock();
}

void GridCommands::paste()
{
    // The clipboard can hold more than memory: the whole command is guarded, and a text
    // whose paste would not fit is refused before anything changes.
    run([this] {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        if (!data) return;
        // Cells copied in the program come back with their kinds and nulls.
        if (CopiedCellsReader cells; data->hasFormat(kCopiedCellsType) && cells.read(data->data(kCopiedCellsType))) {
            // A single copied cell is pasted as if typed.
            const bool oneCell = cells.rows() == 1 && cells.columns() == 1;
            pasteBlock(PasteBlock(std::move(cells)), oneCell);
        } else if (data->hasText()) {
            const QString text = data->text();
            // Thrown as a ZemError, so run reports the refusal like any other failure, before any
            // cell changes.
            if (const QString refusal = pasteRefusal(text, availableMemoryBytes()); !refusal.isEmpty()) throw ZemError(refusal);
            pasteText(text);
        }
    });
}

void GridCommands::pasteText(const QString &text)
{
    if (text.isEmpty()) return;
    // Text without a tab or a line break goes into the current cell, as if typed.
    const bool oneCell = !text.contains(u'\t') && !text.contains(u'\r') && !text.contains(u'\n');
    // A single text becomes a one-by-one block.
    pasteBlock(PasteBlock(oneCell ? CellBlock{{text}} : parseTabSeparated(text)), oneCell);
}

bool GridCommands::acceptPaste(const PasteBlock &block, int row, int column, int columns)
{
    const PasteReview review = reviewPaste(block, *grid_->table(), row, column, columns);
    Prompter *prompter = grid_->prompter();
    // Any refused cell rejects the whole paste, with an explanation.
    if (review.refused > 0) {
        if (prompter) prompter->message(grid_, Prompter::Icon::Information, applicationTitle(), refusedPasteMessage(review), QMessageBox::Ok);
        return false;
    }
    if (review.tooLong == 0) return true;
    // With long texts the user must pick the first answer, which cuts them. Cancel is the default,
    // and without a prompter the paste is rejected.
    return prompter && prompter->choose(grid_, Prompter::Icon::Question, applicationTitle(), longPasteQuestion(review), QString(),
                                        {cutAnswer(review), QStringLiteral("Cancel")}, 1) == 0;
}

void GridCommands::pasteBlock(const PasteBlock &block, bool asTyped)
{
    MemTable *t = grid_->table();
    if (!t || !t->Active() || t->FieldCount() == 0 || block.rows() == 0) return;
    const QModelIndex current = grid_->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    // With no current cell the paste starts at RecordCount, after the last record.
    int row = current.isValid() ? current.row() : t->RecordCount();
    const int width = block.width();
    const int room = t->FieldCount() - column;
    // Example: with 5 fields, current column 3 and a block 4 wide, room is 2 and used is 2. The
    // message below then reads "Only 2 of the 4 pasted columns fit from this column on; the other
    // 2 were left out."
    const int used = std::min(width, room);
    // Refused as a whole, or long texts not to be cut: nothing changes.
    if (!acceptPaste(block, row, column, used)) return;
    std::vector<PastedCell> cells;
    const auto writeRow = [&](int r) {
        block.row(r, cells);
        for (int c = 0; c < used && c < static_cast<int>(cells.size()); ++c)
            storePastedCell(t->Fields(column + c), cells[static_cast<std::size_t>(c)]);
    };
    // As typed, only the block's first row is written, into the current record, without a history
    // group.
    if (asTyped) {
        // The record posts when it is left.
        run([&] {
            t->Edit();
            writeRow(0);
        });
        return;
    }
    // The stack position before the paste tells whether anything reached the history if the paste
    // fails.
    const int stepsBefore = history_ ? history_->stack().index() : 0;
    if (history_) history_->beginGroup(QStringLiteral("Paste"));
    bool outOfMemory = false;
    const bool done = run([&] {
        int first = 0;
        if (t->State() == DataSetState::dsInsert) {
            // The record being inserted takes the first row, where it stands.
            writeRow(0);
            t->Post();
            // The remaining rows are written from the row after the posted record.
            row = t->RecNo() + 1;
            first = 1;
        }
        // Callback index i stands for block row first + i.
        if (first < block.rows()) t->WriteRows(row, block.rows() - first, [&](int i) { writeRow(first + i); });
    }, &outOfMemory);
    // The group is ended whether or not the writes succeeded.
    if (history_) history_->endGroup();
    // Memory that ran out midway leaves the document as it was: what was written goes back.
    if (!done && outOfMemory && history_ && history_->stack().index() > stepsBefore) run([this] { history_->undo(); });
    if (!done) return;
    // The current cell follows the table's current record after the writes.
    grid_->setCurrentIndex(grid_->model()->index(t->RecNo(), column));
    if (t->IndexName().isEmpty()) selectRange({row, column, row + block.rows() - 1, column + used - 1});
    if (width > room && grid_->prompter())
        grid_->prompter()->message(grid_, Prompter::Icon::Information, applicationTitle(),
                                   QStringLiteral("Only %1 of the %2 pasted columns fit from this column on; %3 left out.")
                                       .arg(room)
                                       .arg(width)
                                       .arg(width - room == 1 ? QStringLiteral("the last one was")
                                                              : QStringLiteral("the other %1 were").arg(width - room)),
                                   QMessageBox::Ok);
}

void GridCommands::selectRange(const CellRange &range)
{
    TableModel *model = grid_->tableModel();
    if (!model || range.isEmpty()) return;
    const QModelIndex topLeft = model->index(range.top, range.left);
    // Clamped to the model. Example: bottom 99 in a model of 50 rows becomes row 49.
    const QModelIndex bottomRight = model->index(std::min(range.bottom, model->rowCount() - 1), std::min(range.right, model->columnCount() - 1));
    if (topLeft.isValid() && bottomRight.isValid())
        grid_->selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void GridCommands::fillRange(const CellRange &range, bool makeNull)
{
    MemTable *t = grid_->table();
    if (!t || !t->Active() || range.isEmpty()) return;
    const QModelIndex current = grid_->currentIndex();
    // One cell is changed in the current record, as if typed, and posts when the record is left.
    if (range.rows() == 1 && range.columns() == 1) {
        // One cell, as if typed.
        run([&] {
            t->Edit();
            Field &field = t->Fields(range.left);
            if (makeNull) field.Clear();
            else FieldSetText(field, QString()); // null in a number or truth cell, empty in a text
        });
        return;
    }
    const bool done = run([&] {
        // Any pending edit is posted before the rows are written.
        t->CheckBrowseMode();
        // Rows past the last record are dropped. Example: top 8 and bottom 12 with 10 records
        // writes 2 rows.
        const int rows = std::min(range.bottom, t->RecordCount() - 1) - range.top + 1;
        t->WriteRows(range.top, rows, [&](int) {
            for (int c = range.left; c <= range.right; ++c) {
                if (makeNull) t->Fields(c).Clear();
                else FieldSetText(t->Fields(c), QString());
            }
        });
    });
    // After a failure, or with no current cell, the cursor and selection are left alone.
    if (!done || !current.isValid()) return;
    grid_->setCurrentIndex(grid_->model()->index(t->RecNo(), current.column()));
    if (t->IndexName().isEmpty()) selectRange(range);
}

void GridCommands::clearBlock()
{
    if (hasCells()) fillRange(selectedRange(), false);
}

void GridCommands::nullBlock()
{
    if (hasCells()) fillRange(selectedRange(), true);
}

void GridCommands::find()
{
    const MemTable *t = grid_->table();
    // The bar opens only on an open table.
    if (t && t->Active()) findBar_->open();
}

void GridCommands::replace()
{
    const MemTable *t = grid_->table();
    if (t && t->Active()) findBar_->open(true);
}

void GridCommands::findAgain(bool forward)
{
    MemTable *t = grid_->table();
    if (!t || !t->Active()) return;
    // F3 with an empty search text opens the bar instead, keeping the replacement line as it was.
    if (findBar_->text().isEmpty()) {
        findBar_->open(findBar_->replacing());
        return;
    }
    findReplace_->findNext(forward);
}

void GridCommands::setHistory(RecordHistory *history)
{
    // The old history no longer drives these actions.
    if (history_) disconnect(history_, &RecordHistory::statesChanged, this, nullptr);
    history_ = history;
    if (history_) connect(history_, &RecordHistory::statesChanged, this, &GridCommands::updateHistoryStates);
    // Undo and redo reflect the new history at once.
    updateHistoryStates();
}

void GridCommands::updateHistoryStates()
{
    undoAction->setEnabled(history_ && history_->canUndo());
    redoAction->setEnabled(history_ && history_->canRedo());
}

void GridCommands::updateStates()
{
    const MemTable *t = grid_->table();
    const bool active = t && t->Active() && t->FieldCount() > 0;
    const bool cells = hasCells();
    // The clipboard may hold no mime data at all.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    updateHistoryStates();
    cutAction->setEnabled(cells);
    copyAction->setEnabled(cells);
    // Paste is enabled only for non-empty text.
    pasteAction->setEnabled(active && data && data->hasText() && !data->text().isEmpty());
    setNullAction->setEnabled(cells);
    insertRecordAction->setEnabled(active);
    // t is not null here, because active is only true with a table.
    deleteRecordAction->setEnabled(active && t->ViewRowCount() > 0);
    // Find needs at least one record.
    findAction->setEnabled(active && t->RecordCount() > 0);
    emit statesUpdated();
}

void GridCommands::showContextMenu(const QPoint &position)
{
    updateStates();
    // exec blocks until the menu closes; the states set above hold only while it is shown.
    menu_->exec(grid_->viewport()->mapToGlobal(position));
    // Keys act whenever the grid has the focus; each command checks what it can do.
    for (QAction *a : menu_->actions()) a->setEnabled(true);
}

} // namespace zem
