/*
 * Checks that opening, sorting, saving and CSV export, when cancelled from their progress windows,
 * leave the document, the grid, the form's controls and the files on disk as they were. Before
 * each test the Cancelling fixture opens a three-record file through the real Open command.
 * cancel() hands TaskProgress a predicate that is true only for one window name. TearDown clears
 * that predicate before the base fixture checks that every scripted answer was used. names() reads
 * the first column as the grid shows it, so row orders can be compared after sorts and cancelled
 * opens.
 */
#include "appfixture.h"

#include "recordhistory.h"
#include "taskprogress.h"

#include <QComboBox>
#include <QDir>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

// Long steps cancelled from their progress windows leave the document, the view and the
// files as they were.
class Cancelling : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The file gives three records whose first-column values, in file order, are b, a and c;
        // the expectations below rely on that order.
        shown = writeFile("shown.zem", "new Array(\"Name\",\"Price\",\"b\",2,\"a\",3,\"c\",1,2);");
        openFile(shown);
        ASSERT_EQ(table().RecordCount(), 3);
    }
    void TearDown() override
    {
        // An empty predicate cancels nothing, so the next test starts without a pending cancel.
        TaskProgress::setCancelForTesting({});
        AppFixture::TearDown();
    }
    void cancel(const char *window)
    {
        // The captured pointer is a string literal, so it outlives the stored lambda.
        TaskProgress::setCancelForTesting([window](const QString &name) { return name == QLatin1String(window); });
    }
    QStringList names()
    {
        QStringList out;
        for (int row = 0; row < grid().model()->rowCount(); ++row) out << cellText(row, 0);
        return out;
    }
    void sortBy(int entry)
    {
        form->cbSort->setCurrentIndex(entry);
        // setCurrentIndex alone does not emit activated, which Qt sends only on user choice, so
        // the signal is emitted by hand to run the form's sort handler.
        emit form->cbSort->activated(entry);
    }

    QString shown;
};

} // namespace

TEST_F(Cancelling, OpenKeepsTheShownDocumentAndItsHistory)
{
    // The edit to row 0 is what the undo history and the kept names must still show after the
    // cancelled open.
    typeIntoCell(0, 0, "edited");
    QTest::keyClick(&grid(), Qt::Key_Down);
    const QString other = writeFile("other.zem", "new Array(\"X\",\"y\",1);");
    cancel("OpenProgress");
    // The edited document makes Open ask about saving first; this answers that question, so the
    // later message count of one proves no error box followed.
    prompter->answer(QMessageBox::No); // not saved first
    openFile(other);
    EXPECT_TRUE(grid().isVisible());
    EXPECT_EQ(names(), (QStringList{"edited", "a", "c"}));
    EXPECT_EQ(form->document().CurrentFileName(), shown);
    EXPECT_TRUE(form->windowTitle().startsWith(shown));
    EXPECT_TRUE(form->actSave->isEnabled());
    EXPECT_TRUE(form->cbSort->isEnabled());
    EXPECT_TRUE(form->history().canUndo());
    EXPECT_TRUE(prompter->messages().size() == 1u); // the question only: no error
}

TEST_F(Cancelling, SortKeepsTheViewTheListAndTheButtons)
{
    sortBy(1); // Name
    ASSERT_EQ(names(), (QStringList{"a", "b", "c"}));
    cancel("SortProgress");
    sortBy(2); // Price, cancelled
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(form->cbSort->currentText(), "Name");
    EXPECT_EQ(table().IndexName(), "NameIndex");
    // The descending sort is cancelled as well, so the ascending button stays checked.
    QTest::mouseClick(form->sbDirDesc, Qt::LeftButton); // cancelled too
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(form->sbDirAsc->isChecked());
    TaskProgress::setCancelForTesting({});
    QTest::mouseClick(form->sbDirDesc, Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(table().IndexCount(), 1); // the ascending one went once the descending served
}

TEST_F(Cancelling, SaveAndExportKeepTheFilesAndTheCursor)
{
    const QByteArray before = readFile(shown);
    // Row 1, column 1 is Price, so the save has a change to write.
    typeIntoCell(1, 1, "9");
    QApplication::processEvents();
    const int current = table().RecNo();
    cancel("SaveProgress");
    form->actSave->trigger();
    EXPECT_EQ(readFile(shown), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"shown.zem"})); // no temporary file left
    EXPECT_EQ(cellText(1, 1), "9");
    EXPECT_EQ(table().RecNo(), current);
    EXPECT_TRUE(grid().isVisible());

    const QString csv = writeFile("old.csv", "old");
    cancel("ExportProgress");
    // The first answer accepts the export settings dialog; the second names the file, which
    // already exists with content "old".
    prompter->answer([](QDialog &) { return int(QDialog::Accepted); });
    prompter->answer(csv);
    form->actCSVExport->trigger();
    EXPECT_EQ(readFile(csv), "old");
    EXPECT_EQ(table().RecNo(), current);
    EXPECT_TRUE(prompter->messages().empty());
}
