// Where the grid's cursor and focus go after sorting by a title, closing the find box,
// deleting, undoing and typing into an empty table.
#include "appfixture.h"

#include "findbar.h"
#include "gridcommands.h"
#include "recordhistory.h"

#include <QHeaderView>
#include <QLineEdit>

using namespace zem;
using namespace zem::test;

namespace {

class GridCursor : public AppFixture
{
protected:
    // Records "r0" .. "r<n-1>" with descending numbers, so sorting by Price reverses them.
    void fill(int n)
    {
        newTable({{"Name", "String", "20"}, {"Price", "Number", "-----"}});
        for (int i = 0; i < n; ++i) {
            table().Append();
            table().Fields(0).SetAsString(QStringLiteral("r%1").arg(i));
            // Price n - i runs from n down to 1, so r0 has the highest price.
            table().Fields(1).SetAsFloat(n - i);
            table().Post();
        }
        // Clearing makes the appends part of the starting state, so the tests' Ctrl+Z reaches only
        // their own steps.
        form->history().stack().clear();
        grid().setFocus();
    }
    // The cell alone, whatever modifier keys the last key event left behind.
    void goTo(int row, int column)
    {
        grid().selectionModel()->setCurrentIndex(grid().model()->index(row, column), QItemSelectionModel::ClearAndSelect);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the focused widget, so Escape reaches the find box and typing reaches an open
        // editor.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), modifiers);
    }
    QString currentName() { return table().FieldByName("Name").AsString(); }
    void clickTitle(int column)
    {
        QHeaderView *header = grid().horizontalHeader();
        // The click lands in the middle of the column's title, in viewport coordinates.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    bool rowVisible(int row)
    {
        // A row counts as visible when any part of its rectangle is inside the viewport.
        return grid().viewport()->rect().intersects(grid().visualRect(grid().model()->index(row, 0)));
    }
};

} // namespace

TEST_F(GridCursor, ASortByTitleKeepsTheCurrentRecord)
{
    fill(200);
    goTo(40, 1);
    grid().scrollTo(grid().model()->index(40, 1), QAbstractItemView::PositionAtBottom);
    ASSERT_NE(grid().rowAt(0), 40);
    // r40's price is 200 - 40 = 160. In ascending order price p sits on row p - 1, so r40 moves to
    // row 159.
    clickTitle(1); // by Price ascending: r199 .. r0, so r40 stands on row 159
    // Clicking a title sorts through a named index.
    EXPECT_EQ(table().IndexName(), "PriceIndex");
    EXPECT_EQ(currentName(), "r40");
    EXPECT_EQ(grid().currentIndex().row(), 159);
    // A second click on the same title reverses the order, and descending prices put r40 back on
    // row 40.
    clickTitle(1); // descending: back to row 40
    EXPECT_EQ(currentName(), "r40");
    EXPECT_EQ(grid().currentIndex().row(), 40);
}

TEST_F(GridCursor, EscInTheFindBoxLeavesTheCursorWhereItWas)
{
    fill(3);
    goTo(0, 1); // the last column
    key(Qt::Key_F, Qt::ControlModifier);
    FindBar &bar = *grid().commands()->findBar();
    ASSERT_EQ(QApplication::focusWidget(), bar.edFind);
    // Escape reaches the find box, which closes and gives focus back to the grid; neither the
    // cursor nor the records change.
    key(Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(0, 1));
    EXPECT_EQ(table().RecordCount(), 3);
    EXPECT_EQ(currentName(), "r0");
}

TEST_F(GridCursor, SeveralSelectedRecordsGoAfterOneQuestionAsOneStep)
{
    fill(6);
    goTo(1, 0);
    grid().selectionModel()->select(QItemSelection(grid().model()->index(1, 0), grid().model()->index(3, 1)),
                                    QItemSelectionModel::ClearAndSelect);
    // Cancel at the single question deletes nothing.
    prompter->answer(QMessageBox::Cancel);
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(prompter->messages().size(), 1u);
    // The three selected rows, 1 to 3, are counted in one question.
    EXPECT_EQ(prompter->messages().back().text, "Delete 3 records?");
    EXPECT_EQ(table().RecordCount(), 6);

    prompter->answer(QMessageBox::Ok);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table().RecordCount(), 3);
    // r1 to r3 are gone.
    EXPECT_EQ(QStringList({grid().model()->index(0, 0).data().toString(), grid().model()->index(1, 0).data().toString(),
                           grid().model()->index(2, 0).data().toString()}),
              QStringList({"r0", "r4", "r5"}));
    // The three deletions form one history step, so one Ctrl+Z restores them all.
    EXPECT_EQ(form->history().stack().count(), 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(table().RecordCount(), 6);
    EXPECT_EQ(grid().model()->index(2, 0).data().toString(), "r2");

    // One record keeps the one-record question.
    goTo(4, 0);
    prompter->answer(QMessageBox::Ok);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompter->messages().back().text, QString::fromUtf8("Datensatz löschen?"));
    EXPECT_EQ(table().RecordCount(), 5);
}

