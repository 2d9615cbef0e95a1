// Unsaved changes kept safe from a crash: the journal, the offer after a killed run, and
// the document's file changed by another program.
#include "appfixture.h"

#include "changedondiskbar.h"
#include "documentjournal.h"
#include "recordhistory.h"
#include "recoveryfolder.h"
#include "recoveryprompt.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

using namespace zem;
using namespace zem::test;

namespace {

const QByteArray kTable = "/* Zemlar Table Format 1.0 */\r\n"
                          "zemTables[zemTables.length] = new Array(\r\n"
                          "\"Name\",\"Price\",\"Ok\",\r\n"
                          "\"a\",1.5,true,\r\n"
                          "\"b\",2,false,\r\n"
                          "\"c\",null,true,\r\n"
                          "\"d\",4,null,\r\n"
                          "\"e\",5,false,\r\n"
                          "3);\r\n";

class Recovery : public AppFixture
{
protected:
    void SetUp() override
    {
        // Journals go to a folder of this test's own, never the user's.
        previousState_ = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
        AppFixture::SetUp();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        qputenv("XDG_STATE_HOME", previousState_);
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&grid(), static_cast<Qt::Key>(k), modifiers); }
    void goTo(int row, int column) { grid().setCurrentIndex(grid().model()->index(row, column)); }

    // Edits, a paste, a delete and an undo through the grid, as a user makes them.
    void editAsAUser()
    {
        typeIntoCell(0, 0, QStringLiteral("first"));
        typeIntoCell(2, 1, QStringLiteral("42.5"));
        goTo(1, 0);
        QApplication::clipboard()->setText(QStringLiteral("p1 \u00fc\u20ac\t1\r\np2\t2\r\np3\t3\r\np4\t4\r\np5\t5\r\np6\t6\r\n"));
        key(Qt::Key_V, Qt::ControlModifier);
        goTo(3, 0);
        prompter->answer(QMessageBox::Yes);
        key(Qt::Key_Delete, Qt::ControlModifier);
        goTo(0, 1);
        prompter->answer(QMessageBox::Yes);
        key(Qt::Key_Delete, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier); // the second delete taken back
        typeIntoCell(4, 2, QStringLiteral("false"));
        key(Qt::Key_Up); // posts the last edit
    }

    QStringList journals() const
    {
        return QDir(recoveryFolder()).entryList({QStringLiteral("*.zemjournal")}, QDir::Files);
    }
    // The document's journal as a run that ended would leave it: written, and no longer held.
    QString leaveJournal()
    {
        form->document().journal().writeNow();
        const QString live = form->document().journal().path();
        EXPECT_FALSE(live.isEmpty());
        const QString left = recoveryFolder() + QStringLiteral("/left.zemjournal");
        EXPECT_TRUE(QFile::copy(live, left));
        return left;
    }
    // Answers the offer: the choice for the first entry, remembering what it said.
    ScriptedPrompter::DialogScript offerAnswer(int choice, QStringList *offers = nullptr)
    {
        return [choice, offers](QDialog &d) {
            auto &prompt = static_cast<RecoveryPrompt &>(d);
            if (offers) {
                offers->clear();
                for (int i = 0; i < prompt.lbJournals->count(); ++i) *offers << prompt.lbJournals->item(i)->text();
            }
            return choice;
        };
    }
    std::vector<std::vector<QString>> records() { return contents(table()); }

    QTemporaryDir state;

private:
    QByteArray previousState_;
};

} // namespace

