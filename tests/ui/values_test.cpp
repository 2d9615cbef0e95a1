// Typed, pasted, cleared and copied values change only as the user asked. Typed text that
// was no number used to store 0 over the old value, any word but four false ones true; a
// text cell's editor took more than the column holds and the rest was cut unsaid; copying
// records and pasting them turned nulls into "", 0 and false; Delete turned numbers into 0;
// a wide number showed cut off behind an ellipsis. These tests hold the mended behaviour.
#include "appfixture.h"

#include "cellinput.h"
#include "copiedcells.h"
#include "gridcommands.h"
#include "griddelegate.h"
#include "recordhistory.h"
#include "tablemodel.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolTip>

#include <bit>

using namespace zem;
using namespace zem::test;

namespace {

class Values : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        newTable({{"Name", "String", "26"}, {"Price", "Number", "-----"}, {"Ok", "Boolean", "-----"}, {"Qty", "Integer", ""}});
        add({"first", 2.5, true, 7});
        add({std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        add({"", 0.1 + 0.2, false, std::nullopt});
        form->history().stack().clear();
        grid().setFocus();
    }
    struct Row
    {
        std::optional<QString> name;
        std::optional<double> price;
        std::optional<bool> ok;
        std::optional<int> qty;
    };
    void add(const Row &row)
    {
        table().Append();
        if (row.name) table().Fields(0).SetAsString(*row.name);
        if (row.price) table().Fields(1).SetAsFloat(*row.price);
        if (row.ok) table().Fields(2).SetAsBoolean(*row.ok);
        if (row.qty) table().Fields(3).SetAsInteger(*row.qty);
        table().Post();
    }
    // A cell as the table holds it: "<null>", or the kind and the exact value.
    QString stored(int row, int column)
    {
        const std::uint32_t slot = table().slotAt(row);
        const Field &f = table().Fields(column);
        if (f.isNullAt(slot)) return QStringLiteral("<null>");
        switch (f.DataType()) {
        case FieldType::ftFloat: return QStringLiteral("n:%1").arg(std::bit_cast<std::uint64_t>(f.floatAt(slot)), 0, 16);
        case FieldType::ftBoolean: return f.booleanAt(slot) ? QStringLiteral("b:true") : QStringLiteral("b:false");
        case FieldType::ftInteger: return QStringLiteral("i:%1").arg(f.integerAt(slot));
        default: return QStringLiteral("s:") + f.stringAt(slot);
        }
    }
    QStringList record(int row)
    {
        QStringList out;
        for (int c = 0; c < table().FieldCount(); ++c) out << stored(row, c);
        return out;
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&grid(), static_cast<Qt::Key>(k), modifiers); }
    void goTo(int row, int column) { grid().setCurrentIndex(grid().model()->index(row, column)); }
    void select(int top, int left, int bottom, int right)
    {
        goTo(top, left);
        grid().selectionModel()->select(QItemSelection(grid().model()->index(top, left), grid().model()->index(bottom, right)),
                                        QItemSelectionModel::ClearAndSelect);
    }
    QLineEdit *openEditor(int row, int column)
    {
        goTo(row, column);
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_F2);
        return qobject_cast<QLineEdit *>(QApplication::focusWidget());
    }
    GridDelegate &delegate() { return *static_cast<GridDelegate *>(grid().itemDelegate()); }
};

} // namespace

