/*
 * Drives the grid's filter through its bar, the quick-filter actions and the keys. It checks which
 * records remain, the counts and marks shown, and what saving, exporting, deleting, undoing and
 * cancelling do to a filtered table. The Filtering fixture builds five records with a name and a
 * price, one of them with a null name, and puts the cursor on the first cell. filterBy opens the
 * bar only when it is hidden, fills its first row and applies it with Return, just as a user would
 * type it.
 */
#include "appfixture.h"

#include "csvexportdialog.h"
#include "filterbar.h"
#include "gotorecord.h"
#include "gridfilter.h"
#include "recordhistory.h"
#include "recordposition.h"
#include "tablefilereader.h"
#include "taskprogress.h"

#include "gridcommands.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

using namespace zem;
using namespace zem::test;

namespace {

class Filtering : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        newTable({{"Name", "String", "20"}, {"Price", "Number", "-----"}});
        // The first and third names differ in the case of their first letter, so case folding can
        // be tested, and two prices of 100 let one value match two records.
        const std::vector<std::pair<Cell, Cell>> records{
            {QStringLiteral("Z\u00fcrich"), "3.5"}, {"Berlin", "50"}, {QStringLiteral("z\u00fcrich Nord"), "100"}, {"Wien", "100"}, {std::nullopt, "7"}};
        for (const auto &[name, price] : records) appendRecord(table(), {name, price});
        table().First();
        grid().setFocus();
        grid().setCurrentIndex(grid().model()->index(0, 0));
    }
    GridFilter &filter() { return *grid().filter(); }
    FilterBar &bar() { return *filter().bar(); }
    // Fills the bar's first row and applies it with Enter, as typed.
    void filterBy(const QString &column, FilterOperator op, const QString &value)
    {
        // The shortcut is sent only while the bar is hidden, so repeated calls reuse the open bar.
        if (!bar().isVisible()) QTest::keyClick(&grid(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        const FilterBar::Row &row = bar().row(0);
        // findText picks the column by its visible name, and findData picks the operator by its
        // enum value stored as item data.
        row.column->setCurrentIndex(row.column->findText(column));
        row.op->setCurrentIndex(row.op->findData(static_cast<int>(op)));
        row.value->setText(value);
        QTest::keyClick(row.value, Qt::Key_Return);
    }
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < grid().model()->rowCount(); ++r) out << cellText(r, 0);
        return out;
    }
    // A non-null decoration on the horizontal header is the filter mark on that column.
    bool headerMarked(int column) { return !grid().model()->headerData(column, Qt::Horizontal, Qt::DecorationRole).isNull(); }
};

} // namespace

