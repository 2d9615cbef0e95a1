/*
 * Drives the CSV and fixed-width import command end to end: each test writes a file, queues the
 * prompter's answers, triggers the import action and then checks the settings dialog and the table
 * that results. A fixture helper queues the file path and a script that adjusts the dialog and
 * returns its result. A second helper reads one preview row back as text. The ruler's cell
 * splitting is also tested alone.
 */
#include "appfixture.h"
#include "csvimportdialog.h"
#include "fixedwidthruler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace zem;
using namespace zem::test;

namespace {

class CsvImport : public AppFixture
{
protected:
    // Runs the command on a file; the script sets the dialog up and says OK or Cancel.
    void importFile(const QString &path, std::function<void(TfmCSVImport &)> setUp = [](TfmCSVImport &) {},
                    int result = QDialog::Accepted)
    {
        // The prompter hands out queued answers in the order questions come, so the file dialog
        // gets the path before the settings dialog runs the script; any earlier question, such as
        // the save question, needs its answer queued before this call.
        prompter->answer(path);
        prompter->answer([setUp, result](QDialog &d) {
            setUp(static_cast<TfmCSVImport &>(d));
            return result;
        });
        form->actCSVImport->trigger();
        watchModel();
    }
    QStringList previewRow(TfmCSVImport &d, int row)
    {
        QStringList cells;
        // An empty preview cell may have no item at all, so a null item reads as an empty string
        // and the list still has one entry per column.
        for (int c = 0; c < d.sgPreview->columnCount(); ++c) cells << (d.sgPreview->item(row, c) ? d.sgPreview->item(row, c)->text() : QString());
        return cells;
    }
};

} // namespace

