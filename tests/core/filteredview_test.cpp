/*
 * Checks MemTable's filtered view. ShowOnly keeps chosen record slots and ShowAll lifts the
 * filter; either one composes with an index, so the view is the sorted order restricted to the
 * shown records, and the cursor stays on its record through these changes. Edited and new records
 * stay shown, deletions leave every order, and undo through ApplyChanges shows the records it
 * touches. Saving writes all records, and a random model checks the view after each of many steps.
 */
#include "memtable.h"
#include "tablefilewriter.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace zem;
using namespace zem::test;

namespace {

// The slots of the records, in the active order, whose first field's text passes keep.
std::vector<std::uint32_t> slotsWhere(const MemTable &t, const std::function<bool(const QString &)> &keep)
{
    // recordOrder is the active order without the filter, so the result is a selection in that
    // order, as ShowOnly requires; null names never pass.
    std::vector<std::uint32_t> chosen;
    for (const std::uint32_t slot : t.recordOrder())
        if (!t.Fields(0).isNullAt(slot) && keep(t.Fields(0).stringAt(slot))) chosen.push_back(slot);
    return chosen;
}

class FilteredViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createTable(t, {{"Name", FieldType::ftWideString, 10}, {"Price", FieldType::ftFloat}});
        for (const char *name : {"b1", "a1", "b2", "a2", "b3"}) appendRecord(t, {QString::fromLatin1(name), QString::number(name[1] - '0')});
        // Each change is logged, and tests undo the latest one by passing log.back() to
        // ApplyChanges with true.
        t.SetChangeLog([this](RecordChangeSet &&changes) { log.push_back(std::move(changes)); });
    }
    void showB() { t.ShowOnly(slotsWhere(t, [](const QString &n) { return n.startsWith(u'b'); })); }
    void sortByName(bool descending = false)
    {
        if (!t.IndexName().isEmpty()) t.DeleteIndex(t.IndexName());
        t.AddIndex("Sort", "Name", descending ? IndexOption::ixDescending : IndexOption::ixNone);
        t.SetIndexName("Sort");
    }

    MemTable t;
    std::vector<RecordChangeSet> log;
};

} // namespace

TEST_F(FilteredViewTest, FilterAndSortComposeAndTheCursorFollowsItsRecord)
{
    // b2 is own row 2 and row 1 of the filtered b1, b2, b3, and it is still row 1 after the
    // descending sort; ShowAll keeps both the sort and the cursor on b2.
    t.MoveTo(2); // b2
    showB();
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"b1", "b2", "b3"}));
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.TotalRecordCount(), 5);
    EXPECT_EQ(t.RecNo(), 1);
    sortByName(true);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"b3", "b2", "b1"}));
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(t.recordOrder().size(), 5u);
    t.ShowAll();
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"b3", "b2", "b1", "a2", "a1"}));
    EXPECT_EQ(t.Fields(0).AsString(), "b2");
    // A list that is not a selection of the active order is refused and changes nothing.
    EXPECT_THROW(t.ShowOnly({1, 0}), ZemError); // a1 stands after b1
    EXPECT_THROW(t.ShowOnly({99}), ZemError);
    EXPECT_FALSE(t.Filtered());
}

TEST_F(FilteredViewTest, EditedAndNewRecordsStayShownDeletedOnesGoFromEveryOrder)
{
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "own order");
        SetUp(); // afresh
        if (sorted) sortByName();
        showB();
        t.MoveTo(1); // b2
        t.Edit();
        t.Fields(0).SetAsString("a9"); // no longer passes, stays shown (moved to its sorted place)
        t.Post();
        // a9 fails the filter but stays shown: sorted ascending it moves to the front, and
        // unsorted it keeps its place.
        EXPECT_EQ(columnTexts(t, 0), sorted ? QStringList({"a9", "b1", "b3"}) : QStringList({"b1", "a9", "b3"}));
        EXPECT_EQ(t.Fields(0).AsString(), "a9");
        t.Append();
        t.Fields(0).SetAsString("a0");
        t.Post();
        EXPECT_EQ(t.RecordCount(), 4);
        EXPECT_EQ(t.Fields(0).AsString(), "a0");
        t.First();
        if (sorted) { EXPECT_EQ(t.Fields(0).AsString(), "a0"); }
        // The appended a0 sorts first when sorted, giving a0, a9, b1, b3; unsorted it goes last,
        // giving b1, a9, b3, a0.
        t.MoveTo(sorted ? 3 : 2); // b3
        t.Delete();
        EXPECT_EQ(t.RecordCount(), 3);
        // One append and one delete leave the total at 5.
        EXPECT_EQ(t.TotalRecordCount(), 5);
        t.ShowAll();
        EXPECT_EQ(t.RecordCount(), 5);
        EXPECT_FALSE(columnTexts(t, 0).contains("b3"));
        t.SetIndexName(QString());
        EXPECT_EQ(columnTexts(t, 0), (QStringList{"b1", "a1", "a9", "a2", "a0"}));
    }
}

