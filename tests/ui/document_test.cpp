#include "appfixture.h"
#include "dbnavigator.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

using Kind = ScriptedPrompter::Asked::Kind;

class Document : public AppFixture
{
protected:
    QString simpleFile(const QString &name, const QByteArray &value = "\"v\"")
    {
        return writeFile(name, "new Array(\"Col\"," + value + ",1);");
    }
    bool saveEnabled() { return form->actSave->isEnabled(); }
    bool gridShowsTable() { return grid().isVisible() && grid().FieldCount() > 0; }
};

} // namespace

TEST_F(Document, NewAndOpenAskNothingAtStartAndSetStatesAndCaption)
{
    newTable({{"Name", "String", "20"}, {"Age", "Integer", ""}});
    ASSERT_EQ(prompter->asked.size(), 1u); // the dialog only, no question
    EXPECT_EQ(prompter->asked[0].objectName, "fmNewTable");
    EXPECT_FALSE(saveEnabled());
    EXPECT_TRUE(form->actSaveAs->isEnabled());
    EXPECT_TRUE(form->actCSVExport->isEnabled());
    EXPECT_TRUE(form->actChangeTableStructure->isEnabled());
    EXPECT_TRUE(form->cbSort->isEnabled());
    EXPECT_EQ(form->windowTitle(), "ZEM Editor 1.5.1");
    EXPECT_EQ(table().Fields(1).DataType(), FieldType::ftInteger);
    QStringList sortItems;
    for (int i = 0; i < form->cbSort->count(); ++i) sortItems << form->cbSort->itemText(i);
    EXPECT_EQ(sortItems, QStringList({form->NoSortText, "Name", "Age"}));

    // The file dialogs: the table filter first, "zem" added to a bare name, no question
    // before an existing file is replaced.
    for (QFileDialog *d : {form->OpenDialog, form->SaveDialog}) EXPECT_EQ(d->selectedNameFilter(), "Zemlar Table Format (*.zem)");
    EXPECT_EQ(form->SaveDialog->defaultSuffix(), "zem");
    EXPECT_TRUE(form->OpenDialog->defaultSuffix().isEmpty());
    EXPECT_TRUE(form->SaveDialog->testOption(QFileDialog::DontConfirmOverwrite));

    // Save As names the document; Save then writes there without a dialog.
    const QString path = dir.filePath("named.zem");
    prompter->answer(path);
    form->actSaveAs->trigger();
    EXPECT_EQ(form->windowTitle(), path + " - ZEM Editor 1.5.1");
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(readFile(path).startsWith("\xEF\xBB\xBF/* Zemlar"));
    // Removed meanwhile: Save asks before it makes the file again, but shows no file dialog.
    QFile::remove(path);
    const auto before = prompter->asked.size();
    prompter->answer(0); // Overwrite
    form->actSave->trigger();
    ASSERT_EQ(prompter->asked.size(), before + 1);
    EXPECT_EQ(prompter->asked.back().text, path + " was removed or renamed by another program since it was opened.");
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(Document, OpenAsksToSaveTheShownFileFirst)
{
    const QString first = simpleFile("first.zem", "\"one\"");
    const QString second = simpleFile("second.zem", "\"two\"");
    openFile(first);
    EXPECT_EQ(form->windowTitle(), first + " - ZEM Editor 1.5.1");
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(gridShowsTable());

    // No: the other file opens and nothing is written.
    const QByteArray original = readFile(first);
    prompter->answer(QMessageBox::No);
    openFile(second);
    EXPECT_EQ(prompter->messages().back().text, "Save ZEM file first " + first + "?");
    EXPECT_EQ(prompter->messages().back().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Question);
    EXPECT_EQ(readFile(first), original);
    EXPECT_EQ(cellText(0, 0), "two");

    // Yes: the shown file is written first, even though nothing was edited.
    QFile::remove(second);
    prompter->answer(QMessageBox::Yes);
    prompter->answer(0); // Overwrite: the file went away since it was read
    openFile(first);
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(cellText(0, 0), "one");
}

TEST_F(Document, ClosingAnUnnamedTableAsksAndACancelledSaveKeepsTheWindowOpen)
{
    newTable({{"A", "String", "5"}});
    prompter->answer(QMessageBox::Yes);
    prompter->answer(QString()); // Save As cancelled
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompter->messages().back().text, "Save ZEM file first ?");
    EXPECT_EQ(prompter->asked.back().objectName, "SaveDialog");
    EXPECT_EQ(prompter->asked.back().text, ""); // no name proposed

    prompter->answer(QMessageBox::No);
    EXPECT_TRUE(form->close());
}

