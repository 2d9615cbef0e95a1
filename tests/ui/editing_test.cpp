/*
 * Drives the record grid with simulated key presses and checks the table, the grid's cursor, the
 * clipboard and the record history after each action. The Editing fixture builds a three-field
 * table holding three records whose Ok field is never set. It then clears the history, so the
 * setup appends can never be undone and every test starts with nothing to undo. The helpers send
 * keys to the grid, move the current cell, read one column from top to bottom and select a
 * rectangle, and the tests compare whole columns as string lists after each undo or redo.
 */
#include "appfixture.h"

#include "findbar.h"
#include "gridcommands.h"
#include "recordhistory.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

using namespace zem;
using namespace zem::test;

namespace {

class Editing : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        newTable({{"Name", "String", "20"}, {"Price", "Number", "-----"}, {"Ok", "Boolean", "-----"}});
        // The order c, a, b with prices 2, 3, 1 matches neither name order nor price order, so a
        // sort or an undo that moves a record shows up in the column lists.
        for (const auto &[name, price] : std::vector<std::pair<const char *, double>>{{"c", 2}, {"a", 3}, {"b", 1}}) {
            table().Append();
            table().Fields(0).SetAsString(name);
            table().Fields(1).SetAsFloat(price);
            table().Post();
        }
        // Clearing here makes the three appends part of the starting state; the last check of the
        // first test relies on this when it expects canUndo to be false once the test's own steps
        // are undone.
        form->history().stack().clear();
        grid().setFocus();
    }
    GridCommands &commands() { return *grid().commands(); }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the grid widget even while a cell editor is open; the tests rely on the grid
        // handling Down, Up, Escape and Ctrl+Z in that state.
        QTest::keyClick(&grid(), static_cast<Qt::Key>(k), modifiers);
    }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { key(Qt::Key_Y, Qt::ControlModifier); }
    void goTo(int row, int column) { grid().setCurrentIndex(grid().model()->index(row, column)); }
    QStringList column(int c)
    {
        QStringList out;
        // Reads through cellText, so a null number or boolean shows as an empty string, as
        // column(2) does in the paste test.
        for (int row = 0; row < grid().model()->rowCount(); ++row) out << cellText(row, c);
        return out;
    }
    void select(int top, int left, int bottom, int right)
    {
        // Setting the current cell first puts the cursor on the block's top-left corner, and
        // ClearAndSelect then replaces any earlier selection with exactly the rectangle.
        goTo(top, left);
        grid().selectionModel()->select(QItemSelection(grid().model()->index(top, left), grid().model()->index(bottom, right)),
                                        QItemSelectionModel::ClearAndSelect);
    }
};

} // namespace

// Every kind of change, made through the grid's keys, is taken back by Ctrl+Z and made
// again by Ctrl+Y (or Ctrl+Shift+Z).
TEST_F(Editing, EachKindOfChangeIsUndoneAndRedone)
{
    const QStringList start{"c", "a", "b"};
    typeIntoCell(1, 0, "typed");
    key(Qt::Key_Down); // posts
    EXPECT_EQ(column(0), (QStringList{"c", "typed", "b"}));
    undo();
    EXPECT_EQ(column(0), start);
    EXPECT_EQ(grid().currentIndex().row(), 1); // the cursor on the record changed
    redo();
    EXPECT_EQ(column(0), (QStringList{"c", "typed", "b"}));
    undo();

    goTo(2, 1);
    key(Qt::Key_0, Qt::ControlModifier); // set null, still being edited
    undo();                              // posted, then taken back
    // b's price was 1 before the null was set, so one undo both posts the open edit and reverts
    // it.
    EXPECT_EQ(cellText(2, 1), "1");
    EXPECT_FALSE(table().Fields(1).IsNull());
    // Ctrl+Shift+Z is checked here as the second redo shortcut.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(table().Fields(1).IsNull());
    undo();

    goTo(1, 0);
    // Insert adds a blank record at row 1 and pushes a down; the insert, the typing and the post
    // on Up are then undone together by a single undo.
    key(Qt::Key_Insert);
    typeIntoCell(1, 0, "new");
    key(Qt::Key_Up);
    EXPECT_EQ(column(0), (QStringList{"c", "new", "a", "b"}));
    undo();
    EXPECT_EQ(column(0), start);
    redo();
    EXPECT_EQ(column(0), (QStringList{"c", "new", "a", "b"}));
    undo();

    goTo(0, 0);
    // The deletion asks first, and the queued Yes lets it go ahead.
    prompter->answer(QMessageBox::Yes);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(column(0), (QStringList{"a", "b"}));
    undo();
    EXPECT_EQ(column(0), start);
    EXPECT_EQ(cellText(0, 1), "2"); // every value, not only the name

    // Esc throws the typing away; undo brings it back, a second undo takes it away again.
    typeIntoCell(2, 0, "oops");
    key(Qt::Key_Escape);
    EXPECT_EQ(cellText(2, 0), "b");
    undo();
    EXPECT_EQ(cellText(2, 0), "oops");
    undo();
    EXPECT_EQ(column(0), start);
    // Every step made in this test has been undone and the setup's appends were cleared, so
    // nothing is left to undo.
    EXPECT_FALSE(form->history().canUndo());
}