// Through the grid's own editor and delegate: each kind takes its forms, an empty text
// makes a number, truth or whole-number cell null, and a text it cannot take is refused
// with a message, the editor staying open with the text selected and the cell unchanged.
TEST_F(Values, TypedTextsAreStoredNulledOrRefusedByKind)
{
    const QString refused = "<refused>";
    const struct { int column; const char *typed; const char *result; } cases[] = {
        {1, "3,5", "3.5"}, {1, " 7 ", "7"}, {1, "1e3", "1000"}, {1, "", "<null>"}, {1, "abc", "<refused>"},
        {1, "1,234.5", "<refused>"}, {1, "5%", "<refused>"},
        {2, "Falsch", "false"}, {2, "no", "false"}, {2, "YES", "true"}, {2, "1", "true"}, {2, "", "<null>"},
        {2, "maybe", "<refused>"}, {2, "nein", "<refused>"},
        {3, "42", "42"}, {3, "", "<null>"}, {3, "2.5", "<refused>"},
        {0, "words", "words"}, {0, "", ""},
    };
    for (const auto &c : cases) {
        const QStringList before = record(0);
        const QString shownBefore = cellText(0, c.column);
        QLineEdit *line = openEditor(0, c.column);
        ASSERT_TRUE(line) << c.typed;
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        if (*c.typed) QTest::keyClicks(line, c.typed);
        else QTest::keyClick(line, Qt::Key_Delete);
        const auto asked = prompter->messages().size();
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        if (c.result == refused) {
            ASSERT_EQ(prompter->messages().size(), asked + 1) << c.typed;
            const FieldType kind = table().Fields(c.column).DataType();
            EXPECT_EQ(prompter->messages().back().text, refusalMessage(kind, c.typed));
            EXPECT_EQ(QApplication::focusWidget(), line) << c.typed << ": the editor stays open";
            EXPECT_EQ(line->text(), c.typed);
            EXPECT_EQ(line->selectedText(), c.typed);
            // Neither Tab, the next record nor a click elsewhere takes the text.
            QTest::keyClick(line, Qt::Key_Tab);
            QTest::keyClick(line, Qt::Key_Down);
            QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(grid().model()->index(2, 0)).center());
            QApplication::processEvents();
            EXPECT_EQ(prompter->messages().size(), asked + 4) << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), line) << c.typed;
            EXPECT_EQ(grid().currentIndex(), grid().model()->index(0, c.column));
            QTest::keyClick(line, Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_EQ(record(0), before) << c.typed << ": nothing stored";
            EXPECT_EQ(cellText(0, c.column), shownBefore);
            continue;
        }
        EXPECT_EQ(prompter->messages().size(), asked) << c.typed;
        table().CheckBrowseMode(); // posts
        if (QString(c.result) == "<null>") {
            EXPECT_EQ(stored(0, c.column), "<null>") << c.typed;
        } else {
            EXPECT_EQ(cellText(0, c.column), c.result) << c.typed;
            EXPECT_NE(stored(0, c.column), "<null>") << c.typed << ": an emptied text cell holds the empty text";
        }
        // Back to the fixture's value for the next case.
        table().MoveTo(0);
        table().Edit();
        table().Fields(0).SetAsString("first");
        table().Fields(1).SetAsFloat(2.5);
        table().Fields(2).SetAsBoolean(true);
        table().Fields(3).SetAsInteger(7);
        table().Post();
    }
}

TEST_F(Values, ACellEditorStopsAtTheColumnSizeAndSaysSo)
{
    QLineEdit *line = openEditor(0, 0);
    ASSERT_TRUE(line);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QString(30, u'x'));
    EXPECT_EQ(line->text(), QString(26, u'x'));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "at most 26 characters");
    // In the middle, the character typed is the one that is not taken.
    line->setCursorPosition(3);
    QTest::keyClicks(line, "Y");
    EXPECT_EQ(line->text(), QString(26, u'x'));
    EXPECT_EQ(line->cursorPosition(), 3);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    key(Qt::Key_Down);
    EXPECT_EQ(stored(0, 0), "s:" + QString(26, u'x'));

    // A text longer than a line editor's own default limit opens whole.
    prompter->answer(QMessageBox::No);
    newTable({{"Wide", "String", "0"}});
    add({QString(40000, u'w'), {}, {}, {}});
    line = openEditor(0, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text().size(), 40000);
    QTest::keyClick(line, Qt::Key_Escape);
}

TEST_F(Values, TheLongTextEditorCountsTheCharactersAgainstTheSize)
{
    goTo(0, 0);
    prompter->answer([&](QDialog &) {
        QLabel *count = windows.fmTextInput->findChild<QLabel *>("lLength");
        EXPECT_TRUE(count && !count->isHidden());
        if (!count) return int(QDialog::Rejected);
        EXPECT_EQ(count->text(), "5 of 26 characters");
        windows.fmTextInput->mFieldText->moveCursor(QTextCursor::End);
        QTest::keyClick(windows.fmTextInput->mFieldText, Qt::Key_Return); // a line break counts two
        QTest::keyClicks(windows.fmTextInput->mFieldText, QString(30, u'z'));
        EXPECT_EQ(count->text(), "26 of 26 characters");
        return int(QDialog::Rejected);
    });
    form->dbgZEMEditButtonClick();
    EXPECT_EQ(stored(0, 0), "s:first");
}