TEST_F(Filtering, TheBarFiltersCountsAndMarksAndTheKeysFindTheirWay)
{
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(form->lRecordPosition->text(), "Record 1 of 5");
    grid().setCurrentIndex(grid().model()->index(0, 1));
    QTest::keyClick(&grid(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(bar().row(0).column->currentText(), "Price"); // the current cell's column first
    EXPECT_EQ(QApplication::focusWidget(), bar().row(0).value);
    // The value is written in capitals, including the accented letter, while the records spell it
    // in mixed case and in lower case. Both still match, so Contains folds case beyond ASCII.
    filterBy("Name", FilterOperator::Contains, QStringLiteral("Z\u00dcR"));
    EXPECT_TRUE(bar().isVisible());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Z\u00fcrich"), QStringLiteral("z\u00fcrich Nord")}));
    // The count reads as the number shown out of the total.
    EXPECT_EQ(bar().lFilterCount->text(), "2 of 5 records");
    EXPECT_TRUE(headerMarked(0));
    EXPECT_FALSE(headerMarked(1));
    // Applying a filter leaves no message in the status line.
    EXPECT_TRUE(form->StatusLine->currentMessage().isEmpty());

    // A second condition under "any of"; the bar keeps what it applied.
    QTest::mouseClick(bar().btFilterAdd, Qt::LeftButton);
    const FilterBar::Row &price = bar().row(1);
    price.column->setCurrentIndex(1);
    price.op->setCurrentIndex(price.op->findData(static_cast<int>(FilterOperator::GreaterOrEqual)));
    price.value->setText("100");
    // Join index 1 is any of: a record passes on either condition. The first record matches by
    // name only, the third by both and Wien by price only, while Berlin (50) and the null name (7)
    // fail both, which gives 3.
    bar().cbFilterJoin->setCurrentIndex(1);
    QTest::mouseClick(bar().btFilterApply, Qt::LeftButton);
    EXPECT_EQ(table().RecordCount(), 3);
    EXPECT_TRUE(headerMarked(1));

    // Ctrl+End and Ctrl+Home go to the last and first record; Ctrl+G to a numbered one.
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
    // RecNo counts from 0 within the filtered view, so the last of three is 2, shown as Record 3
    // of 3.
    EXPECT_EQ(table().RecNo(), 2);
    EXPECT_EQ(form->lRecordPosition->text(), "Record 3 of 3");
    QTest::keyClick(&grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(table().RecNo(), 0);
    prompter->answer([](QDialog &d) {
        auto &dialog = static_cast<GoToRecordDialog &>(d);
        dialog.edRecordNumber->setText("4"); // past the view: Go stays off
        // number() gives 0 for a value out of range.
        EXPECT_EQ(dialog.number(), 0);
        // The typed number counts from 1, so 2 leads to RecNo 1.
        dialog.edRecordNumber->setText("2");
        return int(QDialog::Accepted);
    });
    QTest::keyClick(&grid(), Qt::Key_G, Qt::ControlModifier);
    // The dialog that was asked for is recorded by its object name.
    EXPECT_EQ(prompter->asked.back().objectName, "GoToRecord");
    EXPECT_EQ(table().RecNo(), 1);
    EXPECT_EQ(grid().currentIndex().row(), 1);

    // Esc closes the bar; the filter stays until cleared.
    QTest::keyClick(bar().row(0).value, Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(table().RecordCount(), 3);
    // Filtered RecNo 1 was the third record overall, so once the filter is gone it is counted
    // among all five.
    filter().actClearFilter->trigger();
    EXPECT_EQ(table().RecordCount(), 5);
    EXPECT_FALSE(headerMarked(0));
    EXPECT_EQ(form->lRecordPosition->text(), "Record 3 of 5"); // still on the record it was on
}

TEST_F(Filtering, EditedRecordsStayMarkedSaveWritesEveryRecordExportTheShownOnes)
{
    // Price >= 50 keeps Berlin, the third record and Wien.
    filterBy("Price", FilterOperator::GreaterOrEqual, "50");
    EXPECT_EQ(names(), (QStringList{"Berlin", QStringLiteral("z\u00fcrich Nord"), "Wien"}));
    typeIntoCell(0, 1, "1");
    QTest::keyClick(&grid(), Qt::Key_Down); // leaving the row posts it
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
    EXPECT_EQ(table().RecNo(), 1);
    // Berlin's new price of 1 fails the filter, yet the record is still shown: an edited record
    // stays in the view.
    EXPECT_EQ(table().RecordCount(), 3);
    // The edited row's vertical header shows the mark, and the unedited row 1 does not.
    EXPECT_EQ(grid().model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("\u2260"));
    EXPECT_TRUE(grid().model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString() != QStringLiteral("\u2260"));

    // Sorting keeps the filter; the edit goes back with undo.
    form->cbSort->setCurrentIndex(1);
    emit form->cbSort->activated(1);
    // The sort by Name reorders only the three records shown.
    EXPECT_EQ(names(), (QStringList{"Berlin", "Wien", QStringLiteral("z\u00fcrich Nord")}));
    // Undo takes the price back to 50 and leaves the table on that record.
    grid().commands()->undoAction->trigger();
    EXPECT_EQ(table().FieldByName("Price").AsFloat(), 50);

    const QString saved = dir.filePath("all.zem");
    prompter->answer(saved);
    form->actSaveAs->trigger();
    MemTable reread;
    // Reading the file back gives all five records, including the ones the filter hides.
    ASSERT_TRUE(TableFileReader(saved, TextEncoding::Utf8, reread));
    EXPECT_EQ(reread.RecordCount(), 5);

    const QString csv = dir.filePath("shown.csv");
    prompter->answer([this](QDialog &d) {
        auto &dialog = static_cast<TfmCSVExport &>(d);
        // The filtered-only box is shown only while a filter is on, and it starts unchecked.
        EXPECT_FALSE(dialog.cbFilteredOnly->isHidden());
        EXPECT_FALSE(dialog.cbFilteredOnly->isChecked());
        dialog.cbFilteredOnly->setChecked(true);
        return int(QDialog::Accepted);
    });
    prompter->answer(csv);
    form->actCSVExport->trigger();
    EXPECT_EQ(readFile(csv).count('\n'), 4); // the names and three records

    // Without a filter the box is hidden, and the export holds the header line and all five
    // records, which makes six newlines.
    filter().clear();
    prompter->answer([](QDialog &d) {
        EXPECT_TRUE(static_cast<TfmCSVExport &>(d).cbFilteredOnly->isHidden());
        return int(QDialog::Accepted);
    });
    prompter->answer(csv);
    form->actCSVExport->trigger();
    EXPECT_EQ(readFile(csv).count('\n'), 6);
}

TEST_F(Filtering, QuickFiltersAndDeletingTheShownRecords)
{
    grid().setCurrentIndex(grid().model()->index(3, 1)); // Wien, 100
    // Filter by value on a Price cell of 100 keeps both records priced 100.
    filter().actFilterByValue->trigger();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("z\u00fcrich Nord"), "Wien"}));
    grid().setCurrentIndex(grid().model()->index(0, 0));
    filter().actFilterExcludeValue->trigger(); // a second condition, under all of
    EXPECT_EQ(names(), (QStringList{"Wien"}));
    // Two conditions are stored, one from each quick filter.
    EXPECT_EQ(filter().filter()->spec().conditions.size(), 2u);
    filter().actClearFilter->trigger();

    // A block of two rows filters by the values of its first column.
    grid().selectionModel()->select(QItemSelection(grid().model()->index(0, 0), grid().model()->index(1, 1)), QItemSelectionModel::ClearAndSelect);
    // Rows 0 and 1 are the first two records in unfiltered order, and their names become the
    // values kept.
    filter().actFilterByValue->trigger();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Z\u00fcrich"), "Berlin"}));

    // Deleting every shown record deletes those only, and undo brings them back.
    grid().selectionModel()->select(QItemSelection(grid().model()->index(0, 0), grid().model()->index(1, 0)), QItemSelectionModel::ClearAndSelect);
    prompter->answer(QMessageBox::Ok);
    // The selection covers both shown rows, so both are deleted after a single Ok while the three
    // hidden records remain.
    grid().deleteRecord();
    EXPECT_EQ(table().RecordCount(), 0);
    EXPECT_EQ(table().TotalRecordCount(), 3);
    EXPECT_EQ(form->lRecordPosition->text(), "No record passes the filter");
    // A single undo restores both records.
    grid().commands()->undoAction->trigger();
    EXPECT_EQ(table().RecordCount(), 2);
    EXPECT_EQ(table().TotalRecordCount(), 5);
}

TEST_F(Filtering, ACancelledFilterLeavesTheViewAsItWas)
{
    // Price < 60 keeps 3.5, 50 and 7, which is three records.
    filterBy("Price", FilterOperator::Less, "60");
    ASSERT_EQ(table().RecordCount(), 3);
    // Any progress task named FilterProgress reports itself cancelled, so the second filter stops
    // before it is applied.
    TaskProgress::setCancelForTesting([](const QString &name) { return name == QLatin1String("FilterProgress"); });
    filterBy("Price", FilterOperator::Greater, "60");
    // Resetting the hook keeps later filters from being cancelled.
    TaskProgress::setCancelForTesting({});
    EXPECT_EQ(table().RecordCount(), 3);
    // The stored condition is still the first one, and a cancel shows no message.
    EXPECT_EQ(filter().filter()->spec().conditions.front().op, FilterOperator::Less);
    EXPECT_TRUE(prompter->messages().empty());
}

TEST_F(Filtering, AConditionThatCannotBeReadIsRefusedAndChangesNothing)
{
    // An unbalanced parenthesis cannot be compiled as a regular expression.
    filterBy("Name", FilterOperator::Matches, "(");
    EXPECT_TRUE(prompter->messages().back().text.contains("is not a regular expression")) << prompter->messages().back().text.toStdString();
    filterBy("Price", FilterOperator::Less, "abc");
    EXPECT_TRUE(prompter->messages().back().text.contains("\"abc\" is not a number"));
    // Neither refused condition reached the table, and the count reads 5 records without the
    // shown-of-total form.
    EXPECT_FALSE(table().Filtered());
    EXPECT_EQ(bar().lFilterCount->text(), "5 records");
}

// A window too narrow for the whole sentence shows the numbers alone, the sentence in the
// tooltip: a large table's counts are never cut off.
TEST_F(Filtering, ANarrowPlaceKeepsTheRecordCountsWhole)
{
    QLabel &position = *form->lRecordPosition;
    ASSERT_TRUE(position.isVisible());
    // The label is just wide enough for the short form, so it switches to shown / total and moves
    // the sentence to its tooltip.
    position.resize(position.fontMetrics().horizontalAdvance(QStringLiteral("1 / 5")) + 10, position.height());
    EXPECT_EQ(position.text(), "1 / 5");
    EXPECT_EQ(position.toolTip(), "Record 1 of 5");
    // Now it is too narrow for the short form, so it drops the total as well.
    position.resize(position.fontMetrics().horizontalAdvance(QStringLiteral("1")) + 4, position.height());
    EXPECT_EQ(position.text(), "1") << "narrower still: the record's number alone";
    EXPECT_EQ(position.toolTip(), "Record 1 of 5");
    // With room for the whole sentence, the tooltip is cleared.
    position.resize(400, position.height());
    EXPECT_EQ(position.text(), "Record 1 of 5");
    EXPECT_TRUE(position.toolTip().isEmpty());
}
