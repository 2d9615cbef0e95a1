/*
 * Drives the main window through its grid, navigator, menus and toolbar, checking what each user
 * action does to the table behind it. The MainWindow fixture adds helpers that size the grid's
 * viewport to an exact width and read or set column widths in model order; the width-rule test
 * uses them to feed start widths and compare the result of each FormResize call. nav fetches a
 * navigator button by its enum value. Most tests build a table with newTable, fill it through
 * table(), then press keys or click buttons, and read the results back through the grid's model
 * and the table's state.
 */
#include "appfixture.h"
#include "dbnavigator.h"
#include "tablemodel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

class MainWindow : public AppFixture
{
protected:
    // Sizes the grid so that its viewport, not its outer frame, is exactly width pixels: the gap
    // between the grid's width and the viewport's width is frame and scroll bar space, and it is
    // added back on.
    void setClientWidth(int width)
    {
        grid().setFixedWidth(width + grid().width() - grid().viewport()->width());
        // Posted events are flushed and then processed so the new size reaches the viewport before
        // the assertion; without this the check would read the old width.
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        ASSERT_EQ(grid().viewport()->width(), width);
    }
    // Column widths in model column order, one entry per model column. setWidths takes the same
    // layout and leaves any column past the vector's end as it is.
    std::vector<int> widths()
    {
        std::vector<int> out;
        for (int c = 0; c < grid().model()->columnCount(); ++c) out.push_back(grid().columnWidth(c));
        return out;
    }
    void setWidths(const std::vector<int> &w)
    {
        for (std::size_t c = 0; c < w.size(); ++c) grid().setColumnWidth(static_cast<int>(c), w[c]);
    }
    QToolButton *nav(DBNavigator::Button b) { return form->DBNTable->button(b); }
};

// Visible actions of a menu in order, with separators written as "-" and the rest by object name.
// Hidden actions are left out, so the lists compare only what a user sees.
QStringList itemNames(QMenu *menu)
{
    QStringList names;
    for (QAction *a : menu->actions())
        if (a->isVisible()) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return names;
}

} // namespace

TEST_F(MainWindow, StartsWithTheDocumentCommandsAndTheSortStripGreyed)
{
    EXPECT_EQ(form->windowTitle(), "ZEM Editor 1.5.1");
    for (const char *name : {"actNew", "actOpen", "actCSVImport", "actExit", "actHelp", "actHandbook"})
        EXPECT_TRUE(form->findChild<QAction *>(name)->isEnabled()) << name;
    for (const char *name : {"actSave", "actSaveAs", "actCSVExport", "actChangeTableStructure",
                             "FileSaveItem", "FileSaveAsItem", "FileCSVExportItem", "TabStructureItem"})
        EXPECT_FALSE(form->findChild<QAction *>(name)->isEnabled()) << name;
    for (const char *name : {"sbSave", "sbSaveAs", "sbEditTable", "sbDirAsc", "sbDirDesc"})
        EXPECT_FALSE(form->findChild<QToolButton *>(name)->isEnabled()) << name;
    EXPECT_TRUE(form->findChild<QToolButton *>("sbNew")->isEnabled());
    EXPECT_FALSE(form->cbSort->isEnabled());
    EXPECT_TRUE(form->sbDirAsc->isChecked());
    EXPECT_FALSE(form->sbDirDesc->isChecked());
    // Counting up to ButtonCount means a button added to the enum is checked here too, without
    // editing this test.
    for (int b = 0; b < DBNavigator::ButtonCount; ++b) EXPECT_FALSE(nav(DBNavigator::Button(b))->isEnabled()) << b;
    EXPECT_EQ(form->cbCoding->currentText(), "UTF8");
    EXPECT_EQ(form->findChild<QAction *>("actChangeTableStructure")->property("category").toString(), "Edit");

    for (const char *name : {"MainMenu", "SpeedBar", "Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "Panel6", "Panel7",
                             "lCoding", "lSort", "DBNTable", "dbgZEM", "StatusLine", "OpenDialog", "SaveDialog"})
        EXPECT_TRUE(form->findChild<QWidget *>(name)) << name;
    EXPECT_EQ(itemNames(form->FileMenu), QStringList({"FileNewItem", "FileOpenItem", "FileSaveItem", "FileSaveAsItem", "-",
                                                      "FileCSVImportItem", "FileCSVExportItem", "-", "FileExitItem"}));
    EXPECT_EQ(itemNames(form->EditMenu), QStringList({"TabStructureItem"}));
    EXPECT_EQ(itemNames(form->HelpMenu), QStringList({"HelpAboutItem"})); // the handbook item is hidden

    // Hints never reach the status line.
    QStatusTipEvent tip(QStringLiteral("hint"));
    // Qt delivers a hovered action's hint as a QStatusTipEvent, so sending one straight to the
    // form exercises that path; the status line must still hold no message.
    QApplication::sendEvent(form, &tip);
    EXPECT_TRUE(form->StatusLine->currentMessage().isEmpty());
}

