#include "memtable.h"
#include "fieldtext.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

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
        t.SetChangeLog([this](RecordChangeSet &&changes) { log.push_back(std::move(changes)); });
    }
    void sortBy(int field, bool descending = false)
    {
        if (!t.IndexName().isEmpty()) t.DeleteIndex(t.IndexName());
        t.AddIndex("Sort", t.Fields(field).FieldName(), descending ? IndexOption::ixDescending : IndexOption::ixNone);
        t.SetIndexName("Sort");
    }
    // The records in the table's own order, whatever the view.
    std::vector<std::vector<QString>> ownRecords()
    {
        const QString index = t.IndexName();
        t.SetIndexName(QString());
        auto rows = contents(t);
        t.SetIndexName(index);
        return rows;
    }
    void undoAll() { for (auto it = log.rbegin(); it != log.rend(); ++it) t.ApplyChanges(*it, true); }
    void redoAll() { for (const auto &changes : log) t.ApplyChanges(changes, false); }

    MemTable t;
    std::vector<RecordChangeSet> log;
};

} // namespace

TEST_F(RecordHistoryTest, UntouchedEditsAndInsertsAreNotLoggedCancelledTypingIs)
{
    appendRecord(t, {"a", "1", "Wahr", "1"});
    ASSERT_EQ(log.size(), 1u);
    t.Edit();
    t.Post(); // nothing changed
    t.Append();
    t.Cancel(); // nothing typed
    t.Edit();
    t.Fields(0).SetAsString("a"); // typed, but the same value
    t.Post();
    EXPECT_EQ(log.size(), 1u);

    // Cancelled typing is the typing and its taking back: undo brings the typed values
    // back, a second undo takes them away.
    t.Edit();
    t.Fields(0).SetAsString("typed");
    t.Cancel();
    ASSERT_EQ(log.size(), 3u);
    t.ApplyChanges(log[2], true);
    EXPECT_EQ(contents(t)[0][0], "typed");
    t.ApplyChanges(log[1], true);
    EXPECT_EQ(contents(t)[0][0], "a");

    t.Append();
    t.Fields(0).SetAsString("new");
    t.Cancel();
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
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "own order");
        t.CreateDataSet();
        log.clear();
        for (int i = 0; i < 6; ++i) appendRecord(t, {QString::number(i % 3), QString::number(i), std::nullopt, QString::number(i)});
        log.clear();
        if (sorted) sortBy(0, true);
        const auto start = ownRecords();
        std::mt19937 rng(sorted ? 7u : 11u);
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const auto type = [&] {
            if (pick(5) == 0) t.Fields(0).Clear();
            else t.Fields(0).SetAsString(QString(QChar(u'a' + pick(4))));
            t.Fields(1).SetAsFloat(pick(10));
        };
        for (int step = 0; step < 200; ++step) {
            const int count = t.RecordCount();
            const int op = pick(6);
            if (count > 0) t.MoveTo(pick(count));
            if (op == 0 || count == 0) { t.Insert(); type(); t.Post(); }
            else if (op == 1) { t.Edit(); type(); t.Post(); }
            else if (op == 2) { t.Edit(); type(); t.Cancel(); }
            else if (op == 3) t.Delete();
            else if (op == 4) { t.Append(); type(); t.Cancel(); }
            else t.WriteRows(pick(count), 1 + pick(4), [&](int) { type(); });
        }
        const auto end = ownRecords();
        undoAll();
        EXPECT_EQ(ownRecords(), start);
        redoAll();
        EXPECT_EQ(ownRecords(), end);
    }
}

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
    EXPECT_EQ(t.RecNo(), 3); // the first written record, in its sorted place
    t.ApplyChanges(log.front(), true);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"a", "b"}));
    t.ApplyChanges(log.front(), false);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"a", "c", "d", "z"}));
}

TEST_F(RecordHistoryTest, AChangeThatNoLongerFitsIsRefusedWithoutHarm)
{
    appendRecord(t, {"a", "1", std::nullopt, std::nullopt});
    const RecordChangeSet stale{{RecordChange::Kind::Edited, 5, {}, {}}};
    EXPECT_THROW(t.ApplyChanges(stale, true), ZemError);
    t.Edit();
    EXPECT_THROW(t.ApplyChanges(log.front(), true), ZemError);
    t.Cancel();
    EXPECT_EQ(contents(t).size(), 1u);
}
