/*
 * Tests replacement from plan to write. planReplacement yields the writes, the records touched and
 * the refusals for each search mode and scope. WriteCells applies a plan as one logged change set
 * that undoes and redoes in a sorted view, changes nothing when any write is outside the shown
 * rows, and under a filter touches only the shown records. fillShop provides five records of every
 * cell kind, one of them all null.
 */
#include "cellreplace.h"
#include "cellsearch.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

void fillShop(MemTable &t)
{
    // Name holds at most 12 characters, so a longer replacement is refused.
    createTable(t, {{"Name", FieldType::ftWideString, 12},
                    {"Price", FieldType::ftFloat},
                    {"Ok", FieldType::ftBoolean},
                    {"Qty", FieldType::ftInteger}});
    // The Ok column takes "Wahr" and "Falsch" as typed truth values, yet a search for "true" finds
    // these cells.
    appendRecord(t, {"café au lait", "2.5", "Wahr", "3"});
    appendRecord(t, {"Café", "10", "Falsch", "4"});
    // The all-null record has nothing to match, so no case changes it.
    appendRecord(t, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    appendRecord(t, {"cafe", "-3", "Wahr", "30"});
    appendRecord(t, {"tea", "2.5", "Falsch", "5"});
}

using Rows = std::vector<std::vector<QString>>;

} // namespace

