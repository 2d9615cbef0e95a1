/*
 * Exercises the new-table dialog's field list: the field-count spinner that adds and removes rows,
 * and the kind and size combo boxes that float over the selected cell. The fixture shows the
 * dialog held by the app's windows before each test and hides it afterwards. Its helpers read the
 * data rows as name, kind and size, step the count through the spinner's own buttons, and select a
 * cell by the dialog's row numbering, where row 0 is the header.
 */
#include "appfixture.h"
#include "updown.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

class NewTableDialog : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        d = windows.fmNewTable;
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    }
    void TearDown() override
    {
        d->hide();
        AppFixture::TearDown();
    }
    std::vector<QStringList> rows()
    {
        std::vector<QStringList> out;
        for (const auto &r : d->FieldRows()) out.push_back({r.name, r.kind, r.size});
        return out;
    }
    // Clicks the spin control's child buttons, found by object name, so stepping takes the same
    // path as a mouse click.
    void up() { QTest::mouseClick(d->udFieldCount->findChild<QToolButton *>("upButton"), Qt::LeftButton); }
    void down() { QTest::mouseClick(d->udFieldCount->findChild<QToolButton *>("downButton"), Qt::LeftButton); }
    // Takes the dialog's row numbering, where row 0 is the header (Cell(1, 0) reads "Data type"),
    // and subtracts one to get the table widget's row.
    void select(int column, int row) { d->sgFields->setCurrentCell(row - 1, column); }
    void choose(QComboBox *box, const QString &text)
    {
        // Qt emits activated only for user choices, not for setCurrentIndex, so it is emitted here
        // to run the dialog's reaction the way a user pick would.
        box->setCurrentIndex(box->findText(text));
        emit box->activated(box->currentIndex());
    }
    TfmNewTable *d = nullptr;
};

} // namespace

TEST_F(NewTableDialog, CountSteppingAppendsAndResetsTheLastRow)
{
    EXPECT_EQ(d->leFieldCount->text(), "1");
    EXPECT_TRUE(d->leFieldCount->isReadOnly());
    EXPECT_EQ(rows(), (std::vector<QStringList>{{"Field1", "String", "32"}}));
    EXPECT_FALSE(d->cbTypes->isVisible());
    EXPECT_FALSE(d->cbSize->isVisible());
    EXPECT_EQ(d->Cell(1, 0), "Data type");

    down(); // nothing below 1
    EXPECT_EQ(d->leFieldCount->text(), "1");
    up();
    up();
    EXPECT_EQ(rows(), (std::vector<QStringList>{{"Field1", "String", "32"}, {"Field2", "String", "32"}, {"Field3", "String", "32"}}));
    d->SetCell(0, 2, "abc");
    d->SetCell(1, 2, "Number");
    // Stepping down from 3 drops the last row and resets the one that becomes last, so the "abc"
    // and Number edits on row 2 are gone. RowCount 3 is the header plus two fields.
    down();
    EXPECT_EQ(rows().back(), (QStringList{"Field2", "String", "32"}));
    EXPECT_EQ(d->RowCount(), 3);

    // The arrow keys step too while the count box has the focus.
    d->leFieldCount->setFocus();
    QTest::keyClick(d->leFieldCount, Qt::Key_Up);
    EXPECT_EQ(d->leFieldCount->text(), "3");
    QTest::keyClick(d->leFieldCount, Qt::Key_Down);
    EXPECT_EQ(d->leFieldCount->text(), "2");

    // setPosition jumps straight to 1000 and fills the rows up to Field1000, 1001 rows with the
    // header. The up click that follows leaves the count at 1000, so it goes no higher.
    d->udFieldCount->setPosition(1000);
    EXPECT_EQ(d->leFieldCount->text(), "1000");
    EXPECT_EQ(d->RowCount(), 1001);
    EXPECT_EQ(rows().back(), (QStringList{"Field1000", "String", "32"}));
    up();
    EXPECT_EQ(d->leFieldCount->text(), "1000");
}