TEST_F(MainWindow, ColumnWidthRuleScalesTowardTheClientWidth)
{
    // Each case gives start widths, a client width and the widths expected after each successive
    // FormResize call. The rule moves the columns in steps: 100/50 in 500 pixels goes to 294/147,
    // then 319/159, then 320/160, and a fourth call leaves 320/160, so repeated calls settle
    // instead of drifting. The other cases check one call, 64/64 to 259/259 and 10/30 to 12/38.
    const struct { std::vector<int> start; int client; std::vector<std::vector<int>> calls; } cases[] = {
        {{64, 64}, 600, {{259, 259}}},
        {{10, 30}, 75, {{12, 38}}},
        {{100, 50}, 500, {{294, 147}, {319, 159}, {320, 160}, {320, 160}}},
    };
    form->FormResize(); // no table: nothing to scale, nothing divided by zero
    newTable({{"A", "String", "10"}, {"B", "String", "10"}});
    for (const auto &c : cases) {
        setClientWidth(c.client);
        setWidths(c.start);
        for (const auto &expected : c.calls) {
            form->FormResize();
            EXPECT_EQ(widths(), expected) << c.client;
        }
    }
    // After FormClose, neither a direct FormResize nor a real 50-pixel resize of the window may
    // rescale the columns, so the 64/64 set here must come back unchanged.
    setWidths({64, 64});
    form->FormClose();
    form->FormResize();
    form->resize(form->width() + 50, form->height());
    QApplication::processEvents();
    EXPECT_EQ(widths(), (std::vector<int>{64, 64}));
}

TEST_F(MainWindow, GridEditsPostsCancelsInsertsAppendsAndDeletes)
{
    // "-----" is the size a Number field takes, as the new-table dialog also fills it.
    newTable({{"Name", "String", "20"}, {"Qty", "Number", "-----"}});
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Down); // appends into the empty table
    EXPECT_EQ(table().State(), DataSetState::dsInsert);
    EXPECT_TRUE(nav(DBNavigator::nbPost)->isEnabled());
    typeIntoCell(0, 0, "a");
    QTest::keyClick(&grid(), Qt::Key_Down); // posts and appends the next
    typeIntoCell(1, 0, "b");
    QTest::keyClick(&grid(), Qt::Key_Up); // leaving the row posts it
    EXPECT_EQ(table().RecordCount(), 2);
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);

    // Insert goes before the current record; Esc drops it again.
    QTest::keyClick(&grid(), Qt::Key_Insert);
    // Three rows while the inserted record is open. Esc cancels the insert, so the record count
    // returns to 2 and row 0 still reads "a".
    EXPECT_EQ(grid().model()->rowCount(), 3);
    typeIntoCell(0, 0, "first");
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_EQ(table().RecordCount(), 2);
    EXPECT_EQ(cellText(0, 0), "a");

    // Typing into a posted record puts the table into edit state. Esc restores the stored "b",
    // while leaving the row with Up posts "c" and returns to browse.
    typeIntoCell(1, 0, "B");
    EXPECT_EQ(table().State(), DataSetState::dsEdit);
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_EQ(cellText(1, 0), "b");
    typeIntoCell(1, 0, "c");
    QTest::keyClick(&grid(), Qt::Key_Up);
    EXPECT_EQ(cellText(1, 0), "c");
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);

    // An untouched new record is dropped when left.
    grid().setCurrentIndex(grid().model()->index(1, 0));
    // From the last row, Down appends a blank record. Up leaves it untouched, so it is dropped and
    // the count falls back to 2.
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(grid().model()->rowCount(), 3);
    QTest::keyClick(&grid(), Qt::Key_Up);
    EXPECT_EQ(grid().model()->rowCount(), 2);

    // Ctrl+Delete asks first; Cancel keeps the record.
    prompter->answer(QMessageBox::Cancel);
    QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table().RecordCount(), 2);
    EXPECT_EQ(prompter->messages().back().text, "Datensatz löschen?");
    EXPECT_EQ(prompter->messages().back().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // After Up the current record is row 1, holding "c". The answer is set before the key that
    // raises the question, and with Ok that record goes, leaving only "a".
    prompter->answer(QMessageBox::Ok);
    QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table().RecordCount(), 1);
    EXPECT_EQ(cellText(0, 0), "a");
}