// After undo and redo the record they changed is the selected, visible row and the keys
// work on at once.
TEST_F(GridCursor, UndoAndRedoShowTheRecordTheyChanged)
{
    fill(200);
    // Deletes r150 and then moves to the top, so the undo has to bring the record back into view.
    goTo(150, 0);
    prompter->answer(QMessageBox::Ok);
    key(Qt::Key_Delete, Qt::ControlModifier);
    goTo(0, 0);
    grid().scrollToTop();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(table().RecordCount(), 200);
    EXPECT_EQ(currentName(), "r150");
    EXPECT_EQ(grid().currentIndex().row(), 150);
    // The restored row is current, selected and scrolled into view, with focus on the grid, so
    // Down moves on from it at once.
    EXPECT_TRUE(grid().selectionModel()->isSelected(grid().currentIndex()));
    EXPECT_TRUE(rowVisible(150));
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    key(Qt::Key_Down);
    EXPECT_EQ(currentName(), "r151");

    // Typing at row 20 and posting with Down makes an edit step; the view is scrolled to the
    // bottom before both the undo and the redo.
    typeIntoCell(20, 0, "x");
    key(Qt::Key_Down);
    grid().scrollToBottom();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid().currentIndex().row(), 20);
    EXPECT_TRUE(rowVisible(20));
    grid().scrollToBottom();
    key(Qt::Key_Y, Qt::ControlModifier);
    // Redo restores the typed name and makes that record current again.
    EXPECT_EQ(currentName(), "x");
    EXPECT_TRUE(rowVisible(20));
    EXPECT_EQ(QApplication::focusWidget(), &grid());
}

TEST_F(GridCursor, TypingIntoATableWithoutRecordsStartsOne)
{
    fill(0);
    // Control alone types no character.
    key(Qt::Key_Control); // a key that types nothing starts nothing
    EXPECT_EQ(grid().model()->rowCount(), 0);
    // The first typed character opens an editor on a new record, and the editor takes focus.
    QTest::keyClicks(&grid(), "A");
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid());
    QTest::keyClicks(editor, "b");
    QTest::keyClick(editor, Qt::Key_Return);
    // Pending events are processed before the checks; the record stays in insert state until it is
    // posted.
    QApplication::processEvents();
    EXPECT_EQ(table().State(), DataSetState::dsInsert);
    EXPECT_EQ(currentName(), "Ab");
    table().Post();
    EXPECT_EQ(table().RecordCount(), 1);
}

TEST_F(GridCursor, UndoingADeletionOfSeveralRecordsInASortedViewShowsThem)
{
    fill(200);
    // Ascending price puts r199 on row 0. Row 150 holds price 151, which is r49, so the block of
    // rows 150 to 152 holds r49, r48 and r47.
    clickTitle(1); // by Price: r199 .. r0
    goTo(150, 0);
    grid().selectionModel()->select(QItemSelection(grid().model()->index(150, 0), grid().model()->index(152, 1)),
                                    QItemSelectionModel::ClearAndSelect);
    prompter->answer(QMessageBox::Ok);
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(table().RecordCount(), 197);
    goTo(0, 0);
    grid().scrollToTop();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(table().RecordCount(), 200);
    // After the undo, the current record is one of the three restored ones, and its row is in
    // view.
    EXPECT_TRUE(QStringList({"r49", "r48", "r47"}).contains(currentName())) << currentName().toStdString();
    EXPECT_TRUE(rowVisible(grid().currentIndex().row()));
}