TEST_F(Document, SavingThroughTheQuestionDoesNotNameTheDocument)
{
    newTable({{"A", "String", "5"}});
    const QString path = dir.filePath("through.zem");
    prompter->answer(QMessageBox::Yes);
    prompter->answer(path);
    prompter->answer([](QDialog &) { return int(QDialog::Rejected); });
    form->actNew->trigger();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(form->windowTitle(), "ZEM Editor 1.5.1");
    EXPECT_FALSE(saveEnabled());
    EXPECT_TRUE(form->document().CurrentFileName().isEmpty());
}

TEST_F(Document, TheChosenEncodingReadsAndWritesTheFile)
{
    const QString path = writeFile("enc.zem", "new Array(\"n\",\"\xC3\xA4\",1);");
    openFile(path);
    EXPECT_EQ(cellText(0, 0), QStringLiteral("\u00e4"));
    form->cbCoding->setFocus();
    QTest::keyClick(form->cbCoding, Qt::Key_Down); // "ANSI", as a user picks it
    ASSERT_EQ(form->cbCoding->currentText(), "ANSI");
    EXPECT_EQ(form->document().CurrentEncoding(), TextEncoding::Ansi);
    prompter->answer(QMessageBox::No);
    openFile(path);
    EXPECT_EQ(cellText(0, 0), QStringLiteral("\u00c3\u00a4"));
    form->actSave->trigger();
    EXPECT_TRUE(readFile(path).startsWith("/* Zemlar"));
    EXPECT_TRUE(readFile(path).contains("\"\xC3\xA4\""));

    // A file with a UTF-8 byte-order mark is UTF-8 whatever the box says, and the box
    // follows, so a save keeps the encoding.
    const QString marked = writeFile("marked.zem", "\xEF\xBB\xBFnew Array(\"n\",\"\xC3\xA4\",1);");
    prompter->answer(QMessageBox::No);
    openFile(marked);
    EXPECT_EQ(cellText(0, 0), QStringLiteral("\u00e4"));
    EXPECT_EQ(form->cbCoding->currentText(), "UTF8");
    EXPECT_EQ(form->document().CurrentEncoding(), TextEncoding::Utf8);
    form->actSave->trigger();
    EXPECT_TRUE(readFile(marked).startsWith("\xEF\xBB\xBF/* Zemlar"));
    EXPECT_TRUE(readFile(marked).contains("\"\xC3\xA4\""));
}

TEST_F(Document, CancelOnTheQuestionEndsTheCommandWithNothingChanged)
{
    const QString first = simpleFile("first.zem", "\"one\"");
    openFile(first);
    typeIntoCell(0, 0, "edited"); // an edit still in progress
    grid().setCurrentIndex(grid().model()->index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "X");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(table().State(), DataSetState::dsEdit);
    const auto asked = prompter->asked.size();

    prompter->answer(QMessageBox::Cancel);
    form->actNew->trigger();
    prompter->answer(QMessageBox::Cancel);
    form->actOpen->trigger();
    prompter->answer(QMessageBox::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(prompter->asked.size(), asked + 3); // three questions, no dialog
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(table().State(), DataSetState::dsEdit);
    EXPECT_EQ(cellText(0, 0), "editedX");
    EXPECT_EQ(form->document().CurrentFileName(), first);
    EXPECT_TRUE(readFile(first).contains("\"one\""));
}

TEST_F(Document, SaveAsProposesTheDocumentsOwnNameOrNone)
{
    // The real dialog's name box: after New nothing from an earlier file is proposed.
    auto *nameBox = form->SaveDialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_TRUE(nameBox);
    openFile(simpleFile("a.zem"));
    const QString b = dir.filePath("b.zem");
    prompter->answer(b);
    form->actSaveAs->trigger();
    prompter->answer(QMessageBox::No);
    newTable({{"x", "String", "5"}});
    prompter->answer(QString()); // cancelled
    form->actSaveAs->trigger();
    EXPECT_TRUE(nameBox->text().isEmpty()) << nameBox->text().toStdString();
    EXPECT_TRUE(prompter->asked.back().text.isEmpty());
    // A named document proposes its own name.
    prompter->answer(QMessageBox::No);
    openFile(b);
    prompter->answer(QString());
    form->actSaveAs->trigger();
    EXPECT_EQ(nameBox->text(), "b.zem");
}

TEST_F(Document, AFailedOpenShowsNoTableAndAllowsNoSave)
{
    const QString good = simpleFile("good.zem");
    const QString bad = writeFile("bad.zem", "new Array(\"a\",True,1);");
    openFile(good);
    prompter->answer(QMessageBox::No);
    openFile(bad);
    EXPECT_EQ(prompter->messages().back().text, "Error opening the file: " + bad);
    EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::None);
    EXPECT_EQ(prompter->messages().back().title, "ZEM Editor");
    EXPECT_EQ(prompter->messages().back().details,
              "Reason 5: An unquoted item is no number, true, false or null. The item reads \"True\".\n"
              "Reading stopped at byte 18 of the text.");
    EXPECT_FALSE(gridShowsTable());
    EXPECT_EQ(form->windowTitle(), good + " - ZEM Editor 1.5.1");
    for (QAction *a : {form->actSave, form->actSaveAs, form->actCSVExport, form->actChangeTableStructure})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Nothing acts on the hidden table: no navigator button, no sort control.
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        EXPECT_FALSE(form->DBNTable->button(DBNavigator::Button(b))->isEnabled()) << b;
    for (QWidget *w : std::initializer_list<QWidget *>{form->cbSort, form->sbDirAsc, form->sbDirDesc}) EXPECT_FALSE(w->isEnabled());

    // A failure past the layout names its cause.
    openFile(writeFile("twice.zem", "new Array(\"a\",\"A\",2);"));
    EXPECT_EQ(prompter->messages().back().details, "The column name \"A\" is used twice (columns 1 and 2), ignoring case.");

    // No table is shown, so the next Open asks nothing; undecodable bytes are offered to be
    // read as ANSI (here declined), bytes cut off inside a character give an error box.
    const QString ansi = writeFile("ansi.zem", "new Array(\"\xE4\",1);");
    prompter->answer(ansi);
    prompter->answer(1);
    form->actOpen->trigger();
    EXPECT_TRUE(prompter->messages().back().text.contains("ansi.zem"));
    EXPECT_FALSE(gridShowsTable());
    openFile(writeFile("cut.zem", "new Array(\"\xE4"));
    EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter->messages().back().text.contains("cut.zem"));
    EXPECT_FALSE(gridShowsTable());
    EXPECT_FALSE(form->actSaveAs->isEnabled());
    openFile(good);
    EXPECT_TRUE(gridShowsTable());
    EXPECT_TRUE(saveEnabled());
}