TEST_F(NewTableDialog, KindAndSizeBoxesFollowTheSelectedCell)
{
    up();
    select(1, 2);
    EXPECT_TRUE(d->cbTypes->isVisible());
    EXPECT_EQ(d->cbTypes->currentText(), "String");
    const QRect cell = d->sgFields->visualRect(d->sgFields->model()->index(1, 1));
    // The box sits at the cell's top-left, mapped from viewport to dialog coordinates, and takes
    // the cell's width.
    EXPECT_EQ(d->cbTypes->pos(), d->sgFields->viewport()->mapTo(d, cell.topLeft()));
    EXPECT_EQ(d->cbTypes->width(), cell.width());

    choose(d->cbTypes, "Number");
    EXPECT_EQ(rows()[1], (QStringList{"Field2", "Number", "-----"}));
    select(2, 2); // a Number row's size: no box, no typing
    EXPECT_FALSE(d->cbSize->isVisible());
    EXPECT_FALSE(d->CellEditing());
    EXPECT_EQ(d->Cell(2, 2), "-----");

    select(1, 2);
    choose(d->cbTypes, "String");
    // Switching back to String fills the size cell with the default 32.
    EXPECT_EQ(d->Cell(2, 2), "32");
    select(2, 2);
    EXPECT_TRUE(d->cbSize->isVisible());
    EXPECT_TRUE(d->CellEditing());
    choose(d->cbSize, "128");
    EXPECT_EQ(d->Cell(2, 2), "128");
    // Selecting the size cell hides the kind box, so only one box floats at a time.
    EXPECT_FALSE(d->cbTypes->isVisible());

    // A String row whose size reads "-----" gets 32; a typed size selects no item.
    d->SetCell(2, 1, "-----");
    select(2, 1);
    EXPECT_EQ(d->Cell(2, 1), "32");
    EXPECT_EQ(d->cbSize->currentText(), "32");
    d->SetCell(2, 2, "100");
    select(0, 1);
    // Moving to another cell hides the size box, so selecting the cell again reads it afresh.
    EXPECT_FALSE(d->cbSize->isVisible());
    select(2, 2);
    EXPECT_EQ(d->cbSize->currentIndex(), -1);
    EXPECT_EQ(d->Cell(2, 2), "100");

    // A kind typed into the cell stays; the box shows the first item for it.
    d->SetCell(1, 1, "Integer");
    select(1, 1);
    EXPECT_EQ(d->cbTypes->currentText(), "String");
    EXPECT_EQ(d->Cell(1, 1), "Integer");
}

TEST_F(NewTableDialog, KeepsItsRowsAfterCancel)
{
    up();
    d->SetCell(0, 2, "Kept");
    d->hide();
    // The handler receives the dialog when actNew shows it, checks that it still carries the row
    // edited before it was hidden, and returns Rejected to cancel the new table.
    prompter->answer([](QDialog &dialog) {
        auto &newTable = static_cast<TfmNewTable &>(dialog);
        EXPECT_EQ(newTable.Cell(0, 2), "Kept");
        return int(QDialog::Rejected);
    });
    form->actNew->trigger();
    // No table was built, and the dialog's rows survive the cancel.
    EXPECT_EQ(grid().FieldCount(), 0);
    EXPECT_EQ(d->Cell(0, 2), "Kept");
}

// The kind box floats over its cell: when stepping the count down and up resets the row
// under it, the box shows that row's new kind, not the one chosen before.
TEST_F(NewTableDialog, TheKindBoxShowsTheCellUnderIt)
{
    // Reads the text of the cell found under the centre of the kind box, with that point mapped
    // into the viewport.
    const auto cellUnderBox = [&] {
        const QPoint at = d->sgFields->viewport()->mapFrom(d, d->cbTypes->geometry().center());
        return d->sgFields->indexAt(at).data().toString();
    };
    up();
    select(1, 2);
    choose(d->cbTypes, "Number");
    ASSERT_TRUE(d->cbTypes->isVisible());
    // Stepping down removes row 2, which may hide the box; stepping up brings row 2 back with
    // defaults. Whenever the box is visible, its text must match the cell beneath it.
    for (const bool stepUp : {false, true}) {
        if (stepUp) up();
        else down();
        if (d->cbTypes->isVisible()) {
            EXPECT_EQ(d->cbTypes->currentText(), cellUnderBox());
        }
    }
    EXPECT_EQ(rows()[1], (QStringList{"Field2", "String", "32"}));

    select(1, 2);
    choose(d->cbTypes, "Boolean");
    d->SetCell(1, 2, "String"); // a cell rewritten under the shown box
    EXPECT_EQ(d->cbTypes->currentText(), "String");
}
