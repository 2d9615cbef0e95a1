/*
 * Drives cell editing in the grid against a table built by the New command with String, Number,
 * Boolean and Integer columns. Row 0 holds a value in each column, and row 1 is appended and
 * posted with every field null. The tests type into cells, null them with Ctrl+0, and leave
 * editors untouched. They also open the long-text dialog, fmTextInput, from the form's edit-button
 * handler or from the ellipsis action of the cell's line edit. The prompter scripts what happens
 * inside that modal dialog. pixelAt samples the rendered viewport to tell how null cells are
 * painted.
 */
#include "appfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace zem;
using namespace zem::test;

namespace {

class Cells : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The field rows become fields 0 to 3 in this order, which the Fields(i) calls below and
        // the column numbers in the tests rely on.
        newTable({{"Notes", "String", "256"}, {"Num", "Number", "-----"}, {"Ok", "Boolean", "-----"}, {"Int", "Integer", ""}});
        table().Append();
        table().Fields(0).SetAsString("text");
        table().Fields(1).SetAsFloat(1.5);
        table().Fields(2).SetAsBoolean(true);
        table().Fields(3).SetAsInteger(7);
        table().Post();
        table().Append();
        table().Post(); // all null
    }
    QColor pixelAt(int row, int column)
    {
        const QRect cell = grid().visualRect(grid().model()->index(row, column));
        // A fresh grab of the viewport is taken for each call, so the sampled pixel, a quarter of
        // the cell width left of its centre, shows what is painted now.
        return grid().viewport()->grab().toImage().pixelColor(cell.center() + QPoint(-cell.width() / 4, 0));
    }
};

} // namespace

// The rules themselves are the core's; this shows the grid goes through them.
TEST_F(Cells, TypedTextIsStoredByKind)
{
    // Each case is typed into row 0 in turn, so the record stays in edit between cases. For
    // example, "3,5" typed into the Number column is shown as 3.5, and "F" or "no" in the Boolean
    // column is shown as false.
    const struct { int column; const char *typed; const char *shown; } cases[] = {
        {2, "F", "false"}, {2, "no", "false"}, {1, "3,5", "3.5"}, {1, "0.00001", "1E-5"}, {0, "plain", "plain"}, {3, "99", "99"},
    };
    for (const auto &c : cases) {
        typeIntoCell(0, c.column, c.typed);
        EXPECT_EQ(cellText(0, c.column), c.shown) << c.column << " " << c.typed;
        EXPECT_FALSE(table().Fields(c.column).IsNull()) << c.typed;
    }
    // Leaving the row posts it; row 1, untouched, still shows empty text in every column.
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
    for (int column = 0; column < 4; ++column) EXPECT_EQ(cellText(1, column), "") << column;
}

