/*
 * Tests CellSearch and the TextMatch folding it relies on. Cells match by the text they show:
 * numbers as shown, truth values as "true" or "false", and nulls never. Case-blind matching folds
 * one character at a time. find walks row by row from a cell, excluding the start until it wraps,
 * wraps once, and follows the view's sort order. Block-wise searches over large tables must give
 * what a plain cell-by-cell walk gives.
 */
#include "cellsearch.h"
#include "textmatch.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

class CellSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createTable(t, {{"Name", FieldType::ftWideString}, {"Price", FieldType::ftFloat}, {"Ok", FieldType::ftBoolean}});
        appendRecord(t, {"Straße", "2.5", "Wahr"});
        appendRecord(t, {"alpha", "1E20", "Falsch"});
        appendRecord(t, {std::nullopt, std::nullopt, std::nullopt});
        appendRecord(t, {"ALPHA beta", "-3", "Wahr"});
    }
    MemTable t;
};

} // namespace

TEST_F(CellSearchTest, CellsMatchByTheTextTheyShow)
{
    struct Case
    {
        QString text;
        bool matchCase;
        bool wholeCell;
        int row;
        int column;
        bool expected;
    };
    const Case cases[] = {
        {"alpha", false, false, 3, 0, true},   {"alpha", true, false, 3, 0, false}, {"alpha", false, true, 3, 0, false},
        {"ALPHA", true, true, 1, 0, false},    {"STRASSE", false, false, 0, 0, false}, // simple folding: ß stays
        {"STRAßE", false, true, 0, 0, true},   {"ße", true, false, 0, 0, true},
        {"1E20", false, true, 1, 1, true},     {"1e2", false, false, 1, 1, true},   {"1e2", true, false, 1, 1, false},
        {"2.5", false, true, 0, 1, true},      {"-3", false, true, 3, 1, true},     {"3", false, true, 3, 1, false},
        {"true", false, true, 0, 2, true},     {"RUE", false, false, 0, 2, true},   {"fal", false, false, 1, 2, true},
        {"Wahr", false, false, 0, 2, false},   {"", false, false, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CellSearch(c.text, c.matchCase, c.wholeCell).matches(t.Fields(c.column), t.slotAt(c.row)), c.expected);
    }
    // The two characters beyond ASCII that fold into ASCII letters, in a cell and in the needle.
    t.Append();
    t.Fields(0).SetAsString(QString::fromUtf8("\u212Aelvin \u017Fun"));
    t.Post();
    const int row = t.RecordCount() - 1;
    // The Kelvin sign as a needle folds to k, so it too matches the cell.
    for (const char *needle : {"kelvin", "KELVIN SUN", "\u212A", "sUn"}) {
        SCOPED_TRACE(needle);
        EXPECT_TRUE(CellSearch(QString::fromUtf8(needle), false, false).matches(t.Fields(0), t.slotAt(row)));
        EXPECT_TRUE(CellSearch(QString::fromUtf8(needle), false, false).find(t, {0, 0}, true).has_value());
    }
    EXPECT_FALSE(CellSearch("kelvin", true, false).matches(t.Fields(0), t.slotAt(row)));
    // A null cell shows nothing and matches nothing.
    for (int column = 0; column < 3; ++column) EXPECT_FALSE(CellSearch("a", false, false).matches(t.Fields(column), t.slotAt(2)));
}

TEST_F(CellSearchTest, FindsRowByRowFromTheCellAndWrapsOnce)
{
    const CellSearch alpha("alpha", false, false);
    bool wrapped = true;
    // The start cell is skipped, so the first match forward is row 1, with no wrap.
    EXPECT_EQ(alpha.find(t, {0, 0}, true, &wrapped), (CellPosition{1, 0}));
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(alpha.find(t, {1, 0}, true, &wrapped), (CellPosition{3, 0}));
    // From the last match, the search wraps to row 1 and reports the wrap.
    EXPECT_EQ(alpha.find(t, {3, 0}, true, &wrapped), (CellPosition{1, 0}));
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(alpha.find(t, {3, 0}, false, &wrapped), (CellPosition{1, 0}));
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(alpha.find(t, {1, 0}, false, &wrapped), (CellPosition{3, 0}));
    EXPECT_TRUE(wrapped);
    // The only match is the cell searched from: found last, after wrapping.
    EXPECT_EQ(CellSearch("Straße", true, true).find(t, {0, 0}, true, &wrapped), (CellPosition{0, 0}));
    EXPECT_TRUE(wrapped);
    // Row by row: a later column of the same row comes before an earlier column below.
    EXPECT_EQ(CellSearch("e", false, false).find(t, {0, 0}, true), (CellPosition{0, 2}));
    EXPECT_EQ(CellSearch("nowhere", false, false).find(t, {2, 1}, true), std::nullopt);
    // In a sorted view the rows are the view's.
    t.AddIndex("S", "Price");
    t.SetIndexName("S");
    // Sorted ascending by Price, the null record comes ahead of -3, so "-3" is in view row 1.
    EXPECT_EQ(CellSearch("-3", false, true).find(t, {0, 0}, true), (CellPosition{1, 1}));
}

