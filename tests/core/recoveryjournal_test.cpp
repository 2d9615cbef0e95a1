#include "recoveryfolder.h"
#include "recoveryjournal.h"
#include "tablesnapshot.h"
#include "memtable.h"
#include "tablehelpers.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace zem;
using namespace zem::test;

namespace {

// Every test keeps its journals in a folder of its own, never in the user's state folder.
class StateFolder
{
public:
    StateFolder() : previous_(qgetenv("XDG_STATE_HOME")) { qputenv("XDG_STATE_HOME", dir_.path().toUtf8()); }
    ~StateFolder() { qputenv("XDG_STATE_HOME", previous_); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// The records in the table's own order and the fields in their shown order, with kinds.
std::vector<std::vector<QString>> ownRecords(MemTable &t)
{
    const QString index = t.IndexName();
    t.SetIndexName(QString());
    auto rows = contents(t);
    t.SetIndexName(index);
    std::vector<QString> heading;
    for (int f = 0; f < t.FieldCount(); ++f)
        heading.push_back(t.Fields(f).FieldName() + u':' + QString::number(int(t.Fields(f).DataType())) + u':' + QString::number(t.Fields(f).Size()));
    rows.insert(rows.begin(), heading);
    return rows;
}

JournalHeader someHeader()
{
    JournalHeader h;
    h.fileName = QStringLiteral("/tmp/\u00e4 table.zem");
    h.identity = {true, 1234, 1700000000123, 0xfeedfacecafebeefull};
    h.fromFile = false;
    h.encoding = 1;
    h.started = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    h.kinds = {FieldType::ftWideString, FieldType::ftFloat, FieldType::ftBoolean, FieldType::ftInteger};
    return h;
}

std::string readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// A table edited at random (inserts, edits, removals, writes of many rows, some of them
// taken back, in its own order and sorted) is journaled as the history would: a snapshot
// of its start, then each change set, an undo as the inverted set. Rebuilt from the file
// alone, the journal gives the same records, kinds and column order.
TEST(RecoveryJournalTest, ASnapshotAndTheChangesRebuildTheTable)
{
    QTemporaryDir dir;
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "own order");
        MemTable t;
        fillRandomTable(t, 17000, sorted ? 3u : 5u); // more than a block of snapshot records
        t.MoveField(4, 0);
        const QString path = dir.filePath(sorted ? "sorted.zemjournal" : "own.zemjournal");
        std::vector<RecordChangeSet> undoable;
        {
            JournalWriter writer(path);
            writer.append(JournalEntry::Header, someHeader().encode().toStdString());
            writer.append(JournalEntry::Fields, encodeSnapshotFields(t));
            encodeSnapshotRecords(t, [&](std::string &&block) { writer.append(JournalEntry::Records, block); });
            writer.flush();
            t.SetChangeLog([&](RecordChangeSet &&changes) {
                writer.append(JournalEntry::Changes, changes.packed());
                undoable.push_back(std::move(changes));
            });
            if (sorted) {
                t.AddIndex("Sort", t.Fields(1).FieldName(), IndexOption::ixDescending);
                t.SetIndexName("Sort");
            }
            std::mt19937 rng(sorted ? 17u : 19u);
            const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
            const auto type = [&] {
                if (pick(5) == 0) t.Fields(1).Clear();
                else t.Fields(1).SetAsString(QString(QChar(u'a' + pick(4))));
                t.Fields(2).SetAsFloat(pick(10));
            };
            for (int step = 0; step < 150; ++step) {
                const int count = t.RecordCount();
                const int op = pick(7);
                if (count > 0) t.MoveTo(pick(count));
                if (op == 0) { t.Insert(); type(); t.Post(); }
                else if (op == 1) { t.Edit(); type(); t.Post(); }
                else if (op == 2) t.Delete();
                else if (op == 3) t.WriteRows(pick(count), 1 + pick(4), [&](int) { type(); });
                else if (op == 4 && !undoable.empty()) {
                    // Taking a step back is journaled as the set that does so.
                    t.ApplyChanges(undoable.back(), true);
                    writer.append(JournalEntry::Changes, undoable.back().inverted().packed());
                    undoable.pop_back();
                }
                if (step % 50 == 0) writer.flush();
            }
            t.SetChangeLog({});
        }
        const JournalContents journal = readJournal(path);
        EXPECT_FALSE(journal.tornTail);
        EXPECT_EQ(journal.header.encode(), someHeader().encode());
        MemTable r;
        ASSERT_EQ(journal.entries.front().kind, JournalEntry::Fields);
        restoreSnapshotFields(r, journal.entries.front().payload);
        for (const JournalRecord &e : journal.entries) {
            if (e.kind == JournalEntry::Records) restoreSnapshotRecords(r, e.payload);
            if (e.kind == JournalEntry::Changes) r.ApplyChanges(RecordChangeSet::fromPacked(e.payload), false);
        }
        restoreSnapshotOrder(r, journal.entries.front().payload);
        EXPECT_EQ(ownRecords(r), ownRecords(t));
    }
}

// A run killed while it wrote its last entry leaves it torn at any byte: reading keeps
// every earlier entry and says the tail was left out. A flipped bit is found the same way.
TEST(RecoveryJournalTest, ATornOrDamagedLastEntryLeavesEveryEarlierOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("j.zemjournal");
    MemTable t;
    fillRandomTable(t, 5, 1u);
    std::vector<std::string> sets;
    {
        JournalWriter writer(path);
        writer.append(JournalEntry::Header, someHeader().encode().toStdString());
        t.SetChangeLog([&](RecordChangeSet &&changes) {
            sets.push_back(changes.packed());
            writer.append(JournalEntry::Changes, sets.back());
        });
        t.MoveTo(1);
        t.Edit();
        t.Fields(0).SetAsString(QStringLiteral("changed \u20ac"));
        t.Post();
        t.MoveTo(3);
        t.Delete();
        appendRecord(t, {QStringLiteral("last"), QStringLiteral("2.5"), std::nullopt, QStringLiteral("Wahr"), QString()});
        writer.waitWritten();
        EXPECT_TRUE(writer.failure().isEmpty());
    }
    const std::string whole = readAll(path);
    const std::size_t lastEntry = whole.size() - (12 + 1 + sets.back().size());
    const auto parse = [](const std::string &bytes) { return parseJournal(std::string_view(bytes)); };
    const JournalContents all = parse(whole);
    ASSERT_EQ(all.changeCount(), 3);
    EXPECT_FALSE(all.tornTail);
    EXPECT_EQ(all.entries.back().payload, sets.back());
    for (std::size_t cut = lastEntry; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const JournalContents torn = parse(whole.substr(0, cut));
        ASSERT_EQ(torn.changeCount(), 2);
        EXPECT_EQ(torn.entries[0].payload, sets[0]);
        EXPECT_EQ(torn.entries[1].payload, sets[1]);
        EXPECT_EQ(torn.tornTail, cut != lastEntry);
    }
    for (std::size_t at = lastEntry; at < whole.size(); at += 7) {
        std::string flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        const JournalContents damaged = parse(flipped);
        EXPECT_EQ(damaged.changeCount(), 2) << at;
        EXPECT_TRUE(damaged.tornTail);
    }
    // Without the mark or a whole header there is nothing to offer.
    EXPECT_THROW(parse(whole.substr(0, 7)), ZemError);
    EXPECT_THROW(parse(whole.substr(0, 20)), ZemError);
    EXPECT_THROW(parse("not a journal at all"), ZemError);
    // A packed set cut short is refused, not read past its end.
    EXPECT_THROW(RecordChangeSet::fromPacked(sets.back().substr(0, sets.back().size() - 1)), ZemError);
}

// Journals live in $XDG_STATE_HOME/zem-editor/recovery. The one a running editor holds
// the lock of is not offered; one whose editor is gone (no lock, or a stale one) is.
TEST(RecoveryFolderTest, OffersOnlyJournalsNoRunningEditorHolds)
{
    StateFolder state;
    EXPECT_EQ(recoveryFolder(), state.path() + QStringLiteral("/zem-editor/recovery"));
    const auto write = [](const QString &path, const QString &file) {
        JournalWriter writer(path);
        JournalHeader h = someHeader();
        h.fileName = file;
        writer.append(JournalEntry::Header, h.encode().toStdString());
        writer.append(JournalEntry::Changes, std::string());
    };
    const QString held = newJournalPath();
    const QString left = newJournalPath();
    write(held, QStringLiteral("held.zem"));
    write(left, QStringLiteral("left.zem"));
    QLockFile running(journalLockPath(held));
    ASSERT_TRUE(running.tryLock(0));
    // A lock left by a process that is gone: the lock file's own form, with no such process.
    QFile stale(journalLockPath(left));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2147483646\nzemcore_tests\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    QFile junk(recoveryFolder() + QStringLiteral("/junk.zemjournal"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("ZEMJRNL");
    junk.close();

    const std::vector<LeftJournal> found = findLeftJournals();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, left);
    EXPECT_EQ(found[0].header.fileName, QStringLiteral("left.zem"));
    EXPECT_EQ(found[0].changes, 1);
    EXPECT_TRUE(QFile::exists(recoveryFolder() + QStringLiteral("/junk.zemjournal"))); // unreadable ones stay
    running.unlock();
    removeJournal(left);
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_EQ(findLeftJournals().size(), 1u);

    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_TRUE(recoveryFolder().startsWith(QDir::homePath() + QStringLiteral("/.local/state/")));
}