// Each nbInsert inserts before the current record, which is the one just posted, so x, y and z end
// up in reverse order. After Prior from the last of three rows RecNo reads 1, matching the grid's
// row index, so the confirmed delete removes "y".
TEST_F(MainWindow, NavigatorButtonsFollowTheTableAndDoTheirWork)
{
    newTable({{"Name", "String", "20"}});
    EXPECT_TRUE(nav(DBNavigator::nbInsert)->isEnabled());
    EXPECT_FALSE(nav(DBNavigator::nbDelete)->isEnabled());
    for (const char *name : {"x", "y", "z"}) {
        QTest::mouseClick(nav(DBNavigator::nbInsert), Qt::LeftButton);
        table().Fields(0).SetAsString(name);
        QTest::mouseClick(nav(DBNavigator::nbPost), Qt::LeftButton);
    }
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"z", "y", "x"}));
    QTest::mouseClick(nav(DBNavigator::nbLast), Qt::LeftButton);
    EXPECT_EQ(grid().currentIndex().row(), 2);
    EXPECT_FALSE(nav(DBNavigator::nbNext)->isEnabled());
    QTest::mouseClick(nav(DBNavigator::nbPrior), Qt::LeftButton);
    EXPECT_EQ(table().RecNo(), 1);
    prompter->answer(QMessageBox::Cancel);
    QTest::mouseClick(nav(DBNavigator::nbDelete), Qt::LeftButton);
    EXPECT_EQ(table().RecordCount(), 3);
    prompter->answer(QMessageBox::Ok);
    QTest::mouseClick(nav(DBNavigator::nbDelete), Qt::LeftButton);
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"z", "x"}));
    QTest::mouseClick(nav(DBNavigator::nbFirst), Qt::LeftButton);
    // Cancel also discards an edit started directly on the table, not only one typed through the
    // grid.
    table().Edit();
    table().Fields(0).SetAsString("changed");
    QTest::mouseClick(nav(DBNavigator::nbCancel), Qt::LeftButton);
    EXPECT_EQ(cellText(0, 0), "z");
}

TEST_F(MainWindow, DraggingAColumnHeaderMovesTheField)
{
    newTable({{"A", "String", "5"}, {"B", "Number", "-----"}, {"C", "Boolean", "-----"}});
    table().Append();
    table().Fields(0).SetAsString("a");
    table().Fields(1).SetAsFloat(2);
    table().Post();
    grid().setColumnWidth(0, 90);
    // Moving header section 0 to position 2 reorders the table's own fields to B, C, A rather than
    // only the view. The model's header and cells follow, the 90-pixel width travels with A, and
    // visualIndex(2) equal to 2 shows the view's visual order matches the logical order again.
    grid().horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(table().Fields(0).FieldName(), "B");
    EXPECT_EQ(table().Fields(2).FieldName(), "A");
    EXPECT_EQ(grid().model()->headerData(2, Qt::Horizontal).toString(), "A");
    EXPECT_EQ(cellText(0, 2), "a");
    EXPECT_EQ(cellText(0, 0), "2");
    EXPECT_EQ(grid().columnWidth(2), 90);
    EXPECT_EQ(grid().horizontalHeader()->visualIndex(2), 2);
}

TEST_F(MainWindow, KeysPressedWhileACellIsEditedStoreTheTypedTextFirst)
{
    newTable({{"Name", "String", "20"}});
    table().Append();
    table().Fields(0).SetAsString("a");
    table().Post();
    grid().setFocus();
    grid().setCurrentIndex(grid().model()->index(0, 0));
    // F2 opens a cell editor that takes the focus. The assertion makes sure the later keys go to
    // the editor and not to the grid.
    QTest::keyClick(&grid(), Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid());
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "b");
    QTest::keyClick(editor, Qt::Key_Down); // on the last row: store "ab", then append
    // Events are processed before the checks so that the commit and the move have both taken
    // effect.
    QApplication::processEvents();
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"ab"}));
    EXPECT_EQ(table().State(), DataSetState::dsInsert);
    EXPECT_EQ(grid().currentIndex().row(), 1);

    QTest::keyClick(&grid(), Qt::Key_Up); // leaves the untouched new record
    grid().setCurrentIndex(grid().model()->index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_F2);
    editor = QApplication::focusWidget();
    // No End is pressed this time, so the typed text replaces "ab" entirely, as the expected "c"
    // shows.
    QTest::keyClicks(editor, "c");
    QTest::keyClick(editor, Qt::Key_Insert); // inserts before, after storing "c"
    QApplication::processEvents();
    EXPECT_EQ(columnTexts(table(), 0), QStringList({"c"}));
    EXPECT_EQ(table().State(), DataSetState::dsInsert);
    // Two rows: the posted "c" and the inserted record ahead of it.
    EXPECT_EQ(grid().model()->rowCount(), 2);
}

