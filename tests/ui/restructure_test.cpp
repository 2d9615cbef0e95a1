#include "appfixture.h"
#include "edittabledialog.h"
#include "taskprogress.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

class Restructuring : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        dialog = windows.fmEditTable;
        newTable({{"Name", "String", "20"}, {"Price", "Number", "-----"}, {"Paid", "Boolean", "-----"}});
        for (const auto &[name, price] : std::vector<std::pair<const char *, const char *>>{{"b", "2.5"}, {"a", "1E20"}, {"c", ""}}) {
            table().Append();
            table().Fields(0).SetAsString(name);
            if (*price) table().Fields(1).SetAsString(price);
            table().Post();
        }
    }
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << dialog->Cell(c, r);
        return cells;
    }
    // Runs the command; the script edits the dialog and says OK or Cancel.
    void restructure(std::function<void()> edit, int result = QDialog::Accepted)
    {
        prompter->answer([edit, result](QDialog &) {
            edit();
            return result;
        });
        form->actChangeTableStructure->trigger();
        watchModel();
    }
    void selectCell(int column, int row) { dialog->sgFields->setCurrentCell(row - 1, column); }
    TfmEditTable *dialog = nullptr;
};

} // namespace

TEST_F(Restructuring, TheDialogShowsTheColumnsAndTiesKindAndSize)
{
    restructure([&] {
        EXPECT_EQ(dialog->RowCount(), 4);
        EXPECT_EQ(row(0), QStringList({"Old field name", "New field name", "Data type", "Size"}));
        EXPECT_EQ(row(1), QStringList({"Name", "Name", "String", "20"}));
        EXPECT_EQ(row(2), QStringList({"Price", "Price", "Number", "-----"}));
        EXPECT_EQ(row(3), QStringList({"Paid", "Paid", "Boolean", "-----"}));
        EXPECT_EQ(dialog->sgFields->currentColumn(), 1);
        EXPECT_FALSE(dialog->cbTypes->isVisibleTo(dialog));

        // Number for the String row: size "-----"; String again: 32, not 20.
        selectCell(2, 1);
        EXPECT_TRUE(dialog->cbTypes->isVisibleTo(dialog));
        dialog->cbTypes->setCurrentIndex(1);
        emit dialog->cbTypes->activated(1);
        EXPECT_EQ(row(1), QStringList({"Name", "Name", "Number", "-----"}));
        dialog->cbTypes->setCurrentIndex(0);
        emit dialog->cbTypes->activated(0);
        EXPECT_EQ(dialog->Cell(3, 1), "32");
        // A size not in the list: no entry selected, the cell keeps it.
        dialog->SetCell(3, 1, "20");
        selectCell(3, 1);
        EXPECT_TRUE(dialog->cbSize->isVisibleTo(dialog));
        EXPECT_EQ(dialog->cbSize->currentIndex(), -1);
        EXPECT_EQ(dialog->Cell(3, 1), "20");
        // The size cell of a Number row reads "-----" and takes no typing.
        selectCell(3, 2);
        EXPECT_FALSE(dialog->cbSize->isVisibleTo(dialog));
        EXPECT_FALSE(dialog->CellEditing());
        // The old names are a fixed column.
        selectCell(0, 2);
        EXPECT_EQ(dialog->sgFields->currentColumn(), 1);
        EXPECT_FALSE(dialog->sgFields->item(1, 0)->flags() & Qt::ItemIsEditable);
    }, QDialog::Rejected);
}

