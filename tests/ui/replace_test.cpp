/*
 * UI tests for the find bar's replace. The fixture builds a table of four records in a set order
 * and clears the history, so each test counts only its own undo steps. It then opens the bar from
 * the grid with Ctrl+H. Each test fills the bar through search(), clicks Replace or Replace All,
 * and checks the cells through column(), the bar's note, the prompter's messages and the history
 * count.
 */
#include "appfixture.h"

#include "findbar.h"
#include "gridcommands.h"
#include "gridfilter.h"
#include "recordfilter.h"
#include "recordhistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

class Replace : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        newTable({{"Name", "String", "20"}, {"Price", "Number", "-----"}});
        // The expected lists in every test depend on this record order: café 2.5, Café au lait 3,
        // tea 2.5, café 1.
        for (const auto &[name, price] : std::vector<std::pair<const char *, double>>{
                 {"café", 2.5}, {"Café au lait", 3}, {"tea", 2.5}, {"café", 1}}) {
            table().Append();
            table().Fields(0).SetAsString(QString::fromUtf8(name));
            table().Fields(1).SetAsFloat(price);
            table().Post();
        }
        // Without this clear, the four appends would sit on the stack and break each history count
        // the tests check.
        form->history().stack().clear();
        grid().setFocus();
        grid().setCurrentIndex(grid().model()->index(0, 0));
        // Ctrl+H goes to the grid, so focus and the current cell must be set first; the bar then
        // opens with its replacement line.
        QTest::keyClick(&grid(), Qt::Key_H, Qt::ControlModifier);
    }
    FindBar &bar() { return *grid().commands()->findBar(); }
    // Cells are read through the grid's model, so the list follows the order and filter the view
    // shows, not the table's storage.
    QStringList column(int c)
    {
        QStringList out;
        for (int row = 0; row < grid().model()->rowCount(); ++row) out << cellText(row, c);
        return out;
    }
    void search(const QString &text, const QString &replacement, FindBar::Scope scope, bool regex = false)
    {
        bar().edFind->setText(text);
        bar().edReplace->setText(replacement);
        // The scope is cast straight to a combo index, so the enum's order must match the combo's
        // items, which the first test checks by text.
        bar().cbFindScope->setCurrentIndex(static_cast<int>(scope));
        bar().cbRegex->setChecked(regex);
    }
};

} // namespace

TEST_F(Replace, CtrlHOpensTheReplacementLineAndReplaceAllIsOneStep)
{
    ASSERT_TRUE(bar().isVisible());
    EXPECT_TRUE(bar().edReplace->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar().edFind);
    EXPECT_EQ(bar().cbFindScope->itemText(0), "Whole table");
    EXPECT_EQ(bar().cbFindScope->itemText(1), "Selection");
    EXPECT_EQ(bar().cbFindScope->itemText(2), "This column");
    search(QString::fromUtf8("café"), QString::fromUtf8("Café"), FindBar::Scope::ThisColumn);
    bar().btReplaceAll->click();
    EXPECT_EQ(bar().lFindNote->text(), "Replaced 2 values in 2 records"); // "Café au lait" stays as it was
    EXPECT_EQ(column(0), (QStringList{"Café", "Café au lait", "tea", "Café"}));
    // Replace All over two records makes one history step, so a single Ctrl+Z undoes both.
    EXPECT_EQ(form->history().stack().count(), 1);
    QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(column(0), (QStringList{"café", "Café au lait", "tea", "café"}));
    QTest::keyClick(&grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(column(0), (QStringList{"Café", "Café au lait", "tea", "Café"}));
    // Ctrl+F shows the find line alone.
    QTest::keyClick(&grid(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(bar().edReplace->isVisible());
}

TEST_F(Replace, ValuesANumberCellCannotTakeChangeNothingAndAreNamed)
{
    search("2.5", "x", FindBar::Scope::WholeTable);
    prompter->answer(QMessageBox::Ok);
    bar().btReplaceAll->click();
    // Two Price cells cannot take "x", so nothing changes at all, and one message names each cell
    // it refused.
    ASSERT_EQ(prompter->messages().size(), 1u);
    EXPECT_EQ(prompter->messages().back().text, "Nothing was replaced: 2 cells cannot take their new values.\n"
                                                "record 1, Price: \"x\" is not a number\n"
                                                "record 3, Price: \"x\" is not a number");
    EXPECT_EQ(column(1), (QStringList{"2.5", "3", "2.5", "1"}));
    // A refused replace leaves no history step.
    EXPECT_EQ(form->history().stack().count(), 0);
    // One that it can take.
    search("2.5", "7", FindBar::Scope::WholeTable);
    bar().btReplaceAll->click();
    EXPECT_EQ(column(1), (QStringList{"7", "3", "7", "1"}));
}

TEST_F(Replace, CountsFindsAndReplacesOneAtATimeWithinASelection)
{
    grid().selectionModel()->select(QItemSelection(grid().model()->index(1, 0), grid().model()->index(3, 0)),
                                    QItemSelectionModel::ClearAndSelect);
    search("caf", "KAF", FindBar::Scope::Selection);
    QTest::keyClick(bar().edFind, Qt::Key_Return);
    // Return in the find line searches only the selected rows 1 to 3, starting from the current
    // cell.
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(1, 0));
    EXPECT_EQ(bar().lFindNote->text(), "1 of 2 matches");
    QTest::keyClick(bar().edFind, Qt::Key_Return);
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(3, 0));
    EXPECT_EQ(bar().lFindNote->text(), "2 of 2 matches");
    // After row 3 is replaced, the search wraps to row 1, and the count drops to the one match
    // that is left.
    bar().btReplace->click(); // replaces row 3 and goes on to the next: row 1
    EXPECT_EQ(column(0), (QStringList{"café", "Café au lait", "tea", "KAFé"}));
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(1, 0));
    EXPECT_EQ(bar().lFindNote->text(), "1 of 1 match");
    // The selection searched stays selected.
    EXPECT_TRUE(grid().selectionModel()->isSelected(grid().model()->index(2, 0)));
    EXPECT_FALSE(grid().selectionModel()->isSelected(grid().model()->index(0, 0)));
    bar().btReplaceAll->click();
    EXPECT_EQ(column(0), (QStringList{"café", "KAFé au lait", "tea", "KAFé"}));
    // Two steps: one for the single Replace and one for Replace All.
    EXPECT_EQ(form->history().stack().count(), 2);
}