// A block with a text a number or truth cell cannot take is refused as a whole, naming
// the first five such cells; nothing changes, not even the cells that could take theirs.
TEST_F(Values, APasteACellCannotTakeIsRefusedAsAWhole)
{
    const QStringList before[] = {record(0), record(1), record(2)};
    goTo(0, 1);
    QApplication::clipboard()->setText("1\tyes\r\nabc\tmaybe\r\n3,5\tno\r\nx\ty\r\n1.2.3\tz\r\n\t\r\nq\tw\r\n");
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(prompter->messages().size(), 1u);
    EXPECT_EQ(prompter->messages().back().text,
              "Nothing was pasted: 7 cells cannot take their values.\n\n"
              "Price, record 2: \"abc\" is not a number\n"
              "Ok, record 2: \"maybe\" is not a truth value\n"
              "Price, record 4: \"x\" is not a number\n"
              "Price, record 5: \"1.2.3\" is not a number\n"
              "Ok, record 5: \"z\" is not a truth value\n"
              "and 2 more.\n\n"
              "A number looks like 3.5 or 3,5; a truth value is true or false (also yes or no, 1 or 0); an empty field "
              "leaves the cell without a value.");
    EXPECT_EQ(table().RecordCount(), 3);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(record(row), before[row]) << row;
    EXPECT_EQ(form->history().stack().count(), 0);

    // One cell, as typed: refused the same way.
    QApplication::clipboard()->setText("abc");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompter->messages().back().text.section(u'\n', 0, 2),
              "Nothing was pasted: 1 cell cannot take its value.\n\nPrice, record 1: \"abc\" is not a number");
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
    EXPECT_EQ(record(0), before[0]);
}

TEST_F(Values, APasteOfLongerTextsAsksFirst)
{
    const QString longer(30, u'L');
    goTo(0, 0);
    QApplication::clipboard()->setText("short\r\n" + longer + "\r\n" + longer + "x\r\n");
    prompter->answer(1); // Cancel
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompter->asked.back().text,
              "2 pasted texts are longer than their columns allow:\n\n"
              "Name, record 2: 30 characters (at most 26)\n"
              "Name, record 3: 31 characters (at most 26)");
    EXPECT_EQ(prompter->asked.back().choices, QStringList({"Cut to 26 characters", "Cancel"}));
    EXPECT_EQ(prompter->asked.back().defaultChoice, 1);
    EXPECT_EQ(stored(0, 0), "s:first");
    EXPECT_EQ(stored(1, 0), "<null>");
    prompter->answer(0); // cut
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(stored(0, 0), "s:short");
    EXPECT_EQ(stored(1, 0), "s:" + longer.left(26));
    EXPECT_EQ(stored(2, 0), "s:" + longer.left(26));

    // One long text pasted into a cell asks too.
    QApplication::clipboard()->setText(longer);
    prompter->answer(1);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompter->asked.back().text, "1 pasted text is longer than its column allows:\n\nName, record 1: 30 characters (at most 26)");
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
}

// Copying records inside the program and pasting them brings back every null, the exact
// bits of every number and every truth value; the texts for other programs are there too.
TEST_F(Values, CopyAndPasteInsideTheProgramKeepNullsAndExactValues)
{
    add({"big", 1.2345678901234567e19, false, -5});
    select(0, 0, 3, 3);
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(kCopiedCellsType));
    EXPECT_TRUE(data->text().startsWith("first\t2.5\ttrue\t7\r\n\t\t\t\r\n\t0.3\tfalse\t\r\n"));
    EXPECT_TRUE(data->hasFormat("text/csv"));

    goTo(3, 0);
    key(Qt::Key_Down); // a new record below the last
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(table().RecordCount(), 8);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(record(row + 4), record(row)) << row;
    EXPECT_EQ(stored(5, 0), "<null>");
    EXPECT_EQ(stored(6, 0), "s:") << "an empty text stays an empty text";

    // Into columns of other kinds a copied value goes as its text would: a number into a
    // text column, a truth value into a number column is refused.
    select(0, 1, 0, 1);
    key(Qt::Key_C, Qt::ControlModifier);
    goTo(7, 0);
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Up);
    EXPECT_EQ(stored(7, 0), "s:2.5");
    select(0, 2, 0, 2);
    key(Qt::Key_C, Qt::ControlModifier);
    goTo(7, 1);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompter->messages().back().text.section(u'\n', 2, 2), "Price, record 8: \"true\" is not a number");

    // Text from another program: an empty field makes a number or truth cell null and a
    // text cell empty.
    QApplication::clipboard()->setText("\t\t\t\r\n");
    goTo(0, 0);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(record(0), (QStringList{"s:", "<null>", "<null>", "<null>"}));

    // Bytes of our type that do not hold a block are not read: the text is pasted.
    auto *odd = new QMimeData;
    odd->setText("plain");
    odd->setData(kCopiedCellsType, QByteArray("zemcells1\x01\x00\x00\x00\x01\x00\x00\x00\x02\x01", 19));
    QApplication::clipboard()->setMimeData(odd);
    goTo(1, 0);
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Up);
    EXPECT_EQ(stored(1, 0), "s:plain");
}