TEST_F(Restructuring, RowButtonsMoveInsertAndDeleteRows)
{
    restructure([&] {
        selectCell(1, 2);
        QTest::mouseClick(dialog->sbRowInsert, Qt::LeftButton);
        EXPECT_EQ(dialog->RowCount(), 5);
        EXPECT_EQ(row(2), QStringList({"", "Feld4", "String", "32"}));
        EXPECT_EQ(row(3), QStringList({"Price", "Price", "Number", "-----"}));
        EXPECT_EQ(dialog->CurrentRow(), 2);
        QTest::mouseClick(dialog->sbRowUp, Qt::LeftButton);
        EXPECT_EQ(row(1), QStringList({"", "Feld4", "String", "32"}));
        EXPECT_EQ(dialog->CurrentRow(), 1);
        QTest::mouseClick(dialog->sbRowUp, Qt::LeftButton); // on row 1: nothing
        EXPECT_EQ(dialog->CurrentRow(), 1);
        selectCell(1, 4);
        QTest::mouseClick(dialog->sbRowDown, Qt::LeftButton); // on the last row: nothing
        EXPECT_EQ(row(4), QStringList({"Paid", "Paid", "Boolean", "-----"}));
        QTest::mouseClick(dialog->sbRowDelete, Qt::LeftButton);
        EXPECT_EQ(dialog->RowCount(), 4);
        EXPECT_EQ(dialog->CurrentRow(), 3);
        for (int i = 0; i < 5; ++i) QTest::mouseClick(dialog->sbRowDelete, Qt::LeftButton);
        EXPECT_EQ(dialog->RowCount(), 2); // the last row stays
    }, QDialog::Rejected);
    // Shown again after a cancel: the table's columns, not the cancelled edits.
    restructure([&] {
        EXPECT_EQ(dialog->RowCount(), 4);
        EXPECT_EQ(row(1), QStringList({"Name", "Name", "String", "20"}));
    }, QDialog::Rejected);
    EXPECT_EQ(form->document().CurrentTable(), windows.dm1->cdsZEM1);
}

TEST_F(Restructuring, OkRebuildsIntoTheOtherTableInTheShownOrder)
{
    form->cbSort->setCurrentIndex(1);
    emit form->cbSort->activated(1); // by Name: a, b, c
    typeIntoCell(0, 1, "7");          // an edit still open when the command starts
    restructure([&] {
        EXPECT_EQ(table().State(), DataSetState::dsBrowse);
        dialog->SetCell(1, 1, "Title");      // rename
        selectCell(2, 2);
        dialog->cbTypes->setCurrentIndex(0); // Price becomes String
        emit dialog->cbTypes->activated(0);
        selectCell(1, 3);
        QTest::mouseClick(dialog->sbRowDelete, Qt::LeftButton); // drop Paid
    });
    EXPECT_EQ(form->document().CurrentTable(), windows.dm1->cdsZEM2);
    EXPECT_EQ(windows.dm1->dsZEM->DataSet(), windows.dm1->cdsZEM2);
    EXPECT_EQ(grid().FieldCount(), 2);
    EXPECT_EQ(grid().model()->headerData(0, Qt::Horizontal).toString(), "Title");
    EXPECT_EQ(QStringList({cellText(0, 0), cellText(1, 0), cellText(2, 0)}), QStringList({"a", "b", "c"}));
    EXPECT_EQ(QStringList({cellText(0, 1), cellText(1, 1), cellText(2, 1)}), QStringList({"7", "2.5", ""}));
    EXPECT_TRUE(table().IndexName().isEmpty());
    EXPECT_EQ(form->cbSort->currentIndex(), 0);
    EXPECT_EQ(form->cbSort->count(), 3);
    EXPECT_TRUE(grid().hasEllipsis(1)); // Price is text now
    EXPECT_EQ(form->windowTitle(), "ZEM Editor 1.5.1");
    EXPECT_TRUE(table().Fields(1).IsNull() == false);
    typeIntoCell(0, 1, "x"); // the grid edits the new table
    EXPECT_EQ(table().Fields(1).AsString(), "x");

    // The next one goes back into the first table.
    restructure([] {});
    EXPECT_EQ(form->document().CurrentTable(), windows.dm1->cdsZEM1);
    EXPECT_EQ(cellText(0, 1), "x");
}