TEST_F(Editing, UndoInASortedViewPutsTheRecordInItsSortedPlaceAndSurvivesASave)
{
    // Index 1 of the sort box is by Name; activated is emitted by hand because setCurrentIndex
    // alone does not emit it.
    form->cbSort->setCurrentIndex(1);
    emit form->cbSort->activated(1); // by Name: a b c
    // Row 0 is a in name order; renamed to z and posted, it moves to the end.
    typeIntoCell(0, 0, "z");
    key(Qt::Key_Down);
    EXPECT_EQ(column(0), (QStringList{"b", "c", "z"}));
    // Saving marks the history clean and keeps it.
    prompter->answer(dir.filePath("t.zem"));
    form->actSaveAs->trigger();
    EXPECT_TRUE(form->history().stack().isClean());
    // Undo restores a, which sorts back to row 0, and the cursor follows the record there; the
    // history has left the saved point.
    undo();
    EXPECT_EQ(column(0), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(grid().currentIndex().row(), 0);
    EXPECT_FALSE(form->history().stack().isClean());
    redo();
    EXPECT_EQ(column(0), (QStringList{"b", "c", "z"}));
    // Redo puts z back at the end, and the cursor goes with it to row 2.
    EXPECT_EQ(grid().currentIndex().row(), 2);

    // Another table starts a new history.
    prompter->answer(QMessageBox::No);
    newTable({{"X", "String", "5"}});
    EXPECT_FALSE(form->history().canUndo());
    EXPECT_EQ(form->history().stack().count(), 0);
}

TEST_F(Editing, CopyingABlockGivesSpreadsheetTextAndCsv)
{
    // The first name holds a tab, and the second holds a line break and double quotes. Setting
    // them through the table keeps them out of the grid's history.
    table().MoveTo(0);
    table().Edit();
    table().Fields(0).SetAsString("tab\there");
    table().Post();
    table().MoveTo(1);
    table().Edit();
    table().Fields(0).SetAsString("two\r\nlines \"q\"");
    table().Post();
    // Shift+arrows from the first cell: rows 0-1, columns 0-1.
    goTo(0, 0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // In the tab-separated text any cell with a tab, a line break or a quote is wrapped in quotes,
    // with inner quotes doubled; rows end in CR LF, and the prices read 2 and 3.
    EXPECT_EQ(data->text(), "\"tab\there\"\t2\r\n\"two\r\nlines \"\"q\"\"\"\t3");
    // The CSV form quotes only the second name, because a tab is not a separator there.
    EXPECT_EQ(QString::fromUtf8(data->data("text/csv")), "tab\there,2\r\n\"two\r\nlines \"\"q\"\"\",3");
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(1, 1)); // the cursor moved with the block's end
    // Parsing the copied text gives back the four original values, so the quoting survives a round
    // trip.
    EXPECT_EQ(parseTabSeparated(data->text()), (CellBlock{{"tab\there", "2"}, {"two\r\nlines \"q\"", "3"}}));
}

TEST_F(Editing, PastingSpreadsheetTextAppendsRowsDropsColumnsAndIsOneStep)
{
    // Row 1, Price: the cell holding a's price of 3.
    goTo(1, 1);
    // Three lines, the first with three cells; the trailing CR LF adds no fourth row, and the
    // quotes around 9 are removed.
    QApplication::clipboard()->setText("7\tyes\tdropped\r\n8\t0\r\n\"9\"\tf\r\n");
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(prompter->messages().size(), 1u);
    EXPECT_EQ(prompter->messages().back().text, "Only 2 of the 3 pasted columns fit from this column on; the last one was left out.");
    // Rows 1 and 2 are overwritten, so 3 and 1 become 7 and 8. No record is left for the third
    // line, so a new one is appended at row 3 with an empty name.
    EXPECT_EQ(column(1), (QStringList{"2", "7", "8", "9"}));
    // The boolean column reads yes as true and reads 0 and f as false; row 0 gets nothing pasted
    // and stays empty.
    EXPECT_EQ(column(2), (QStringList{"", "true", "false", "false"}));
    EXPECT_EQ(column(0), (QStringList{"c", "a", "b", ""}));
    // The pasted block stays selected: three rows.
    EXPECT_EQ(commands().selectedRange().rows(), 3);
    // Overwriting and appending form one history step, so a single undo also removes the appended
    // record.
    EXPECT_EQ(form->history().stack().count(), 1);
    undo();
    EXPECT_EQ(column(1), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(column(2), (QStringList{"", "", ""}));

    // Text without a tab or a line break goes into the current cell only, as typed.
    goTo(0, 0);
    // This text has no tab or line break, so its quotes are kept and it lands as if typed. The
    // edit stays open until Down posts it, and no record is added.
    QApplication::clipboard()->setText("\"quoted\" as is");
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Down);
    EXPECT_EQ(cellText(0, 0), "\"quoted\" as is");
    EXPECT_EQ(table().RecordCount(), 3);
}

TEST_F(Editing, DeleteClearsABlockAndCtrlZeroNullsIt)
{
    select(0, 0, 1, 1);
    // Plain Delete clears the selected 2x2 block, that is, rows 0 and 1 of Name and Price.
    key(Qt::Key_Delete);
    EXPECT_EQ(column(0), (QStringList{"", "", "b"}));
    EXPECT_EQ(column(1), (QStringList{"", "", "1"})); // numbers become null (they once became 0)
    // Cleared strings become empty but not null, while cleared numbers become null; these checks
    // read the table's current record.
    EXPECT_FALSE(table().Fields(0).IsNull());
    EXPECT_TRUE(table().Fields(1).IsNull());
    undo();
    EXPECT_EQ(column(0), (QStringList{"c", "a", "b"}));
    select(1, 0, 2, 1);
    // Ctrl+0 sets every selected cell to null, here rows 1 and 2 of Name and Price.
    key(Qt::Key_0, Qt::ControlModifier);
    table().MoveTo(2);
    EXPECT_TRUE(table().Fields(0).IsNull());
    EXPECT_TRUE(table().Fields(1).IsNull());
    EXPECT_EQ(form->history().stack().count(), 1); // one step, in place of the undone clearing
}

TEST_F(Editing, FindWrapsAndMatchesCase)
{
    key(Qt::Key_F, Qt::ControlModifier);
    FindBar &bar = *commands().findBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar.edFind);
    goTo(0, 0);
    // The search starts after the current cell and ignores case by default, so B finds b on row 2.
    QTest::keyClicks(bar.edFind, "B");
    QTest::keyClick(bar.edFind, Qt::Key_Return);
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(2, 0));
    EXPECT_EQ(bar.lFindNote->text(), "1 of 1 match");
    QTest::keyClick(bar.edFind, Qt::Key_Return); // around the end: back to itself
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(2, 0));
    EXPECT_EQ(bar.lFindNote->text(), "Continued from the top; 1 of 1 match");
    // With Match case on, B matches nothing, because every name is lower case.
    bar.cbMatchCase->setChecked(true);
    QTest::keyClick(bar.edFind, Qt::Key_Return);
    EXPECT_EQ(bar.lFindNote->text(), "Not found");
    bar.cbMatchCase->setChecked(false);
    // The text stays in the box after the bar closes, and F3 searches for it from the grid.
    bar.edFind->setText("2");
    QTest::keyClick(bar.edFind, Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    key(Qt::Key_F3); // numbers are found by their text
    // From (2,0) the search wraps round to the price 2 on row 0, the only cell whose text is 2.
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(0, 1));
    key(Qt::Key_F3, Qt::ShiftModifier);
    // Shift+F3 searches backwards; with only one match it lands on the same cell.
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(0, 1));
}