TEST_F(Document, NewWithABadRowKeepsTheShownDocument)
{
    const QString good = simpleFile("keep.zem");
    openFile(good);
    const struct { std::vector<FieldRow> rows; const char *fragment; } cases[] = {
        {{{"A", "String", "-----"}}, "-----"},
        {{{"A", "String", "abc"}}, "abc"},
        {{{"A", "String", "-1"}}, "-1"},
        {{{"A", "String", "5"}, {"a", "Number", "-----"}}, "twice"},
        {{{"", "Number", "-----"}}, "no name"},
    };
    for (const auto &c : cases) {
        prompter->answer(QMessageBox::No);
        prompter->answer(newTableRows(c.rows));
        form->actNew->trigger();
        EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Critical);
        EXPECT_TRUE(prompter->messages().back().text.contains(c.fragment)) << prompter->messages().back().text.toStdString();
        EXPECT_TRUE(gridShowsTable());
        EXPECT_EQ(cellText(0, 0), "v");
        EXPECT_EQ(form->document().CurrentFileName(), good);
    }

    // A kind typed as none of the four is text without a length limit, whatever its size
    // cell says, so nothing typed into it is cut.
    prompter->answer(QMessageBox::No);
    newTable({{"T", "Text", "-5"}, {"U", "string", "3"}});
    ASSERT_EQ(table().FieldCount(), 2);
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(table().Fields(f).DataType(), FieldType::ftWideString);
        EXPECT_EQ(table().Fields(f).Size(), 0);
    }
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Down); // a first record
    typeIntoCell(0, 1, "longer than three");
    EXPECT_EQ(cellText(0, 1), "longer than three");
}

TEST_F(Document, AFailedSaveShowsTheErrorAndKeepsTheDocument)
{
    newTable({{"A", "String", "5"}});
    prompter->answer(dir.filePath("missing-dir/x.zem"));
    form->actSaveAs->trigger();
    EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter->messages().back().text.contains("x.zem"));
    EXPECT_TRUE(gridShowsTable());
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(form->windowTitle(), "ZEM Editor 1.5.1");
    // Closing with Yes and a failing save keeps the window open.
    prompter->answer(QMessageBox::Yes);
    prompter->answer(dir.filePath("missing-dir/y.zem"));
    EXPECT_FALSE(form->close());
    prompter->answer(QMessageBox::No);
    EXPECT_TRUE(form->close());
}