// Tab crosses a record's cells and wraps to the next record's first cell. With two records of two
// columns, (0,1) goes to (1,0), then to (1,1), and a Tab past the last cell appends record 2 in
// insert state at (2,0).
TEST_F(MainWindow, TabWalksTheCellsRecordByRecord)
{
    newTable({{"A", "String", "20"}, {"B", "String", "20"}});
    for (const char *text : {"r0", "r1"}) {
        table().Append();
        table().Fields(0).SetAsString(text);
        table().Post();
    }
    grid().setFocus();
    const auto at = [&] { return std::pair{grid().currentIndex().row(), grid().currentIndex().column()}; };
    grid().setCurrentIndex(grid().model()->index(0, 1));
    QTest::keyClick(&grid(), Qt::Key_Tab);
    EXPECT_EQ(at(), std::pair(1, 0));
    QTest::keyClick(&grid(), Qt::Key_Tab);
    QTest::keyClick(&grid(), Qt::Key_Tab); // past the last record: a new one
    EXPECT_EQ(at(), std::pair(2, 0));
    EXPECT_EQ(table().State(), DataSetState::dsInsert);
    QTest::keyClick(&grid(), Qt::Key_Tab);
    QTest::keyClick(&grid(), Qt::Key_Tab); // an untouched new record gets no second one
    EXPECT_EQ(at(), std::pair(2, 1));
    EXPECT_EQ(grid().model()->rowCount(), 3);
    // Going backward mirrors the walk: (2,1) goes to (2,0), then across the record boundary to the
    // last cell of record 1.
    QTest::keyClick(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(&grid(), Qt::Key_Backtab, Qt::ShiftModifier); // leaving drops the untouched record
    EXPECT_EQ(at(), std::pair(1, 1));
    EXPECT_EQ(grid().model()->rowCount(), 2);

    // Typing and Tab on the last cell stores the text and moves to the next record.
    grid().setCurrentIndex(grid().model()->index(0, 1));
    QTest::keyClick(&grid(), Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid());
    QTest::keyClicks(editor, "typed");
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(at(), std::pair(1, 0));
    EXPECT_EQ(cellText(0, 1), "typed");
    // Checking (0,0) confirms the typed text landed only in column 1.
    EXPECT_EQ(cellText(0, 0), "r0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    grid().setCurrentIndex(grid().model()->index(0, 0));
    // Shift+Tab on the very first cell has nowhere to go: the cursor stays at (0,0) and no record
    // is added.
    QTest::keyClick(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(), std::pair(0, 0));
    EXPECT_EQ(table().RecordCount(), 2);
}

TEST_F(MainWindow, AHugeCellPaintsItsStartOnly)
{
    // A 300 MB text: the grid shows its first line's start; editors still read all of it.
    newTable({{"Big", "String", "0"}, {"N", "Number", "-----"}});
    // 300 shifted left by 20 is 314,572,800 characters.
    constexpr qsizetype huge = qsizetype{300} << 20;
    {
        // Built in its own scope, so the local string is destroyed once the record is posted and
        // only the field's value stays.
        QString text(huge, u'x');
        text += QStringLiteral("\r\nsecond line");
        table().Append();
        table().Fields(0).SetAsString(text);
        table().Post();
    }
    const QModelIndex cell = grid().model()->index(0, 0);
    // The display role holds only kDisplayLimit characters of the first line plus an ellipsis
    // (U+2026), so the second line never appears in the grid.
    EXPECT_EQ(cell.data().toString(), QString(TableModel::kDisplayLimit, u'x') + QChar(0x2026));
    // The edit role keeps the whole value: the x's plus 13 characters, two for CR LF and eleven
    // for "second line".
    EXPECT_EQ(cell.data(Qt::EditRole).toString().size(), huge + 13);
    // Grabbing the viewport makes the grid paint the cell, and a non-null image shows that
    // painting finished.
    const QImage shot = grid().viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}