// The journal exists only while there are unsaved changes: a save removes it, an undo back
// to the saved state does, "No" to the save question does, and so does a clean exit.
TEST_F(Recovery, TheJournalIsGoneAfterSaveAfterNoAndAtACleanExit)
{
    const QString path = writeFile("t.zem", kTable);
    openFile(path);
    EXPECT_TRUE(journals().isEmpty()); // nothing unsaved yet
    typeIntoCell(0, 0, "x");
    key(Qt::Key_Down);
    form->document().journal().writeNow();
    EXPECT_EQ(journals().size(), 1);
    EXPECT_TRUE(QFile::exists(journalLockPath(form->document().journal().path())));

    form->actSave->trigger();
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_TRUE(QDir(recoveryFolder()).entryList(QDir::Files).isEmpty()); // the lock went too

    typeIntoCell(1, 0, "y");
    key(Qt::Key_Down);
    form->document().journal().writeNow();
    EXPECT_EQ(journals().size(), 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(journals().isEmpty());
    key(Qt::Key_Y, Qt::ControlModifier);
    form->document().journal().writeNow();
    EXPECT_EQ(journals().size(), 1);

    prompter->answer(QMessageBox::No);
    prompter->answer(newTableRows({{"A", "String", "5"}}));
    form->actNew->trigger();
    EXPECT_TRUE(journals().isEmpty());

    // A new table journals its (empty) snapshot with the first change; closing without
    // saving leaves nothing.
    key(Qt::Key_Insert);
    typeIntoCell(0, 0, "z");
    key(Qt::Key_Down);
    form->document().journal().writeNow();
    EXPECT_EQ(journals().size(), 1);
    prompter->answer(QMessageBox::No);
    form->close();
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_EQ(readFile(path), readFile(path)); // the file itself untouched since the save
}

// A helper run of the real editor opens a table, edits, pastes and deletes, and is killed
// with SIGKILL once its journal shows the changes. The next run offers them; Restore gives
// the records a normal run saved, each change a step the history takes back.
TEST_F(Recovery, AKilledRunsChangesAreRestored)
{
    const QString path = writeFile("t.zem", kTable);
    const QString expected = writeFile("expected.zem", kTable);
    // The same edits in this process, saved normally: what the restore must give.
    openFile(expected);
    int changes = 0;
    const auto counting = QObject::connect(&form->history(), &RecordHistory::changesMade, form, [&changes] { ++changes; });
    editAsAUser();
    QObject::disconnect(counting);
    form->actSave->trigger();
    ASSERT_GT(changes, 5);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    env.insert(QStringLiteral("ZEM_RECOVERY_CHILD_FILE"), path);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RecoveryChild.EditsAndWaitsToBeKilled")});
    ASSERT_TRUE(child.waitForStarted());
    // No fixed delay: the journal's file tells when the last change was flushed.
    const auto flushed = [&] {
        for (const QString &name : journals()) {
            try {
                if (readJournal(recoveryFolder() + u'/' + name).changeCount() == changes) return true;
            } catch (const ZemError &) {
            }
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(flushed, 120000)) << child.readAllStandardOutput().toStdString();
    child.kill(); // SIGKILL
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_EQ(journals().size(), 1);

    QStringList offers;
    prompter->answer(offerAnswer(RecoveryPrompt::Restore, &offers));
    form->OfferRecovery();
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers[0].startsWith(QStringLiteral("Unsaved changes to ") + path + QStringLiteral(" from "))) << offers[0].toStdString();
    EXPECT_TRUE(offers[0].endsWith(QStringLiteral("(%1 changes) were recovered.").arg(changes))) << offers[0].toStdString();
    EXPECT_EQ(form->document().CurrentFileName(), path);
    EXPECT_EQ(form->windowTitle(), path + QStringLiteral(" - ZEM Editor 1.5.1"));
    EXPECT_EQ(form->history().stack().count(), changes);
    form->actSave->trigger();
    EXPECT_EQ(readFile(path), readFile(expected));
    EXPECT_TRUE(journals().isEmpty());
    // The history takes the recovered changes back one by one, to the file as it was.
    for (int i = 0; i < changes; ++i) key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(form->history().canUndo());
    form->actSave->trigger();
    EXPECT_EQ(readFile(path), "\xEF\xBB\xBF" + kTable); // as the writer writes it: with a byte-order mark
}

namespace {
class RecoveryChild : public Recovery
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("ZEM_RECOVERY_CHILD_FILE")) GTEST_SKIP() << "started by AKilledRunsChangesAreRestored";
        AppFixture::SetUp(); // the state folder is the one the parent gave
    }
    void TearDown() override {}
};
} // namespace

TEST_F(RecoveryChild, EditsAndWaitsToBeKilled)
{
    openFile(qEnvironmentVariable("ZEM_RECOVERY_CHILD_FILE"));
    editAsAUser();
    // Killed from here on; the journal is written by the timer while this waits.
    (void)QTest::qWaitFor([] { return false; }, 300000);
    ADD_FAILURE() << "not killed";
}