TEST_F(Restructuring, ARefusedColumnListLeavesTheDocumentShown)
{
    form->cbSort->setCurrentIndex(2);
    emit form->cbSort->activated(2); // by Price
    // The refused list comes back in the dialog as it was left; Cancel then ends the command.
    QStringList shownAgain;
    prompter->answer([&](QDialog &) {
        dialog->SetCell(1, 2, "name"); // equal to Name ignoring case
        return int(QDialog::Accepted);
    });
    prompter->answer([&](QDialog &) {
        shownAgain = row(2);
        return int(QDialog::Rejected);
    });
    form->actChangeTableStructure->trigger();
    EXPECT_EQ(shownAgain, QStringList({"Price", "name", "Number", "-----"}));
    EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter->messages().back().text, "The field name \"name\" is used twice (fields 1 and 2).");
    EXPECT_EQ(form->document().CurrentTable(), windows.dm1->cdsZEM1);
    EXPECT_TRUE(grid().isVisible());
    EXPECT_EQ(grid().FieldCount(), 3);
    EXPECT_EQ(table().IndexName(), "PriceIndex");
    EXPECT_EQ(form->cbSort->currentIndex(), 2);
    EXPECT_EQ(cellText(0, 0), "c");
    EXPECT_TRUE(grid().hasEllipsis(0));
}

// A cell still being edited when the dialog is asked for is stored first, even when the
// dialog is then cancelled.
TEST_F(Restructuring, AnOpenCellEditIsPostedWhateverTheAnswer)
{
    grid().setFocus();
    grid().setCurrentIndex(grid().model()->index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "typed");
    restructure([] {}, QDialog::Rejected);
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
    EXPECT_EQ(cellText(0, 0), "typed");
}

// Typing into a selected cell of the column list replaces its text.
TEST_F(Restructuring, TypingReplacesTheSelectedCellsText)
{
    dialog->SetCurrentTable(&table());
    dialog->FormShow();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    selectCell(1, 1);
    dialog->sgFields->setFocus();
    QTest::keyClicks(dialog->sgFields, "T");
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : dialog->sgFields->viewport()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "T");
    QTest::keyClicks(editor, "itle");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->Cell(1, 1) == "Title"; })) << dialog->Cell(1, 1).toStdString();
    dialog->hide();
}

TEST_F(Restructuring, ACancelledRebuildLeavesTheDocumentShown)
{
    form->cbSort->setCurrentIndex(2);
    emit form->cbSort->activated(2); // by Price
    TaskProgress::setCancelForTesting([](const QString &name) { return name == "RestructureProgress"; });
    restructure([&] { dialog->SetCell(1, 1, "Title"); });
    TaskProgress::setCancelForTesting({});
    EXPECT_TRUE(prompter->messages().empty());
    EXPECT_EQ(form->document().CurrentTable(), windows.dm1->cdsZEM1);
    EXPECT_TRUE(grid().isVisible());
    EXPECT_EQ(table().Fields(0).FieldName(), "Name");
    EXPECT_EQ(table().IndexName(), "PriceIndex");
    EXPECT_EQ(form->cbSort->currentIndex(), 2);
    EXPECT_EQ(cellText(0, 0), "c");
}

TEST_F(Restructuring, WhatWouldBeLostIsSaidFirst)
{
    // Name cut from 20 to 4 characters: "long name" loses its end, "a", "b", "c" fit.
    table().First();
    table().Edit();
    table().Fields(0).SetAsString("long name");
    table().Post();
    const auto shrink = [&] { dialog->SetCell(3, 1, "4"); };
    prompter->answer([&](QDialog &) { shrink(); return int(QDialog::Accepted); });
    prompter->answer(1); // Cancel
    form->actChangeTableStructure->trigger();
    EXPECT_EQ(prompter->asked.back().choices, QStringList({"Continue", "Cancel"}));
    EXPECT_EQ(prompter->asked.back().text,
              "The new structure loses data:\n\nName: texts cut to 4 characters (Name): 1 value, e.g. \"long name\"");
    EXPECT_EQ(form->document().CurrentTable(), windows.dm1->cdsZEM1) << "Cancel changes nothing";
    EXPECT_EQ(cellText(0, 0), "long name");
    prompter->answer([&](QDialog &) { shrink(); return int(QDialog::Accepted); });
    prompter->answer(0); // Continue
    form->actChangeTableStructure->trigger();
    watchModel();
    EXPECT_EQ(form->document().CurrentTable(), windows.dm1->cdsZEM2);
    EXPECT_EQ(cellText(0, 0), "long");
    // Nothing lost: no question.
    const auto asked = prompter->asked.size();
    restructure([] {});
    EXPECT_EQ(prompter->asked.size(), asked + 1); // the dialog only
}