TEST_F(FilteredViewTest, UndoOfAHiddenRecordShowsItAndLogsOwnPlaces)
{
    // a1's Price goes from 1 to 10 before the filter hides it; undoing that change shows a1 again
    // in its own place with Price 1.
    t.MoveTo(1); // a1, which the filter will hide
    t.Edit();
    t.Fields(1).SetAsFloat(10);
    t.Post();
    showB();
    ASSERT_EQ(t.RecordCount(), 3);
    t.ApplyChanges(log.back(), true);
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"b1", "a1", "b2", "b3"}));
    EXPECT_EQ(t.Fields(0).AsString(), "a1");
    EXPECT_EQ(t.Fields(1).AsFloat(), 1);

    // Deleting the shown third record logs its own place, not its view row.
    t.MoveTo(2); // b2, own place 2
    t.Delete();
    // The undone delete puts b2 back in its own place.
    t.ApplyChanges(log.back(), true);
    t.ShowAll();
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"b1", "a1", "b2", "a2", "b3"}));

    // A paste over filtered rows writes those records, and its undo takes them back.
    showB();
    // After a fresh showB the view is b1, b2, b3. Rows 1 to 3 are b2, b3 and one row past the end,
    // so a new record is added: prices 1, 100, 101, 102 and a total of 6. The undo removes it and
    // restores b2 and b3.
    t.WriteRows(1, 3, [this](int i) { t.Fields(1).SetAsFloat(100 + i); });
    EXPECT_EQ(columnTexts(t, 1), (QStringList{"1", "100", "101", "102"}));
    EXPECT_EQ(t.TotalRecordCount(), 6);
    t.ApplyChanges(log.back(), true);
    t.ShowAll();
    EXPECT_EQ(columnTexts(t, 1), (QStringList{"1", "1", "2", "2", "3"}));
}

TEST_F(FilteredViewTest, SavingWhileFilteredWritesEveryRecordInTheActiveOrder)
{
    sortByName(true);
    // The text saved under a descending sort must match byte for byte once the filter is on.
    const std::string whole = buildTableFileText(t, TextEncoding::Utf8, u'"');
    showB();
    EXPECT_EQ(buildTableFileText(t, TextEncoding::Utf8, u'"'), whole);
}

// Random edits, inserts, deletes, sorts and filters against a plain list kept beside the
// table: the view must always be the stable sort of the own order, restricted to the
// records last let through or touched since.
TEST(FilteredViewModel, RandomOperationsKeepTheViewTheSortedShownRecords)
{
    // One expected record: its name as 0 to 4, shown as a to e, and whether the last filter let it
    // through; new records start shown.
    struct Row
    {
        int name;
        bool shown = true;
    };
    MemTable t;
    createTable(t, {{"Name", FieldType::ftWideString, 10}});
    std::vector<Row> own;
    int sortDirection = 0; // 0: own order, 1 ascending, -1 descending
    bool filtered = false;
    // A fixed seed repeats the same steps on every run, so a failing step can be replayed.
    std::mt19937 rng(20261213);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto text = [](int name) { return QString(QChar(u'a' + name)); };
    // Own positions, stably sorted by name so equal names keep own order, then with hidden ones
    // dropped while a filter is on.
    const auto view = [&] {
        std::vector<std::size_t> order(own.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        if (sortDirection != 0)
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return sortDirection > 0 ? own[a].name < own[b].name : own[b].name < own[a].name;
            });
        if (filtered) std::erase_if(order, [&](std::size_t i) { return !own[i].shown; });
        return order;
    };
    for (int step = 0; step < 800; ++step) {
        const int count = static_cast<int>(view().size());
        const int op = pick(9);
        // With no rows in view, only an append is possible.
        if (op == 0 || count == 0) {
            const int name = pick(5);
            t.Append();
            t.Fields(0).SetAsString(text(name));
            t.Post();
            own.push_back({name});
        } else if (op == 1) {
            const int pos = pick(count);
            // Insert puts the new record before the cursor's record, so the model inserts at that
            // record's own position, taken before the change.
            const std::size_t before = view()[static_cast<std::size_t>(pos)];
            const int name = pick(5);
            t.MoveTo(pos);
            t.Insert();
            t.Fields(0).SetAsString(text(name));
            t.Post();
            own.insert(own.begin() + static_cast<std::ptrdiff_t>(before), Row{name});
        } else if (op == 2) {
            const int pos = pick(count);
            const int name = pick(5);
            t.MoveTo(pos);
            t.Edit();
            t.Fields(0).SetAsString(text(name));
            t.Post();
            own[view()[static_cast<std::size_t>(pos)]].name = name;
        } else if (op == 3) {
            const int pos = pick(count);
            t.MoveTo(pos);
            own.erase(own.begin() + static_cast<std::ptrdiff_t>(view()[static_cast<std::size_t>(pos)]));
            t.Delete();
        } else if (op == 4) {
            if (!t.IndexName().isEmpty()) t.DeleteIndex(t.IndexName());
            sortDirection = pick(2) ? 1 : -1;
            t.AddIndex("Sort", "Name", sortDirection < 0 ? IndexOption::ixDescending : IndexOption::ixNone);
            t.SetIndexName("Sort");
        } else if (op == 5 && !t.IndexName().isEmpty()) {
            t.DeleteIndex(t.IndexName());
            sortDirection = 0;
        } else if (op == 6 || op == 7) {
            const int wanted = pick(5);
            // Records added later start shown in both the table and the model.
            t.ShowOnly(slotsWhere(t, [&](const QString &n) { return n != text(wanted); }));
            for (Row &r : own) r.shown = r.name != wanted;
            filtered = true;
        } else if (op == 8) {
            t.ShowAll();
            for (Row &r : own) r.shown = true;
            filtered = false;
        }
        QStringList expected;
        for (const std::size_t i : view()) expected << text(own[i].name);
        ASSERT_EQ(columnTexts(t, 0), expected) << "step " << step << " op " << op;
        ASSERT_EQ(t.TotalRecordCount(), static_cast<int>(own.size()));
        // The cursor's reads go through the same view.
        if (t.RecNo() >= 0) { ASSERT_EQ(t.Fields(0).AsString(), expected.value(t.RecNo())) << "step " << step; }
    }
}
