/*
 * Covers the CSV export command through its settings dialog, fmCSVExport, and the file chooser.
 * The table has a Name string column and an Ok Boolean column, with records b/Wahr and a;x/Falsch.
 * exportTo queues two prompter answers before it triggers the action: first a script that runs
 * setUp and accepts the settings dialog, then the path for the file chooser. The tests cover the
 * dialog's coupled boxes and delimiter check, the exact bytes written, settings that persist
 * between exports, cancels that write nothing, the write-error box and the question asked before
 * an ANSI export loses characters.
 */
#include "appfixture.h"
#include "csvexportdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zem;
using namespace zem::test;

namespace {

class CsvExport : public AppFixture
{
protected:
    // A click on a box's indicator, as a user ticks it.
    static void tick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    void SetUp() override
    {
        AppFixture::SetUp();
        dialog = windows.fmCSVExport;
        newTable({{"Name", "String", "20"}, {"Ok", "Boolean", "-----"}});
        for (const auto &[name, ok] : std::vector<std::pair<const char *, const char *>>{{"b", "Wahr"}, {"a;x", "Falsch"}}) {
            table().Append();
            table().Fields(0).SetAsString(name);
            // Ok is set from the strings "Wahr" and "Falsch", and the export below writes those
            // same words back.
            table().Fields(1).SetAsString(ok);
            table().Post();
        }
    }
    // Runs the command: the script sets the dialog up, then the file is chosen.
    void exportTo(const QString &path, std::function<void()> setUp = [] {})
    {
        prompter->answer([setUp](QDialog &) {
            setUp();
            return int(QDialog::Accepted);
        });
        prompter->answer(path);
        form->actCSVExport->trigger();
    }
    TfmCSVExport *dialog = nullptr;
};

} // namespace

TEST_F(CsvExport, TheDialogCouplesItsBoxesAndRefusesABadDelimiter)
{
    EXPECT_TRUE(dialog->cbWithColumns->isChecked());
    EXPECT_EQ(dialog->edDelimiter->text(), ";");
    EXPECT_EQ(dialog->edDelimiter->maxLength(), 1);
    EXPECT_TRUE(dialog->rbUnicode->isChecked());
    EXPECT_EQ(dialog->windowTitle(), "Export settings");

    // Ticking Always quotes also ticks Quote empty cells and disables it; unticking clears it and
    // enables it again.
    tick(dialog->cbAlwaysQuotes);
    EXPECT_TRUE(dialog->AlwaysQuotes);
    EXPECT_TRUE(dialog->cbQuoteEmptyCells->isChecked());
    EXPECT_TRUE(dialog->QuoteEmptyCells);
    EXPECT_FALSE(dialog->cbQuoteEmptyCells->isEnabled());
    tick(dialog->cbAlwaysQuotes);
    EXPECT_FALSE(dialog->cbQuoteEmptyCells->isChecked());
    EXPECT_FALSE(dialog->QuoteEmptyCells);
    EXPECT_TRUE(dialog->cbQuoteEmptyCells->isEnabled());

    // An empty delimiter disables OK (BitBtn1) and fills the problem label; accept() then does not
    // yield Accepted either.
    dialog->edDelimiter->clear();
    EXPECT_EQ(dialog->Delimiter, "");
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());
    EXPECT_FALSE(dialog->lDelimiterProblem->text().isEmpty());
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // A double quote is refused as a delimiter as well.
    QTest::keyClicks(dialog->edDelimiter, "\"");
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());
    dialog->edDelimiter->setText(",");
    EXPECT_TRUE(dialog->BitBtn1->isEnabled());
    EXPECT_TRUE(dialog->lDelimiterProblem->text().isEmpty());
}

TEST_F(CsvExport, TheFileFollowsTheGridAndTheSettingsStay)
{
    form->cbSort->setCurrentIndex(1);
    emit form->cbSort->activated(1); // by Name: "a;x" before "b"
    typeIntoCell(0, 0, "a;y"); // an edit still open goes into the file
    const QString path = dir.filePath("out.csv");
    exportTo(path);
    // Unicode, the default, writes a UTF-8 byte order mark, then the header row, then CRLF-ended
    // rows in the grid's sorted order. "a;y" is quoted because it contains the delimiter.
    EXPECT_EQ(readFile(path), "\xEF\xBB\xBFName;Ok\r\n\"a;y\";Falsch\r\nb;Wahr\r\n");
    EXPECT_EQ(table().RecNo(), 1) << "the last record is current";
    EXPECT_EQ(grid().currentIndex().row(), 1);

    // The choices stay for the next export; the file dialog proposes the last name.
    exportTo(path, [&] {
        // The file chooser proposes the path used last. Unticking column names and choosing ANSI
        // here must persist into the third export.
        EXPECT_EQ(form->sdCSVExport->selectedFiles().value(0), path);
        tick(dialog->cbWithColumns);
        dialog->rbAnsi->setChecked(true);
    });
    exportTo(path, [&] { EXPECT_FALSE(dialog->cbWithColumns->isChecked()); });
    // The ANSI file has no byte order mark, and the unticked box drops the header row.
    EXPECT_EQ(readFile(path), "\"a;y\";Falsch\r\nb;Wahr\r\n");

    // Cancel in either dialog writes nothing.
    QFile::remove(path);
    // The settings dialog is rejected here; next, an empty path stands for a cancelled file
    // chooser.
    prompter->answer([](QDialog &) { return int(QDialog::Rejected); });
    form->actCSVExport->trigger();
    prompter->answer([](QDialog &) { return int(QDialog::Accepted); });
    prompter->answer(QString());
    form->actCSVExport->trigger();
    EXPECT_FALSE(QFile::exists(path));

    // A file that cannot be written: the standard error box, naming it.
    exportTo(dir.filePath("no/such/folder/x.csv"));
    EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter->messages().back().text.contains("x.csv"));
}

TEST_F(CsvExport, AnAnsiExportThatWouldLoseCharactersAsksFirst)
{
    table().First();
    table().Edit();
    // The new name cannot be written in the ANSI encoding, which makes the export ask first.
    table().Fields(0).SetAsString(QStringLiteral("\u4e2d"));
    table().Post();
    const QString path = dir.filePath("ansi.csv");
    prompter->answer([&](QDialog &) {
        dialog->rbAnsi->setChecked(true);
        return int(QDialog::Accepted);
    });
    prompter->answer(path);
    prompter->answer(1); // Cancel
    form->actCSVExport->trigger();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(prompter->asked.back().choices, QStringList({"Export anyway", "Cancel"}));
    prompter->answer([](QDialog &) { return int(QDialog::Accepted); });
    prompter->answer(path);
    prompter->answer(0); // anyway
    form->actCSVExport->trigger();
    // The character is written as "?", and the record is still first because no sort was chosen.
    EXPECT_EQ(readFile(path), "Name;Ok\r\n?;Wahr\r\n\"a;x\";Falsch\r\n");
    dialog->rbUnicode->setChecked(true);
}
