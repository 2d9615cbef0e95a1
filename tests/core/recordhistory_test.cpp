/*
 * Tests the change log and undo. SetChangeLog hands each logged step to the fixture as a
 * RecordChangeSet, and ApplyChanges takes a set back (true) or makes it again (false). Undoing all
 * runs the log backwards and redoing all runs it forwards. The tests pin which actions log a step,
 * that any mix of actions in own or sorted view undoes and redoes exactly, that a set which does
 * not fit the table is refused without change, and that a change set encodes and decodes every
 * kind of value.
 */
#include "memtable.h"
#include "fieldtext.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace zem;
using namespace zem::test;

namespace {

class RecordHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createTable(t, {{"Name", FieldType::ftWideString, 10}, {"Price", FieldType::ftFloat}, {"Ok", FieldType::ftBoolean}, {"N", FieldType::ftInteger}});
        // Each step's change set is moved into the log in the order the steps happen.
        t.SetChangeLog([this](RecordChangeSet &&changes) { log.push_back(std::move(changes)); });
    }
    // Any old index is dropped first because the name "Sort" is reused.
    void sortBy(int field, bool descending = false)
    {
        if (!t.IndexName().isEmpty()) t.DeleteIndex(t.IndexName());
        t.AddIndex("Sort", t.Fields(field).FieldName(), descending ? IndexOption::ixDescending : IndexOption::ixNone);
        t.SetIndexName("Sort");
    }
    // The records in the table's own order, whatever the view.
    std::vector<std::vector<QString>> ownRecords()
    {
        // Only the active index name is cleared and then set again; the index itself is kept, so
        // the view comes back.
        const QString index = t.IndexName();
        t.SetIndexName(QString());
        auto rows = contents(t);
        t.SetIndexName(index);
        return rows;
    }
    // Later steps rest on earlier ones, so they are taken back newest first.
    void undoAll() { for (auto it = log.rbegin(); it != log.rend(); ++it) t.ApplyChanges(*it, true); }
    void redoAll() { for (const auto &changes : log) t.ApplyChanges(changes, false); }

    MemTable t;
    std::vector<RecordChangeSet> log;
};

} // namespace

TEST_F(RecordHistoryTest, UntouchedEditsAndInsertsAreNotLoggedCancelledTypingIs)
{
    appendRecord(t, {"a", "1", "Wahr", "1"});
    // Posting the appended record logs one step.
    ASSERT_EQ(log.size(), 1u);
    t.Edit();
    t.Post(); // nothing changed
    t.Append();
    t.Cancel(); // nothing typed
    t.Edit();
    t.Fields(0).SetAsString("a"); // typed, but the same value
    t.Post();
    // An edit with no change, a cancelled untouched append and typing the same value all leave the
    // log as it was.
    EXPECT_EQ(log.size(), 1u);

    // Cancelled typing is the typing and its taking back: undo brings the typed values
    // back, a second undo takes them away.
    t.Edit();
    t.Fields(0).SetAsString("typed");
    t.Cancel();
    // Cancelled typing logs two steps, the typing (log[1]) and its taking back (log[2]). Undoing
    // them in turn brings "typed" back and then "a".
    ASSERT_EQ(log.size(), 3u);
    t.ApplyChanges(log[2], true);
    EXPECT_EQ(contents(t)[0][0], "typed");
    t.ApplyChanges(log[1], true);
    EXPECT_EQ(contents(t)[0][0], "a");

    t.Append();
    t.Fields(0).SetAsString("new");
    t.Cancel();
    // A cancelled append with typing logs the insert as log[3] and its removal as log[4], so
    // undoing log[4] brings "new" back as a record.
    ASSERT_EQ(log.size(), 5u);
    t.ApplyChanges(log[4], true);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"a", "new"}));
    t.ApplyChanges(log[3], true);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"a"}));
}

// Any sequence of edits, inserts, deletions, cancelled typing and block writes, in any
// view, is taken back to the start by undoing in reverse and made again by redoing.
TEST_F(RecordHistoryTest, UndoingEverythingRestoresTheStartAndRedoingTheEnd)
{
    // The same check runs in own order and under a descending Name index, with a different seed
    // for each.
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "own order");
        t.CreateDataSet();
        log.clear();
        for (int i = 0; i < 6; ++i) appendRecord(t, {QString::number(i % 3), QString::number(i), std::nullopt, QString::number(i)});
        // The log is cleared after filling, so undoing all stops at the six records.
        log.clear();
        if (sorted) sortBy(0, true);
        const auto start = ownRecords();
        std::mt19937 rng(sorted ? 7u : 11u);
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // One time in five Name is cleared, so nulls go through the log too. Price is 0 to 9.
        const auto type = [&] {
            if (pick(5) == 0) t.Fields(0).Clear();
            else t.Fields(0).SetAsString(QString(QChar(u'a' + pick(4))));
            t.Fields(1).SetAsFloat(pick(10));
        };
        for (int step = 0; step < 200; ++step) {
            const int count = t.RecordCount();
            const int op = pick(6);
            // MoveTo takes a view position, so in the sorted pass the ops hit records by their
            // sorted place.
            if (count > 0) t.MoveTo(pick(count));
            if (op == 0 || count == 0) { t.Insert(); type(); t.Post(); }
            else if (op == 1) { t.Edit(); type(); t.Post(); }
            else if (op == 2) { t.Edit(); type(); t.Cancel(); }
            else if (op == 3) t.Delete();
            else if (op == 4) { t.Append(); type(); t.Cancel(); }
            else t.WriteRows(pick(count), 1 + pick(4), [&](int) { type(); });
        }
        // Both snapshots are read in own order, which stays the same whatever index is active.
        const auto end = ownRecords();
        undoAll();
        EXPECT_EQ(ownRecords(), start);
        redoAll();
        EXPECT_EQ(ownRecords(), end);
    }
}