TEST_F(Replace, RegularExpressionsTakeCapturesAndABadOneIsSaid)
{
    // The replacement "\2 & \1" swaps the two captures, and the "&" stays as text: "Café au lait"
    // becomes "lait & Café".
    search("(\\w+) au (\\w+)", "\\2 & \\1", FindBar::Scope::WholeTable, true);
    bar().btReplaceAll->click();
    EXPECT_EQ(column(0), (QStringList{"café", "lait & Café", "tea", "café"}));
    search("(unclosed", "x", FindBar::Scope::WholeTable, true);
    bar().btReplaceAll->click();
    EXPECT_TRUE(bar().lFindNote->text().startsWith("Not a valid regular expression")) << bar().lFindNote->text().toStdString();
    // The bad pattern adds no step, so the count stays at the one step from the first replace.
    EXPECT_EQ(form->history().stack().count(), 1);
}

TEST_F(Replace, ActsOnTheRowsTheViewShows)
{
    // A descending index on Price orders the view as 3, 2.5, 2.5, 1. Rows 0 and 1 are then "Café
    // au lait" and the first "café".
    table().AddIndex("ByPrice", "Price", IndexOption::ixDescending);
    table().SetIndexName("ByPrice");
    grid().setCurrentIndex(grid().model()->index(0, 0)); // Café au lait, 3
    grid().selectionModel()->select(QItemSelection(grid().model()->index(0, 0), grid().model()->index(1, 0)),
                                    QItemSelectionModel::ClearAndSelect);
    search("a", "A", FindBar::Scope::Selection);
    bar().btReplaceAll->click();
    // Shown first were "Café au lait" (3) and "café" (2.5), the first record.
    EXPECT_EQ(bar().lFindNote->text(), "Replaced 2 values in 2 records");
    // Dropping the index brings back record order, so column() can be compared by record.
    table().SetIndexName(QString());
    EXPECT_EQ(column(0), (QStringList{"cAfé", "CAfé Au lAit", "tea", "café"}));
}

TEST_F(Replace, UnderAFilterActsOnTheShownRecordsOnly)
{
    FilterSpec spec;
    spec.conditions.push_back({"Price", FilterOperator::NumberEqual, "2.5", {}});
    // Only the 2.5 records (rows 0 and 2) stay shown, and the whole-table scope covers just those.
    ASSERT_TRUE(grid().filter()->apply(spec)); // "café" and "tea"
    search("a", "A", FindBar::Scope::WholeTable);
    bar().btReplaceAll->click();
    EXPECT_EQ(bar().lFindNote->text(), "Replaced 2 values in 2 records");
    grid().filter()->clear();
    EXPECT_EQ(column(0), (QStringList{"cAfé", "Café au lait", "teA", "café"}));
    // One undo restores both records, even though the filter has since been cleared.
    QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(column(0), (QStringList{"café", "Café au lait", "tea", "café"}));
}