TEST_F(Document, SavingFromTheLastCellLeavesTheRecordsAsTheyWere)
{
    // The grid is hidden while the file is written; the focus leaving it must not walk on
    // as Tab does, which would append a record past the last.
    openFile(writeFile("two.zem", "new Array(\"A\",\"B\",\"x\",1,\"y\",2,2);"));
    grid().setFocus();
    grid().setCurrentIndex(grid().model()->index(1, 1));
    ASSERT_TRUE(grid().hasFocus());
    prompter->answer(dir.filePath("missing-dir/x.zem"));
    form->actSaveAs->trigger();
    EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Critical);
    EXPECT_EQ(table().RecordCount(), 2);
    EXPECT_EQ(table().State(), DataSetState::dsBrowse);
    EXPECT_EQ(table().RecNo(), 1);
}

TEST_F(Document, AnAnsiSaveThatWouldLoseCharactersAsksFirst)
{
    const QString path = writeFile("greek.zem", "new Array(\"Name\",\"\xCE\xA9mega\",\"plain\",1);");
    openFile(path);
    const QByteArray original = readFile(path);
    form->cbCoding->setCurrentIndex(1);
    form->cbCodingChange(); // ANSI
    const QStringList choices{"Save anyway", "Save in UTF-8", "Cancel"};

    // Cancel (also Esc): nothing written, the encoding stays.
    prompter->answer(2);
    form->actSave->trigger();
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(prompter->asked.back().choices, choices);
    EXPECT_EQ(prompter->asked.back().defaultChoice, 1) << "Enter saves in UTF-8, losing nothing";
    EXPECT_EQ(prompter->asked.back().text, QStringLiteral("1 cell holds characters that ANSI cannot store; they will be written "
                                                          "as '?'.\n\nName, record 1: \u03a9mega"));
    EXPECT_EQ(form->document().CurrentEncoding(), TextEncoding::Ansi);

    // In UTF-8 instead: the box switches and the file keeps every character.
    prompter->answer(1);
    form->actSave->trigger();
    EXPECT_EQ(form->cbCoding->currentText(), "UTF8");
    EXPECT_TRUE(readFile(path).contains("\"\xCE\xA9mega\""));

    // Anyway: written as '?'.
    form->cbCoding->setCurrentIndex(1);
    form->cbCodingChange();
    prompter->answer(0);
    form->actSave->trigger();
    EXPECT_TRUE(readFile(path).contains("\"?mega\""));

    // Nothing to lose: no question.
    typeIntoCell(0, 0, "fine");
    const auto asked = prompter->asked.size();
    form->actSave->trigger();
    EXPECT_EQ(prompter->asked.size(), asked);
    EXPECT_TRUE(readFile(path).contains("\"fine\""));
}

TEST_F(Document, AFileNamedAtStartOrDroppedOpensAsOpenDoes)
{
    const QString first = simpleFile("start.zem", "\"from the command line\"");
    OpenAtStart(windows, first);
    EXPECT_EQ(cellText(0, 0), "from the command line");
    EXPECT_EQ(form->windowTitle(), first + " - ZEM Editor 1.5.1");
    OpenAtStart(windows, dir.filePath("missing.zem"));
    EXPECT_EQ(prompter->messages().back().icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter->messages().back().text.contains("missing.zem"));

    // A dropped table file asks first (a table may be shown), then opens; other drops are refused.
    const QString second = simpleFile("dropped.zem", "\"dropped\"");
    const auto drop = [&](const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropEvent(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &dropEvent);
        return true;
    };
    EXPECT_FALSE(drop(writeFile("notes.pdf", "x")));
    openFile(first);
    prompter->answer(QMessageBox::No);
    EXPECT_TRUE(drop(second));
    EXPECT_EQ(cellText(0, 0), "dropped");
    EXPECT_EQ(form->document().CurrentFileName(), second);

    // A CSV file, named or dropped, runs the import with it: the save question, then the
    // settings dialog.
    const auto accept = [](QDialog &) { return int(QDialog::Accepted); };
    prompter->answer(QMessageBox::No);
    prompter->answer(accept);
    EXPECT_TRUE(drop(writeFile("people.csv", "Name;Town\r\nAnn;Bonn\r\n")));
    EXPECT_EQ(prompter->asked.back().objectName, "fmCSVImport");
    EXPECT_EQ(cellText(0, 1), "Bonn");
    EXPECT_TRUE(form->document().CurrentFileName().isEmpty());
    prompter->answer(accept);
    OpenAtStart(windows, writeFile("list.txt", "Item\r\nbread\r\n"));
    EXPECT_EQ(grid().model()->headerData(0, Qt::Horizontal).toString(), "Item");
    EXPECT_EQ(cellText(0, 0), "bread");
}