TEST_F(Cells, CtrlZeroOnTheMainKeyboardMakesTheCellNull)
{
    grid().setFocus();
    grid().setCurrentIndex(grid().model()->index(0, 1));
    // Ctrl+Shift+0 and Ctrl with keypad 0 must leave the value alone; only plain Ctrl+0 nulls the
    // cell.
    QTest::keyClick(&grid(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&grid(), Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(table().Fields(1).IsNull());
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
    QTest::keyClick(&grid(), Qt::Key_0, Qt::ControlModifier);
    // Nulling the cell puts the record into edit; the Down key then posts it.
    EXPECT_EQ(table().State(), DataSetState::dsEdit);
    EXPECT_TRUE(table().Fields(1).IsNull());
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
    // After the post, a null cell that is not focused paints grey C0C0C0, and a cell that holds a
    // value does not.
    EXPECT_EQ(pixelAt(0, 1), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_NE(pixelAt(0, 0), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_NE(pixelAt(1, 1), QColor(0xC0, 0xC0, 0xC0)); // the focused cell shows its empty text
    EXPECT_EQ(pixelAt(1, 0), QColor(0xC0, 0xC0, 0xC0));

    // Also while the cell's editor is open: the typed text is dropped, the cell is null.
    grid().setCurrentIndex(grid().model()->index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid());
    QTest::keyClicks(editor, "typed");
    // Ctrl+0 inside the open editor drops "typed", ends the editor and returns focus to the grid.
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(table().Fields(0).IsNull());
    EXPECT_EQ(QApplication::focusWidget(), &grid());
}

TEST_F(Cells, LongTextEditorPostsFirstAndLimitsTheLength)
{
    TfmTextInput *editor = windows.fmTextInput;
    // The record is left in edit, so the first script can see whether the handler posts before
    // opening the dialog.
    typeIntoCell(0, 0, "changed");
    EXPECT_EQ(table().State(), DataSetState::dsEdit);
    grid().setCurrentIndex(grid().model()->index(0, 0));
    prompter->answer([&](QDialog &) {
        EXPECT_EQ(table().State(), DataSetState::dsBrowse); // posted before the editor opened
        // The title names the field and its size, 256, from the table definition.
        EXPECT_EQ(editor->windowTitle(), "Edit field Notes [256]");
        EXPECT_EQ(editor->mFieldText->toPlainText(), "changed");
        return int(QDialog::Rejected);
    });
    form->dbgZEMEditButtonClick();
    EXPECT_EQ(cellText(0, 0), "changed");

    prompter->answer([&](QDialog &) {
        editor->mFieldText->setPlainText(QString());
        // With a limit of 6, "ab" counts 2, the line break 2 and "cd" 2, which reaches 6, so "ef"
        // is refused.
        editor->SetMaxLength(6);
        QTest::keyClicks(editor->mFieldText, "ab");
        QTest::keyClick(editor->mFieldText, Qt::Key_Return);
        QTest::keyClicks(editor->mFieldText, "cdef");
        EXPECT_EQ(editor->mFieldText->toPlainText(), "ab\ncd"); // the line break counts two
        editor->SetMaxLength(256);
        // Word wrap is ticked here so the third script can check that it is still on.
        QTest::mouseClick(editor->chkbWordWrap, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    form->dbgZEMEditButtonClick();
    // The line break the editor shows as \n is stored as CRLF.
    EXPECT_EQ(table().Fields(0).AsString(), "ab\r\ncd");
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);

    // Word wrap stays on for the next use; an inserted record is not posted before.
    table().Append();
    grid().setCurrentIndex(grid().model()->index(2, 0));
    prompter->answer([&](QDialog &) {
        EXPECT_EQ(table().State(), DataSetState::dsInsert);
        EXPECT_TRUE(editor->chkbWordWrap->isChecked());
        EXPECT_EQ(editor->mFieldText->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        editor->mFieldText->setPlainText("new");
        return int(QDialog::Accepted);
    });
    form->dbgZEMEditButtonClick();
    // The appended record is posted only after OK, which brings the count to 3.
    EXPECT_EQ(table().RecordCount(), 3);
    EXPECT_EQ(cellText(2, 0), "new");
}

TEST_F(Cells, TheEllipsisButtonOpensTheEditorFromTheGrid)
{
    grid().setFocus();
    grid().setCurrentIndex(grid().model()->index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_F2);
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(line);
    // End, then X, appends to "text" in the line editor, giving "textX".
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, "X");
    // The ellipsis is an action child of the cell's line edit, found by its object name.
    QAction *button = line->findChild<QAction *>("ellipsisButton");
    ASSERT_TRUE(button);
    prompter->answer([&](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), "fmTextInput");
        EXPECT_EQ(windows.fmTextInput->mFieldText->toPlainText(), "textX");
        return int(QDialog::Rejected);
    });
    button->trigger();
    // The dialog was rejected, yet the field holds "textX", so the typed text was committed before
    // the dialog opened.
    EXPECT_EQ(table().Fields(0).AsString(), "textX");
    grid().setCurrentIndex(grid().model()->index(0, 1));
    // The Number column, column 1, offers no ellipsis.
    EXPECT_FALSE(grid().hasEllipsis(1));
}

TEST_F(Cells, AnEditorLeftUntouchedChangesNothing)
{
    // Row 1 is all null; row 0 holds values. F2 opens the editor; Enter, Tab, Esc or a
    // click elsewhere leave it.
    const auto leave = [&](int row, int column, int how) {
        grid().setFocus();
        grid().setCurrentIndex(grid().model()->index(row, column));
        QTest::keyClick(&grid(), Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, &grid());
        if (how == 0) QTest::keyClick(editor, Qt::Key_Return);
        else if (how == 1) QTest::keyClick(editor, Qt::Key_Tab);
        else grid().setCurrentIndex(grid().model()->index(1 - row, column));
        QApplication::processEvents();
        table().CheckBrowseMode();
    };
    for (int how = 0; how < 3; ++how) {
        for (int column = 0; column < 4; ++column) {
            leave(1, column, how);
            // MoveTo makes the record current so Fields reads that row and not the one left last.
            table().MoveTo(1);
            EXPECT_TRUE(table().Fields(column).IsNull()) << column << " " << how;
            leave(0, column, how);
            table().MoveTo(0);
            EXPECT_FALSE(table().Fields(column).IsNull()) << column << " " << how;
        }
    }
    EXPECT_EQ(cellText(0, 0), "text");
    EXPECT_EQ(cellText(0, 1), "1.5");
    // The null Boolean cell in row 1 is still painted grey after all the editors were left.
    EXPECT_EQ(pixelAt(1, 2), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(Cells, LongTextEditorKeepsWhatTheUserDidNotChange)
{
    TfmTextInput *editor = windows.fmTextInput;
    // The fixture's edited table makes New ask about saving; No discards it.
    prompter->answer(QMessageBox::No); // the fixture's table is not saved
    newTable({{"Short", "String", "18"}, {"Long", "String", "65"}});
    // 65 characters exactly fill the Long column's size of 65.
    const QString full(65, u'L');
    // The text mixes a no-break space, line and paragraph separators, CRLF and a bare LF; OK with
    // no change must store them unchanged.
    const QString odd = QStringLiteral("a\u00A0b\u2028c\u2029d\r\ne\nf");
    table().Append();
    table().Fields(1).SetAsString(full);
    table().Post();
    table().Append();
    table().Fields(1).SetAsString(odd);
    table().Post();

    // The short column's limit does not carry over to the long one.
    grid().setCurrentIndex(grid().model()->index(0, 0));
    // The editor is opened on Short, limit 18, first, so the next use shows whether that limit is
    // reset for Long.
    prompter->answer([](QDialog &) { return int(QDialog::Rejected); });
    form->dbgZEMEditButtonClick();
    grid().setCurrentIndex(grid().model()->index(0, 1));
    prompter->answer([&](QDialog &) {
        EXPECT_EQ(editor->mFieldText->toPlainText(), full);
        return int(QDialog::Accepted);
    });
    form->dbgZEMEditButtonClick();
    EXPECT_EQ(table().Fields(1).AsString(), full);

    // OK with no change, then with a character typed at the end: the rest stays exact.
    grid().setCurrentIndex(grid().model()->index(1, 1));
    prompter->answer([](QDialog &) { return int(QDialog::Accepted); });
    form->dbgZEMEditButtonClick();
    EXPECT_EQ(table().Fields(1).AsString(), odd);
    prompter->answer([&](QDialog &) {
        editor->mFieldText->moveCursor(QTextCursor::End);
        QTest::keyClick(editor->mFieldText, Qt::Key_Return);
        QTest::keyClicks(editor->mFieldText, "X");
        return int(QDialog::Accepted);
    });
    form->dbgZEMEditButtonClick();
    // The typed Return is stored as CRLF after the untouched text.
    EXPECT_EQ(table().Fields(1).AsString(), odd + "\r\nX");

    // A null cell opened and confirmed untouched stays null.
    grid().setCurrentIndex(grid().model()->index(0, 0));
    prompter->answer([](QDialog &) { return int(QDialog::Accepted); });
    form->dbgZEMEditButtonClick();
    // Short in row 0 was never set, so it is null going in.
    EXPECT_TRUE(table().Fields(0).IsNull());
}