TEST_F(Editing, TheContextMenuOffersWhatCanAct)
{
    const auto enabled = [&] {
        // Refreshing first makes the enabled flags match the clipboard and the history as they are
        // now.
        commands().updateStates();
        QStringList on;
        for (QAction *a : commands().contextMenu()->actions())
            if (!a->isSeparator() && a->isEnabled()) on << a->objectName();
        return on;
    };
    QApplication::clipboard()->clear();
    goTo(0, 0);
    // The clipboard is empty and nothing has been done, so Paste, Undo and Redo are off.
    EXPECT_EQ(enabled(), (QStringList{"GridCut", "GridCopy", "GridSetNull", "GridInsertRecord", "GridDeleteRecord", "GridFind", "actFilter",
                                      "actFilterByValue", "actFilterExcludeValue", "actGoToRecord"}));
    typeIntoCell(0, 0, "x");
    QApplication::clipboard()->setText("x");
    // An open, unposted edit already enables Undo.
    EXPECT_TRUE(enabled().contains("GridUndo"));
    EXPECT_TRUE(enabled().contains("GridPaste"));
    undo();
    EXPECT_TRUE(enabled().contains("GridRedo"));
    EXPECT_FALSE(enabled().contains("GridUndo"));

    prompter->answer(QMessageBox::No);
    newTable({{"X", "String", "5"}}); // no records
    // With no records, only Paste, Insert and the filter stay on; every action that needs a
    // current record is off.
    EXPECT_EQ(enabled(), (QStringList{"GridPaste", "GridInsertRecord", "actFilter"}));
}