// With the view sorted as a, b, writing from row 1 overwrites b with z and appends c and d. That
// is logged as one step, and undoing and redoing that single set switches between a, b and a, c,
// d, z.
TEST_F(RecordHistoryTest, WritingRowsAppendsPastTheEndAndIsOneStep)
{
    appendRecord(t, {"b", "2", std::nullopt, std::nullopt});
    appendRecord(t, {"a", "1", std::nullopt, std::nullopt});
    sortBy(0);
    log.clear();
    const QStringList typed{"z", "c", "d"};
    // From the second shown row ("b"): it is overwritten, two records are appended.
    t.WriteRows(1, 3, [&](int i) { FieldSetText(t.Fields(0), typed[i]); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"a", "c", "d", "z"}));
    // The cursor ends on z, the first written record, at its sorted position 3.
    EXPECT_EQ(t.RecNo(), 3); // the first written record, in its sorted place
    t.ApplyChanges(log.front(), true);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"a", "b"}));
    t.ApplyChanges(log.front(), false);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"a", "c", "d", "z"}));
}

// An edit for own position 5 in a one-record table throws, and so does applying a set while an
// edit is open. In both cases the table keeps its single record.
TEST_F(RecordHistoryTest, AChangeThatNoLongerFitsIsRefusedWithoutHarm)
{
    appendRecord(t, {"a", "1", std::nullopt, std::nullopt});
    RecordChangeSet stale;
    stale.addEdited(5, {}, {}, {});
    EXPECT_THROW(t.ApplyChanges(stale, true), ZemError);
    t.Edit();
    EXPECT_THROW(t.ApplyChanges(log.front(), true), ZemError);
    t.Cancel();
    EXPECT_EQ(contents(t).size(), 1u);
}

// Values are built as CellBuffers with the null flag cleared. The last field stays null, and the
// edit changes only that field, to a text with non-ASCII letters and an emoji.
TEST(RecordChangeSetTest, KeepsEveryKindOfValueAndOfAnEditOnlyWhatChanged)
{
    const std::vector<FieldType> kinds{FieldType::ftWideString, FieldType::ftFloat, FieldType::ftBoolean, FieldType::ftInteger,
                                       FieldType::ftWideString};
    const auto text = [](const QString &s) { CellBuffer b; b.null = false; b.text = s; return b; };
    const auto number = [](double d) { CellBuffer b; b.null = false; b.number = d; return b; };
    const auto truth = [](bool v) { CellBuffer b; b.null = false; b.truth = v; return b; };
    const auto integer = [](std::int32_t v) { CellBuffer b; b.null = false; b.integer = v; return b; };
    // An empty text, a zero and false are values, not nulls.
    const RecordValues record{text(QString()), number(-0.0), truth(false), integer(-7), CellBuffer{}};
    RecordValues edited = record;
    edited[4] = text(QStringLiteral("Zürich 東京 😀"));

    RecordChangeSet set;
    // Insert, edit and removal all target own position 3, so starts() must list three entries.
    set.addInserted(3, record, kinds);
    set.addEdited(3, record, edited, kinds);
    set.addRemoved(3, edited, kinds);
    const std::vector<std::size_t> starts = set.starts();
    ASSERT_EQ(starts.size(), 3u);

    const auto values = [](const RecordChange &c) {
        RecordValues out;
        for (const FieldValue &v : c.values) out.push_back(v.value);
        return out;
    };
    const RecordChange inserted = set.decode(starts[0], false);
    EXPECT_EQ(inserted.kind, RecordChange::Kind::Inserted);
    EXPECT_EQ(inserted.ownPosition, 3);
    EXPECT_EQ(values(inserted), record);
    // The sign of -0.0 survives encoding.
    EXPECT_TRUE(std::signbit(inserted.values[1].value.number));
    EXPECT_TRUE(set.decode(starts[0], true).values.empty()) << "an insert taken back leaves no record";

    const RecordChange redoEdit = set.decode(starts[1], false);
    ASSERT_EQ(redoEdit.values.size(), 1u) << "an edit keeps only the field it changed";
    EXPECT_EQ(redoEdit.values[0].ordinal, 4);
    EXPECT_EQ(redoEdit.values[0].value, edited[4]);
    // Taking back the edit restores the null that field 4 held before.
    EXPECT_EQ(set.decode(starts[1], true).values[0].value, CellBuffer{});

    // A removal stores the whole record, so taking it back gives all five values.
    EXPECT_EQ(values(set.decode(starts[2], true)), edited) << "a removal taken back brings the whole record";
}