TEST(CellSearchBlocks, FindsAcrossBlocksBothWays)
{
    MemTable t;
    createTable(t, {{"A", FieldType::ftWideString}, {"B", FieldType::ftWideString}});
    // There are enough rows for the search to run across blocks in both directions.
    for (int i = 0; i < 5000; ++i) appendRecord(t, {QString::number(i), QStringLiteral("x")});
    const CellSearch search("4321", true, true);
    EXPECT_EQ(search.find(t, {10, 1}, true), (CellPosition{4321, 0}));
    EXPECT_EQ(search.find(t, {4999, 0}, false), (CellPosition{4321, 0}));
    // The only match is in the same row, reached only by wrapping around the whole table.
    EXPECT_EQ(search.find(t, {4321, 1}, true), (CellPosition{4321, 0})); // around the end
    EXPECT_EQ(CellSearch("x", true, true).find(t, {4999, 1}, false), (CellPosition{4998, 1}));
}

TEST(CellSearchBlocks, FindsInASortedViewWhatACellByCellWalkFinds)
{
    MemTable t;
    fillRandomTable(t, 20000, 7);
    t.AddIndex("SortIndex", "Number", IndexOption::ixDescending);
    t.SetIndexName("SortIndex");
    const int columns = t.FieldCount();
    const long long total = static_cast<long long>(t.RecordCount()) * columns;
    // The next matching cell after from, row by row in the view, around the end once.
    const auto walk = [&](const CellSearch &search, long long from, bool forward) -> std::optional<CellPosition> {
        for (long long step = 1; step <= total; ++step) {
            // The double modulo keeps the index within the table when stepping back. From 0, one
            // step back gives total - 1.
            const long long cell = ((forward ? from + step : from - step) % total + total) % total;
            const int row = static_cast<int>(cell / columns);
            const int column = static_cast<int>(cell % columns);
            if (search.matches(t.Fields(column), t.slotAt(row))) return CellPosition{row, column};
        }
        return std::nullopt;
    };
    for (const char *needle : {"apple", "\xC3\xA4PFEL", "3.14", "true", "-2", "\"hi\"", "\xE6\x9D\xB1\xE4\xBA\xAC 9"}) {
        const CellSearch search(QString::fromUtf8(needle), false, false);
        for (const long long from : {0LL, 4096LL * 5 + 2, total / 2, total - 1}) {
            for (const bool forward : {true, false}) {
                const CellPosition at{static_cast<int>(from / columns), static_cast<int>(from % columns)};
                EXPECT_EQ(search.find(t, at, forward), walk(search, from, forward)) << needle << " from " << from << (forward ? "" : " back");
            }
        }
    }
}

// Find and filters fold a cell a character at a time; that must be QString's folding for
// every character, beyond the BMP too.
TEST(TextMatch, FoldsEveryCharacterAsQStringDoes)
{
    // Every code point from 0x80 up to 0x1FFFF is tried, skipping surrogates, which are not
    // characters on their own.
    for (char32_t c = 0x80; c < 0x20000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        const QString one = QString::fromUcs4(&c, 1);
        const QString folded = one.toCaseFolded();
        const QByteArray cell = (QStringLiteral("x") + one + QStringLiteral("y")).toUtf8();
        const std::string_view utf8(cell.constData(), static_cast<std::size_t>(cell.size()));
        // The folded needle must match inside the cell and, with upper-case X and Y around it,
        // equal the whole cell case-blind.
        ASSERT_TRUE(TextMatch(folded, TextMatch::Mode::Contains, false).matches(utf8)) << std::hex << static_cast<unsigned>(c);
        ASSERT_TRUE(TextMatch(QStringLiteral("X") + folded + QStringLiteral("Y"), TextMatch::Mode::Equals, false).matches(utf8))
            << std::hex << static_cast<unsigned>(c);
    }
}