TEST_F(CsvImport, TheFileBecomesANewUnsavedTable)
{
    const QString path = writeFile("people.csv", "Name,Town\r\nAnn,Bonn\r\n\"Bo, Jr.\",\"K\xC3\xB6ln\"\r\n");
    importFile(path, [&](TfmCSVImport &d) {
        EXPECT_EQ(d.windowTitle(), "Import settings");
        EXPECT_TRUE(d.rbDelimited->isChecked());
        EXPECT_TRUE(d.rbSemicolon->isChecked());
        EXPECT_TRUE(d.cbFirstRowHeaders->isChecked());
        EXPECT_EQ(d.cbEncoding->currentText(), "UTF-8 (no byte-order mark)");
        // The default separator is a semicolon, and the file has none, so each line stays whole in
        // a single column.
        EXPECT_EQ(d.sgPreview->columnCount(), 1); // ";" finds nothing to split
        d.rbAutomatic->setChecked(true);
        // The header and "Ann,Bonn" hold one comma each; the third line's comma lies inside
        // quotes.
        EXPECT_EQ(d.lAutomatic->text(), QStringLiteral("Automatic: ',' \u2014 1 in each of the first two lines"));
        EXPECT_EQ(previewRow(d, 1), QStringList({"Bo, Jr.", QStringLiteral("K\u00f6ln")}));
        // Setting the index alone does not re-read the file; the dialog reacts to the activated
        // signal, which a user's pick would send.
        d.cbEncoding->setCurrentIndex(1); // read as Windows-1252 instead
        emit d.cbEncoding->activated(1);
        // Read as Windows-1252, the two UTF-8 bytes of the umlaut show as two separate characters.
        EXPECT_EQ(previewRow(d, 1)[1], QStringLiteral("K\u00c3\u00b6ln"));
        d.cbEncoding->setCurrentIndex(0);
        emit d.cbEncoding->activated(0);
    });
    EXPECT_EQ(form->document().CurrentTable(), windows.dm1->cdsZEM1);
    EXPECT_EQ(grid().model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(cellText(1, 0), "Bo, Jr.");
    EXPECT_EQ(cellText(1, 1), QStringLiteral("K\u00f6ln"));
    EXPECT_EQ(table().Fields(0).Size(), 7 + 16);
    EXPECT_TRUE(form->document().CurrentFileName().isEmpty());
    EXPECT_EQ(form->windowTitle(), "ZEM Editor 1.5.1");
    EXPECT_FALSE(form->actSave->isEnabled());
    EXPECT_TRUE(form->actSaveAs->isEnabled());
    EXPECT_EQ(form->cbSort->itemText(0), "[None]");
    EXPECT_TRUE(grid().hasEllipsis(1));

    // The next import starts from the defaults again.
    prompter->answer(QMessageBox::No);
    // The No answers the save question that the shown table now causes; cancelling the dialog
    // imports nothing and only checks that the separator went back to its default.
    importFile(path, [&](TfmCSVImport &d) { EXPECT_TRUE(d.rbSemicolon->isChecked()); }, QDialog::Rejected);
}

TEST(FixedWidthRulerCells, OneCellPerCharacterAsTheSplitsCountThem)
{
    // A tab or a wide character drawn as a run moved what follows off its split position.
    EXPECT_EQ(FixedWidthRuler::cellTexts(QStringLiteral("a\tb")), (QStringList{"a", QString(QChar(0x2192)), "b"}));
    // The emoji is two UTF-16 units, so it takes two cells, the second empty, while the wide
    // character takes only one.
    EXPECT_EQ(FixedWidthRuler::cellTexts(QStringLiteral("東\U0001F600x")),
              (QStringList{QStringLiteral("東"), QStringLiteral("\U0001F600"), QString(), "x"}));
    EXPECT_EQ(FixedWidthRuler::cellTexts(QStringLiteral("\x01")), (QStringList{QString(QChar(0x00B7))}));
}

TEST_F(CsvImport, FixedWidthSplitsComeFromTheRuler)
{
    const QString path = writeFile("fixed.txt", "Id  Name\r\n1   Ann\r\n");
    importFile(path, [&](TfmCSVImport &d) {
        d.rbFixed->setChecked(true);
        EXPECT_TRUE(d.Ruler->isVisibleTo(&d));
        // A click before the fifth character sets a split there.
        int clickX = 0;
        while (d.Ruler->positionAt(clickX) < 4) ++clickX;
        QTest::mouseClick(d.Ruler, Qt::LeftButton, {}, QPoint(clickX, 5));
        EXPECT_EQ(d.Ruler->splits(), std::vector<int>({4}));
        // Row 0 of the preview is the first data line, since the first line gives the headers; the
        // split at 4 cuts "1   Ann" into "1" and "Ann", with the padding gone.
        EXPECT_EQ(previewRow(d, 0), QStringList({"1", "Ann"}));
    });
    EXPECT_EQ(grid().model()->headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(cellText(0, 1), "Ann");
}

TEST_F(CsvImport, RefusedFilesLeaveTheShownDocument)
{
    openFile(writeFile("keep.zem", "new Array(\"Col\",\"kept\",1);"));
    // Three refused files: an empty one, one holding only a UTF-8 byte-order mark, and one whose
    // two headers differ only in case.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("a;A\r\n1;2\r\n")}) {
        prompter->answer(QMessageBox::No);
        const QString path = writeFile("bad.csv", bytes);
        // Only the semicolon file reaches the settings dialog, which is accepted as it opens; the
        // other two fail before it, so only their path is queued.
        if (bytes.contains(';')) importFile(path);
        else {
            prompter->answer(path);
            form->actCSVImport->trigger();
        }
        EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Critical) << bytes.toStdString();
        const QString expected = bytes.contains(';') ? "The field name \"A\" is used twice (fields 1 and 2)." : "File is empty";
        EXPECT_EQ(prompter->messages().back().text, expected);
        // Each refusal leaves the opened file's table, name and Save state untouched.
        EXPECT_EQ(cellText(0, 0), "kept");
        EXPECT_TRUE(form->actSave->isEnabled());
        EXPECT_FALSE(form->document().CurrentFileName().isEmpty());
    }
}

