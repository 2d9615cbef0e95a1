#pragma once

#include "cellblocktext.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;

namespace zem {

class DataGrid;
class FindBar;
class FindReplace;
class PasteBlock;
class RecordHistory;

// A rectangle of cells in view rows and columns.
struct CellRange
{
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool isEmpty() const { return bottom < top || right < left; }
};

// What the grid does beyond the table's own keys: undo and redo, copy, cut and paste of
// a block of cells, clearing and nulling a block, find, and the context menu with them.
// The actions act where the grid (or a cell's editor, for keys it does not take itself)
// has the focus.
class GridCommands : public QObject
{
    Q_OBJECT

public:
    explicit GridCommands(DataGrid *grid);

    void setHistory(RecordHistory *history);
    RecordHistory *history() const { return history_; }
    FindBar *findBar() const { return findBar_; }
    QMenu *contextMenu() const { return menu_; }

    QAction *undoAction;
    QAction *redoAction;
    QAction *cutAction;
    QAction *copyAction;
    QAction *pasteAction;
    QAction *setNullAction;
    QAction *insertRecordAction;
    QAction *deleteRecordAction;
    QAction *findAction;
    QAction *findNextAction;
    QAction *findPreviousAction;
    QAction *replaceAction;
    QAction *clearAction;

    // The selected rectangle, or the current cell when nothing is selected.
    CellRange selectedRange() const;

    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    // Pastes text from the current cell right and down (see paste).
    void pasteText(const QString &text);
    void clearBlock();
    void nullBlock();
    void find();
    // Opens the find bar with its replacement line.
    void replace();
    void findAgain(bool forward);
    // Enables the menu's entries where they can act.
    void updateStates();
    // Undo and redo follow the history as it changes, not only when the menu shows.
    void updateHistoryStates();

signals:
    void errorRaised(const QString &message);
    // updateStates ran: other entries of the menu follow.
    void statesUpdated();

private:
    QAction *makeAction(const char *name, const QString &text, const QList<QKeySequence> &keys, void (GridCommands::*handler)());
    bool run(const std::function<void()> &action, bool *outOfMemory = nullptr);
    void showContextMenu(const QPoint &position);
    // Pastes from the current cell right and down, appending records past the last; as
    // typed (the record left unposted) for one cell. A block holding a value a cell cannot
    // take is refused as a whole, and texts longer than their columns are cut only after
    // the user agreed.
    void pasteBlock(const PasteBlock &block, bool asTyped);
    bool acceptPaste(const PasteBlock &block, int row, int column, int columns);
    // Writes a text into each cell of the range, or makes each null, as one step.
    void fillRange(const CellRange &range, bool makeNull);
    void selectRange(const CellRange &range);
    bool hasCells() const;

    DataGrid *grid_;
    RecordHistory *history_ = nullptr;
    FindBar *findBar_;
    FindReplace *findReplace_;
    QMenu *menu_;
};

} // namespace zem