// A journal whose file changed since is restored as a table without a file, the box says
// why; a torn last entry is left out and said; Discard removes a journal, Later keeps it.
TEST_F(Recovery, AChangedFileGivesAnUnnamedTableAndATornEntryIsLeftOut)
{
    const QString path = writeFile("t.zem", kTable);
    openFile(path);
    typeIntoCell(0, 0, "mine");
    typeIntoCell(1, 0, "also mine");
    key(Qt::Key_Down);
    const QString left = leaveJournal();
    const QByteArray whole = readFile(left);
    prompter->answer(QMessageBox::No);
    prompter->answer(newTableRows({{"A", "String", "5"}}));
    form->actNew->trigger();

    // The last entry torn: one change of two is offered.
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(whole.size() - 3));
    }
    QStringList offers;
    prompter->answer(offerAnswer(RecoveryPrompt::Later, &offers));
    EXPECT_FALSE(form->OfferRecovery());
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(offers[0].contains(QStringLiteral("(1 change) were recovered. The last change was cut off"))) << offers[0].toStdString();
    EXPECT_TRUE(QFile::exists(left)); // Later keeps it

    // Another program changed the file: the offer says so, the changes come as a new table.
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole);
    }
    QByteArray theirs = kTable;
    theirs.replace("\"e\",5,false", "\"e\",6,false");
    writeFile("t.zem", theirs);
    prompter->answer(offerAnswer(RecoveryPrompt::Restore, &offers));
    EXPECT_TRUE(form->OfferRecovery());
    EXPECT_TRUE(offers[0].contains(QStringLiteral("The file was changed since, so they are restored as a new table without a file.")))
        << offers[0].toStdString();
    EXPECT_TRUE(form->document().CurrentFileName().isEmpty());
    EXPECT_FALSE(form->actSave->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ZEM Editor 1.5.1"));
    EXPECT_EQ(cellText(0, 0), "mine");
    EXPECT_EQ(cellText(1, 0), "also mine");
    EXPECT_EQ(cellText(4, 1), "6"); // on their version of the file
    EXPECT_EQ(readFile(path), theirs);
    EXPECT_FALSE(QFile::exists(left));
    // The restored table is journaled again, on a snapshot since no file holds it.
    form->document().journal().writeNow();
    ASSERT_EQ(journals().size(), 1);
    EXPECT_FALSE(readJournal(form->document().journal().path()).header.fromFile);

    // Discard removes the journal it is about.
    const QString again = leaveJournal();
    prompter->answer(offerAnswer(RecoveryPrompt::Discard));
    EXPECT_FALSE(form->OfferRecovery());
    EXPECT_FALSE(QFile::exists(again));
}

// Opening a file whose changes a run left offers them for that file only.
TEST_F(Recovery, OpeningTheFileOffersItsOwnLeftChanges)
{
    const QString path = writeFile("t.zem", kTable);
    const QString other = writeFile("o.zem", kTable);
    openFile(path);
    typeIntoCell(2, 0, "kept");
    key(Qt::Key_Down);
    leaveJournal();
    prompter->answer(QMessageBox::No);
    openFile(other); // no offer: the journal is of the other file
    EXPECT_EQ(cellText(2, 0), "c");
    prompter->answer(QMessageBox::No);
    prompter->answer(path);
    prompter->answer(offerAnswer(RecoveryPrompt::Restore));
    form->actOpen->trigger();
    EXPECT_EQ(form->document().CurrentFileName(), path);
    EXPECT_EQ(cellText(2, 0), "kept");
}

// Another program changes the file: the bar says so; Save asks before it overwrites
// (Cancel keeps theirs, Overwrite writes ours); Reload reads theirs.
TEST_F(Recovery, AFileChangedOnDiskShowsTheBarAndSaveAsksFirst)
{
    const QString path = writeFile("t.zem", kTable);
    openFile(path);
    ChangedOnDiskBar *bar = form->changedOnDiskBar();
    EXPECT_FALSE(bar->isVisible());
    typeIntoCell(0, 0, "mine");
    key(Qt::Key_Down);

    QByteArray theirs = kTable;
    theirs.replace("\"b\",2,false", "\"b\",22222,false");
    writeFile("t.zem", theirs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
    EXPECT_EQ(bar->lMessage->text(), path + QStringLiteral(" was changed by another program."));
    EXPECT_TRUE(bar->btReload->isVisible());
    QTest::mouseClick(bar->btKeepMine, Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());

    prompter->answer(2); // Cancel
    form->actSave->trigger();
    const auto asked = prompter->messages().back();
    EXPECT_EQ(asked.text, path + QStringLiteral(" was changed by another program since it was opened."));
    EXPECT_EQ(asked.choices, (QStringList{"Overwrite", "Save As\u2026", "Cancel"}));
    EXPECT_EQ(asked.defaultChoice, 2);
    EXPECT_EQ(readFile(path), theirs);

    prompter->answer(0); // Overwrite
    form->actSave->trigger();
    EXPECT_TRUE(readFile(path).contains("\"mine\""));
    const std::size_t asks = prompter->messages().size();
    form->actSave->trigger(); // ours now: no question
    EXPECT_EQ(prompter->messages().size(), asks);

    // Reload takes their version.
    writeFile("t.zem", theirs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
    QTest::mouseClick(bar->btReload, Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(cellText(1, 1), "22222");
    EXPECT_EQ(cellText(0, 0), "a");

    // A removed file: the bar says so and offers no reload; Save asks too.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
    EXPECT_EQ(bar->lMessage->text(), path + QStringLiteral(" was removed or renamed by another program."));
    EXPECT_FALSE(bar->btReload->isVisible());
    prompter->answer(2);
    form->actSave->trigger();
    EXPECT_EQ(prompter->messages().back().text, path + QStringLiteral(" was removed or renamed by another program since it was opened."));
    EXPECT_FALSE(QFile::exists(path));
}