TEST_F(CsvImport, DetectedColumnsGetTheirKindsAndNulls)
{
    // "Wahr" and "falsch" count as truth values here, and Price has an empty cell in Bo's row.
    const QString path = writeFile("prices.csv", "Name;Price;Paid;Code\r\nAnn;1.5;Wahr;007\r\nBo;;falsch;12\r\n");
    importFile(path, [&](TfmCSVImport &d) {
        EXPECT_FALSE(d.cbDetectKinds->isChecked()) << "off by default: every column is text";
        EXPECT_EQ(d.cbDetectKinds->text(), "Detect numbers and truth values");
        d.cbDetectKinds->setChecked(true);
        EXPECT_EQ(d.sgPreview->horizontalHeaderItem(1)->text(), QStringLiteral("Price \u00B7 Number"));
        EXPECT_EQ(d.sgPreview->horizontalHeaderItem(2)->text(), QStringLiteral("Paid \u00B7 Boolean"));
        EXPECT_EQ(d.sgPreview->horizontalHeaderItem(3)->text(), "Code");
        EXPECT_EQ(d.lAutomatic->text(), "Detected: Price: Number, Paid: Boolean");
    });
    EXPECT_EQ(table().Fields(1).DataType(), FieldType::ftFloat);
    EXPECT_EQ(table().Fields(2).DataType(), FieldType::ftBoolean);
    EXPECT_EQ(table().Fields(3).DataType(), FieldType::ftWideString);
    // The empty Price in the second record becomes a null, not zero.
    EXPECT_TRUE(table().Fields(1).isNullAt(table().slotAt(1)));
    EXPECT_EQ(cellText(0, 2), "true");
    // Code stays text, so the leading zeros survive the import.
    EXPECT_EQ(cellText(0, 3), "007");
}

TEST_F(CsvImport, ACustomDelimiterThatCannotServeRefusesOk)
{
    importFile(writeFile("a.csv", "a;b\r\n"), [&](TfmCSVImport &d) {
        QPushButton *ok = d.findChild<QPushButton *>("BitBtn1");
        d.rbCustom->setChecked(true);
        // An empty custom separator disables OK and the label gives the reason.
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(d.lAutomatic->text(), "Please enter a separator: one character between the fields.");
        d.edCustom->setText("\"");
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(d.lAutomatic->text(), "A quotation mark cannot be the separator: it encloses fields.");
        d.accept();
        // Calling accept directly must still be refused while the separator is invalid.
        EXPECT_EQ(d.result(), QDialog::Rejected) << "OK is refused while the reason stands";
        d.edCustom->setText("|");
        EXPECT_TRUE(ok->isEnabled());
        // Going back to the semicolon before the script returns leaves the dialog in a valid state
        // when it is rejected.
        d.rbSemicolon->setChecked(true);
    }, QDialog::Rejected);
}

TEST_F(CsvImport, UtfEightChosenForBytesThatAreNotShowsWhereAndAsksFirst)
{
    // The byte after "Name" and the line break is not valid UTF-8, so the dialog first proposes
    // Windows-1252.
    const QString path = writeFile("latin.csv", "Name\r\n\xC4pfel\r\n");
    const auto chooseUtf8 = [](TfmCSVImport &d) {
        EXPECT_EQ(d.cbEncoding->currentText(), "Windows-1252");
        d.cbEncoding->setCurrentIndex(0);
        emit d.cbEncoding->activated(0);
        EXPECT_EQ(d.sgPreview->item(0, 0)->text(), QStringLiteral("\uFFFDpfel"));
        // "Name\r\n" takes bytes 0 to 5, so the bad byte is reported at byte 6.
        EXPECT_EQ(d.lAutomatic->text(), QStringLiteral("Not valid UTF-8 at byte 6 (shown as \uFFFD)"));
    };
    // Queues the path, the dialog script and then the answer to the replacement question asked
    // after OK.
    const auto run = [&](QMessageBox::StandardButton answer) {
        prompter->answer(path);
        prompter->answer([chooseUtf8](QDialog &d) {
            chooseUtf8(static_cast<TfmCSVImport &>(d));
            return int(QDialog::Accepted);
        });
        prompter->answer(answer);
        form->actCSVImport->trigger();
    };
    run(QMessageBox::No);
    EXPECT_EQ(prompter->asked.back().text, "1 byte is not valid UTF-8 and will be replaced. Import anyway?");
    // Declining the question leaves no table shown, so the grid has no model or no columns.
    EXPECT_TRUE(!grid().model() || grid().model()->columnCount() == 0) << "nothing imported";
    run(QMessageBox::Yes);
    EXPECT_EQ(cellText(0, 0), QStringLiteral("\uFFFDpfel"));
}