TEST(CellReplace, EveryKindOfSearchAndCell)
{
    enum ScopeKind { Whole, NameColumn, TopLeftBlock };
    struct Case
    {
        const char *what;
        QString text;
        bool matchCase, wholeCell, regex;
        QString replacement;
        ScopeKind scope;
        long long values, records, refused;
        // values is the number of writes, records the distinct records written, and refused the
        // cells that cannot take the new text.
        std::vector<std::pair<int, std::vector<QString>>> changedRows; // row, all its cells afterwards
    };
    // In "whole numbers", "3" occurs in row 0's Qty and in row 3's Price "-3" and Qty "30". That
    // makes 3 values in 2 records. In "refused numbers", "x" fits neither "2.5" cell, so 2 are
    // refused and nothing is written.
    const Case cases[] = {
        {"plain, case-blind", "café", false, false, false, "Café", Whole, 1, 1, 0, {{0, {"Café au lait", "2.5", "Wahr", "3"}}}},
        {"match case", "Café", true, false, false, "X", Whole, 1, 1, 0, {{1, {"X", "10", "Falsch", "4"}}}},
        {"whole cell", "café", false, true, false, "Tea", Whole, 1, 1, 0, {{1, {"Tea", "10", "Falsch", "4"}}}},
        {"regular expression with captures", "(\\w+) au (\\w+)", false, false, true, "\\2 & \\1", Whole, 1, 1, 0,
         {{0, {"lait & café", "2.5", "Wahr", "3"}}}},
        {"numbers", "2.5", false, true, false, "7", Whole, 2, 2, 0,
         {{0, {"café au lait", "7", "Wahr", "3"}}, {4, {"tea", "7", "Falsch", "5"}}}},
        {"a number cell made empty is null", "-3", false, true, false, "", Whole, 1, 1, 0, {{3, {"cafe", "<null>", "Wahr", "30"}}}},
        {"truth values read as typed", "true", false, true, false, "no", Whole, 2, 2, 0,
         {{0, {"café au lait", "2.5", "Falsch", "3"}}, {3, {"cafe", "-3", "Falsch", "30"}}}},
        {"whole numbers", "3", false, false, false, "4", Whole, 3, 2, 0,
         {{0, {"café au lait", "2.5", "Wahr", "4"}}, {3, {"cafe", "-4", "Wahr", "40"}}}},
        {"refused numbers", "2.5", false, false, false, "x", Whole, 0, 0, 2, {}},
        {"refused truth value", "false", false, true, false, "maybe", Whole, 0, 0, 2, {}},
        {"refused: longer than the column", "tea", false, false, false, "teaaaaaaaaaaaaaaaa", Whole, 0, 0, 1, {}},
        {"scope: one column", "a", false, false, false, "A", NameColumn, 4, 4, 0,
         {{0, {"cAfé Au lAit", "2.5", "Wahr", "3"}}, {1, {"CAfé", "10", "Falsch", "4"}}, {3, {"cAfe", "-3", "Wahr", "30"}},
          {4, {"teA", "2.5", "Falsch", "5"}}}},
        {"scope: a selected block", "caf", false, false, false, "KAF", TopLeftBlock, 2, 2, 0,
         {{0, {"KAFé au lait", "2.5", "Wahr", "3"}}, {1, {"KAFé", "10", "Falsch", "4"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemTable t;
        fillShop(t);
        Rows expected = contents(t);
        // The expected contents are the unchanged table with each listed row replaced whole.
        for (const auto &[row, cells] : c.changedRows) expected[static_cast<std::size_t>(row)] = cells;
        const int rows = t.ViewRowCount();
        const CellScope scope = c.scope == Whole        ? CellScope::wholeTable(rows, 4)
                                : c.scope == NameColumn ? CellScope::column(rows, 4, 0)
                                                        : CellScope::rectangles({{0, 0, 1, 1}}, rows, 4);
        const CellSearch search(c.text, c.matchCase, c.wholeCell, c.regex);
        ASSERT_TRUE(search.problem().isEmpty());
        const ReplacePlan plan = planReplacement(t, search, c.replacement, scope);
        EXPECT_EQ(static_cast<long long>(plan.writes.size()), c.values);
        EXPECT_EQ(plan.records, c.records);
        EXPECT_EQ(plan.refused, c.refused);
        // A plan with refusals is not written, so those cases expect the original contents.
        if (plan.acceptable()) t.WriteCells(plan.writes);
        EXPECT_EQ(contents(t), expected);
    }
}

TEST(CellReplace, RefusalsNameTheFirstFiveCells)
{
    MemTable t;
    createTable(t, {{"N", FieldType::ftFloat}});
    for (int i = 0; i < 7; ++i) appendRecord(t, {"1"});
    // All seven cells match "1", and "one" is not a number for any of them.
    const ReplacePlan plan = planReplacement(t, CellSearch("1", false, false), "one", CellScope::wholeTable(7, 1));
    EXPECT_EQ(plan.refused, 7);
    // Only the first five refusals are named, records are counted from 1, and the rest are summed
    // as "and 2 more".
    EXPECT_EQ(refusedReplacementText(plan), QStringLiteral("Nothing was replaced: 7 cells cannot take their new values.\n"
                                                           "record 1, N: \"one\" is not a number\n"
                                                           "record 2, N: \"one\" is not a number\n"
                                                           "record 3, N: \"one\" is not a number\n"
                                                           "record 4, N: \"one\" is not a number\n"
                                                           "record 5, N: \"one\" is not a number\n"
                                                           "and 2 more"));
}

TEST(CellReplace, OneLoggedStepThatUndoesAndRedoesInASortedView)
{
    MemTable t;
    fillShop(t);
    // A descending Name index makes view rows differ from slots, so the cursor and the undo must
    // follow records, not row numbers.
    t.AddIndex("ByName", "Name", IndexOption::ixDescending);
    t.SetIndexName("ByName");
    std::vector<RecordChangeSet> log;
    t.SetChangeLog([&](RecordChangeSet &&changes) { log.push_back(std::move(changes)); });
    const Rows before = contents(t);
    t.MoveTo(2);
    // This keeps the slot under the cursor, to check that it stays on the same record after the
    // names re-sort.
    const std::uint32_t current = t.slotAt(2);
    const ReplacePlan plan = planReplacement(t, CellSearch("a", false, false), "o", CellScope::column(t.ViewRowCount(), 4, 0));
    EXPECT_EQ(replacedText(plan), QStringLiteral("Replaced 4 values in 4 records"));
    t.WriteCells(plan.writes);
    ASSERT_EQ(log.size(), 1u);
    // All four writes land in one change set, so a single undo restores them.
    EXPECT_EQ(log[0].size(), 4u);
    EXPECT_EQ(t.slotAt(t.RecNo()), current); // the cursor stays on its record
    const Rows after = contents(t);
    // The view stays sorted descending by the new names, with the null record last.
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"teo", "cofé ou loit", "Cofé", "cofe", "<null>"}));
    // true undoes and false redoes, as the before and after comparisons show.
    t.ApplyChanges(log[0], true);
    EXPECT_EQ(contents(t), before);
    t.ApplyChanges(log[0], false);
    EXPECT_EQ(contents(t), after);
}

TEST(CellReplace, AWriteOutsideTheShownRowsChangesNothing)
{
    MemTable t;
    fillShop(t);
    const Rows before = contents(t);
    // Row 9 is beyond the five rows, so the whole batch is refused, including the valid first
    // write.
    std::vector<CellWrite> writes{{0, 0, CellBuffer{false, "x"}}, {9, 0, CellBuffer{false, "y"}}};
    EXPECT_THROW(t.WriteCells(writes), ZemError);
    EXPECT_EQ(contents(t), before);
}

TEST(CellSearchScope, FindsAndCountsOnlyInTheScope)
{
    MemTable t;
    fillShop(t);
    const int rows = t.ViewRowCount();
    const CellScope block = CellScope::rectangles({{1, 0, 3, 0}, {3, 0, 4, 1}}, rows, 4);
    const CellSearch search("a", false, false);
    // Rows 1 to 4 of Name and rows 3, 4 of Price: "Café", "cafe", "tea".
    EXPECT_EQ(search.count(t, block, {0, 0}).total, 3);
    // Before {3, 1} in the scope, the matches are "Café" in row 1 and "cafe" in row 3.
    EXPECT_EQ(search.count(t, block, {3, 1}).before, 2);
    // The whole table has 6 matches: four names plus the two truth values shown as "false".
    EXPECT_EQ(search.count(t, CellScope::wholeTable(rows, 4), {0, 0}).total, 6);
    bool wrapped = false;
    // Forward from the block's last match, the search wraps to row 1, the first Name row in the
    // block.
    EXPECT_EQ(search.find(t, {4, 0}, true, &wrapped, &block), (CellPosition{1, 0}));
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(search.find(t, {1, 0}, false, &wrapped, &block), (CellPosition{4, 0}));
    // Row 0's "2.5" lies outside the block, so the one in row 4 is found.
    EXPECT_EQ(CellSearch("2.5", false, true).find(t, {0, 0}, true, nullptr, &block), (CellPosition{4, 1}));
    // A bad regular expression says why and finds nothing.
    const CellSearch bad("(a", false, false, true);
    EXPECT_FALSE(bad.problem().isEmpty());
    EXPECT_EQ(bad.find(t, {0, 0}, true), std::nullopt);
    // Case-sensitive and anchored, so only "cafe" matches: "Café" starts upper case and "café au
    // lait" runs past the end.
    EXPECT_EQ(CellSearch("^c.f(e|é)$", true, false, true).count(t, CellScope::wholeTable(rows, 4), {0, 0}).total, 1);
}

TEST(CellReplace, UnderAFilterOnlyTheShownRecordsChange)
{
    MemTable t;
    fillShop(t);
    std::vector<RecordChangeSet> log;
    t.SetChangeLog([&](RecordChangeSet &&changes) { log.push_back(std::move(changes)); });
    const Rows before = contents(t);
    t.ShowOnly({t.slotAt(0), t.slotAt(3)}); // "café au lait" and "cafe"
    const ReplacePlan plan = planReplacement(t, CellSearch("caf", false, false), "KAF", CellScope::wholeTable(t.ViewRowCount(), 4));
    EXPECT_EQ(replacedText(plan), QStringLiteral("Replaced 2 values in 2 records"));
    t.WriteCells(plan.writes);
    // Only the two shown records count while the filter is on.
    EXPECT_EQ(t.RecordCount(), 2);
    t.ShowAll();
    EXPECT_EQ(columnTexts(t, 0), (QStringList{"KAFé au lait", "Café", "<null>", "KAFe", "tea"}));
    ASSERT_EQ(log.size(), 1u);
    t.ApplyChanges(log[0], true);
    EXPECT_EQ(contents(t), before);
}