// Delete empties a block: numbers, truth values and whole numbers become null (they used
// to become 0 and false), texts the empty text. Ctrl+0 still makes every cell null.
TEST_F(Values, DeleteOnABlockEmptiesTextsAndNullsTheRest)
{
    select(0, 0, 2, 3);
    key(Qt::Key_Delete);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(stored(row, 0), "s:") << row;
        for (int column = 1; column < 4; ++column) EXPECT_EQ(stored(row, column), "<null>") << row << " " << column;
    }
    EXPECT_EQ(form->history().stack().count(), 1);
    form->history().undo();
    EXPECT_EQ(record(0), (QStringList{"s:first", "n:4004000000000000", "b:true", "i:7"}));
    select(0, 0, 0, 3);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(record(0), (QStringList{"<null>", "<null>", "<null>", "<null>"}));
    // One cell, as typed.
    form->history().undo();
    goTo(0, 1);
    key(Qt::Key_Delete);
    key(Qt::Key_Down);
    EXPECT_EQ(stored(0, 1), "<null>");
}

// A number wider than its column shows rounded to what fits, never cut off behind an
// ellipsis, or "###"; hovering shows the whole number.
TEST_F(Values, WideNumbersShowRoundedOrHashesWithTheWholeNumberOnHover)
{
    table().MoveTo(0);
    table().Edit();
    table().Fields(1).SetAsFloat(1.23456789e19);
    table().Post();
    const QModelIndex index = grid().model()->index(0, 1);
    const auto shown = [&](int width) {
        grid().setColumnWidth(1, width);
        QStyleOptionViewItem option;
        option.initFrom(grid().viewport());
        option.widget = &grid();
        option.font = grid().font();
        option.rect = grid().visualRect(index);
        delegate().initStyleOption(&option, index);
        return option.text;
    };
    EXPECT_EQ(shown(400), "1.23456789E19");
    const QString narrow = shown(50);
    EXPECT_NE(narrow, "1.23456789E19");
    EXPECT_FALSE(narrow.contains(QChar(0x2026)));
    EXPECT_TRUE(narrow.contains(u'E')) << narrow.toStdString();
    const double value = narrow.toDouble();
    EXPECT_NEAR(value, 1.23456789e19, 0.06e19) << narrow.toStdString();
    EXPECT_LE(QFontMetrics(grid().font()).horizontalAdvance(narrow), 50);
    EXPECT_EQ(shown(8), "###");

    grid().setColumnWidth(1, 50);
    QApplication::processEvents();
    const QPoint at = grid().visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, grid().viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid().viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "1.23456789E19");
}

// Clipboard bytes of our type come from any program: a block cut short anywhere, or with
// a byte changed where a kind or a null mark stands, is refused whole rather than read in part.
TEST_F(Values, CopiedCellsCutShortOrChangedAreRefusedWhole)
{
    const CopiedBlock block = copyCells(table(), 0, 0, 2, 3);
    CopiedCellsReader reader;
    ASSERT_TRUE(reader.read(block.cells));
    EXPECT_EQ(reader.rows(), 3);
    EXPECT_EQ(reader.columns(), 4);
    for (qsizetype n = 0; n < block.cells.size(); ++n) EXPECT_FALSE(reader.read(block.cells.left(n))) << n;
    EXPECT_FALSE(reader.read(block.cells + "x"));
    QByteArray badKind = block.cells;
    badKind[9 + 8] = 9; // the first column's kind
    EXPECT_FALSE(reader.read(badKind));
    QByteArray badMark = block.cells;
    badMark[9 + 8 + 4] = 2; // the first cell's null mark
    EXPECT_FALSE(reader.read(badMark));
}
