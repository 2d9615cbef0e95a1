/*
 * Checks computeColumnStatistics and summarizeBlock on MemTable columns of each field kind. A
 * five-record fixture covers ties, empty texts, negative zero, and columns that are all null, all
 * empty or single-valued. Other tests check that the shown rows are read, including a record being
 * edited or appended, and only the rows a filter keeps. They also check how the top list cuts
 * ties, that a large table matches a plain count in its own and in sorted order, and that a
 * throwing progress callback ends the run with its exception.
 */
#include "columnstatistics.h"
#include "numbertext.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

#include <map>

using namespace zem;
using namespace zem::test;

namespace {

// Flattens the top list to pairs so a whole expected list, order included, is compared at once.
std::vector<std::pair<QString, long long>> topOf(const ColumnStatistics &s)
{
    std::vector<std::pair<QString, long long>> out;
    for (const ValueCount &v : s.top) out.emplace_back(v.text, v.count);
    return out;
}

// Every edge in a few records: ties, empty texts, negative zero, a column all null, one all
// empty, one holding a single value.
class ColumnStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createTable(t, {{"Text", FieldType::ftWideString},
                        {"Number", FieldType::ftFloat},
                        {"Truth", FieldType::ftBoolean},
                        {"Whole", FieldType::ftInteger},
                        {"AllNull", FieldType::ftWideString},
                        {"AllEmpty", FieldType::ftWideString}});
        appendRecord(t, {"b", "1.5", "Wahr", "5", std::nullopt, ""});
        appendRecord(t, {"a", "-0", "Falsch", "5", std::nullopt, ""});
        appendRecord(t, {"b", "0", "Wahr", "5", std::nullopt, ""});
        appendRecord(t, {"", "3", "Falsch", "5", std::nullopt, ""});
        appendRecord(t, {std::nullopt, std::nullopt, std::nullopt, "5", std::nullopt, ""});
        // Negative zero is stored as such: the figures are to read it as zero.
        t.First();
        // The cursor goes to the second record, whose Number came from the text "-0";
        // SetAsFloat(-0.0) makes the stored double negative zero itself.
        t.Next();
        t.Edit();
        t.Fields(1).SetAsFloat(-0.0);
        t.Post();
    }
    MemTable t;
};

} // namespace

TEST_F(ColumnStatisticsTest, FiguresOfEveryKindAndEdge)
{
    const ColumnStatistics text = computeColumnStatistics(t, 0);
    EXPECT_EQ(text.records, 5);
    EXPECT_EQ(text.nulls, 1);
    EXPECT_EQ(text.emptyTexts, 1);
    // The empty text is a value of its own, so "b", "a" and "" make 3, and it is the smallest,
    // with length 0; the null is left out.
    EXPECT_EQ(text.distinct, 3);
    EXPECT_EQ(text.smallest, QString());
    EXPECT_EQ(text.largest, QStringLiteral("b"));
    EXPECT_EQ(text.shortest, 0);
    EXPECT_EQ(text.longest, 1);
    // Equal counts in the column's order: the empty text first.
    EXPECT_EQ(topOf(text), (std::vector<std::pair<QString, long long>>{{"b", 2}, {"", 1}, {"a", 1}}));

    const ColumnStatistics number = computeColumnStatistics(t, 1);
    // The non-null numbers are 1.5, -0, 0 and 3: sum 4.5, mean 4.5 / 4 = 1.125, and the median of
    // 0, 0, 1.5, 3 is (0 + 1.5) / 2 = 0.75; -0 and 0 count as one value "0" with count 2.
    EXPECT_EQ(number.nulls, 1);
    EXPECT_EQ(number.distinct, 3);
    EXPECT_EQ(number.sum, 4.5);
    EXPECT_EQ(number.mean, 1.125);
    EXPECT_EQ(number.median, 0.75);
    EXPECT_EQ(number.smallest, QStringLiteral("0"));
    EXPECT_EQ(number.largest, QStringLiteral("3"));
    EXPECT_EQ(topOf(number), (std::vector<std::pair<QString, long long>>{{"0", 2}, {"1.5", 1}, {"3", 1}}));
    long long inHistogram = 0;
    for (long long n : number.histogram) inHistogram += n;
    EXPECT_EQ(inHistogram, 4);
    // The four numbers land in the buckets once each: both zeros in the first, the 3 alone in the
    // last.
    EXPECT_EQ(number.histogram.front(), 2);
    EXPECT_EQ(number.histogram.back(), 1);

    const ColumnStatistics truth = computeColumnStatistics(t, 2);
    // The stored texts Wahr and Falsch were read as true and false, two of each.
    EXPECT_EQ(truth.trues, 2);
    EXPECT_EQ(truth.falses, 2);
    EXPECT_EQ(truth.distinct, 2);
    EXPECT_EQ(topOf(truth), (std::vector<std::pair<QString, long long>>{{"false", 2}, {"true", 2}}));
    EXPECT_EQ(truth.smallest, QStringLiteral("false"));
    EXPECT_EQ(truth.largest, QStringLiteral("true"));

    const ColumnStatistics one = computeColumnStatistics(t, 3);
    EXPECT_EQ(one.distinct, 1);
    EXPECT_EQ(one.median, 5);
    EXPECT_EQ(one.sum, 25);
    EXPECT_EQ(one.histogram, std::vector<long long>{5});
    EXPECT_EQ(topOf(one), (std::vector<std::pair<QString, long long>>{{"5", 5}}));

    const ColumnStatistics none = computeColumnStatistics(t, 4);
    EXPECT_EQ(none.nulls, 5);
    EXPECT_EQ(none.distinct, 0);
    EXPECT_FALSE(none.smallest.has_value());
    EXPECT_TRUE(none.top.empty());

    const ColumnStatistics empty = computeColumnStatistics(t, 5);
    EXPECT_EQ(empty.emptyTexts, 5);
    EXPECT_EQ(empty.distinct, 1);
    EXPECT_EQ(empty.longest, 0);
    EXPECT_EQ(topOf(empty), (std::vector<std::pair<QString, long long>>{{"", 5}}));
}

TEST_F(ColumnStatisticsTest, ReadsTheShownRowsWithTheRecordBeingEdited)
{
    // The descending sort on Number puts the record holding 3 first. Its edited "zz" must be read
    // from the edit buffer, and with its empty text gone, distinct stays 3.
    t.AddIndex("ByNumber", "Number", IndexOption::ixDescending);
    t.SetIndexName("ByNumber");
    t.First();
    t.Edit();
    t.Fields(0).SetAsString(QStringLiteral("zz"));
    const ColumnStatistics text = computeColumnStatistics(t, 0);
    EXPECT_EQ(text.largest, QStringLiteral("zz"));
    EXPECT_EQ(text.distinct, 3); // the record holding 3 had the empty text
    // A record being inserted is a shown row too.
    t.Cancel();
    // The appended sixth row holds only -10, so the sum becomes 4.5 - 10 = -5.5.
    t.Append();
    t.Fields(1).SetAsFloat(-10);
    const ColumnStatistics number = computeColumnStatistics(t, 1);
    EXPECT_EQ(number.records, 6);
    EXPECT_EQ(number.smallest, QStringLiteral("-10"));
    EXPECT_EQ(number.sum, -5.5);
}

TEST_F(ColumnStatisticsTest, TheTopListCutsTiesInTheColumnsOrder)
{
    MemTable wide;
    createTable(wide, {{"T", FieldType::ftWideString}, {"N", FieldType::ftFloat}});
    // The records run v25 down to v01, then v25 again: v25 counts 2 and the other 24 count 1.
    // Twenty fit: v25, then the ties from the smallest value up, v01 to v19, so v20 to v24 are
    // cut. Zero-padding makes text order and numeric order agree.
    for (int i = 25; i >= 1; --i) appendRecord(wide, {QStringLiteral("v%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i)});
    appendRecord(wide, {"v25", "25"});
    for (int column : {0, 1}) {
        const ColumnStatistics s = computeColumnStatistics(wide, column);
        ASSERT_EQ(s.top.size(), 20u);
        EXPECT_EQ(s.top[0].count, 2);
        EXPECT_EQ(s.top[0].text, column == 0 ? QStringLiteral("v25") : QStringLiteral("25"));
        EXPECT_EQ(s.top[1].text, column == 0 ? QStringLiteral("v01") : QStringLiteral("1"));
        EXPECT_EQ(s.top[19].text, column == 0 ? QStringLiteral("v19") : QStringLiteral("19"));
    }
}

// A table read in several pieces on both cores, in its own order and sorted, against a
// plain count.
TEST(ColumnStatisticsLarge, MatchesAPlainCount)
{
    MemTable table;
    fillRandomTable(table, 140000, 11);
    for (const bool sorted : {false, true}) {
        if (sorted) {
            table.AddIndex("ByText", table.Fields(0).FieldName(), IndexOption::ixDescending);
            table.SetIndexName("ByText");
        }
        for (int c = 0; c < table.FieldCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "column " << c << (sorted ? ", sorted" : ""));
            std::map<QString, long long> counts;
            long long nulls = 0;
            const Field &f = table.Fields(c);
            // The plain count tallies each shown row in the texts the statistics use; adding 0.0
            // turns -0.0 into 0.0, so both zeros format to one text.
            for (int r = 0; r < table.RecordCount(); ++r) {
                const std::uint32_t slot = table.slotAt(r);
                if (f.isNullAt(slot)) ++nulls;
                else if (f.DataType() == FieldType::ftBoolean) ++counts[f.booleanAt(slot) ? "true" : "false"];
                else if (f.DataType() == FieldType::ftWideString) ++counts[f.stringAt(slot)];
                else if (f.DataType() == FieldType::ftInteger) ++counts[QString::number(f.integerAt(slot))];
                else ++counts[formatNumberText(f.floatAt(slot) + 0.0)];
            }
            const ColumnStatistics s = computeColumnStatistics(table, c);
            EXPECT_EQ(s.nulls, nulls);
            EXPECT_EQ(s.distinct, static_cast<long long>(counts.size()));
            long long best = 0;
            for (const auto &[text, n] : counts) best = std::max(best, n);
            // Ties may leave several texts at the best count, so any listed text is accepted if
            // its plain count matches.
            ASSERT_FALSE(s.top.empty());
            EXPECT_EQ(s.top.front().count, best);
            EXPECT_EQ(counts[s.top.front().text], best);
        }
    }
}

TEST(ColumnStatisticsLarge, ACancelledReadEndsWithTheProgresssException)
{
    MemTable table;
    fillRandomTable(table, 140000, 3);
    for (int c = 0; c < table.FieldCount(); ++c) {
        // The callback throws on its first report; computeColumnStatistics must pass TaskCancelled
        // on for every column.
        int reports = 0;
        EXPECT_THROW(computeColumnStatistics(table, c, [&](long long, long long) { if (++reports == 1) throw TaskCancelled(); }),
                     TaskCancelled);
    }
}

TEST(BlockSummaryTest, CountsNullsAndSumsTheNumbers)
{
    MemTable t;
    createTable(t, {{"T", FieldType::ftWideString}, {"N", FieldType::ftFloat}, {"I", FieldType::ftInteger}});
    appendRecord(t, {"a", "1.5", "2"});
    appendRecord(t, {std::nullopt, std::nullopt, "-1"});
    appendRecord(t, {"c", "0.25", std::nullopt});
    // Arguments are first row, first column, last row, last column, both ends included. The 3 x 3
    // block has nulls in the second record's T and N and the third record's I. The numbers 1.5, 2,
    // -1 and 0.25 sum to 2.75 with mean 2.75 / 4 = 0.6875, and texts are not counted as numbers.
    const BlockSummary all = summarizeBlock(t, 0, 0, 2, 2);
    EXPECT_EQ(all.cells, 9);
    EXPECT_EQ(all.nulls, 3);
    EXPECT_EQ(all.numbers, 4);
    EXPECT_EQ(all.sum, 2.75);
    EXPECT_EQ(blockSummaryText(all), QStringLiteral("9 cells, 3 null, sum 2.75, mean 0.6875"));
    EXPECT_EQ(blockSummaryText(summarizeBlock(t, 1, 0, 1, 0)), QStringLiteral("1 cell, 1 null"));
    // Past the table's edges the block is cut to it.
    EXPECT_EQ(summarizeBlock(t, 2, 1, 9, 9).cells, 2);
}

TEST_F(ColumnStatisticsTest, DescribesOnlyTheRecordsAFilterShows)
{
    // The filter keeps the first, third and fifth own records; their Numbers 1.5, 0 and null sum
    // to 1.5.
    t.ShowOnly({t.slotAt(0), t.slotAt(2), t.slotAt(4)}); // "b", "b", null
    const ColumnStatistics text = computeColumnStatistics(t, 0);
    EXPECT_EQ(text.records, 3);
    EXPECT_EQ(text.nulls, 1);
    EXPECT_EQ(text.distinct, 1);
    EXPECT_EQ(topOf(text), (std::vector<std::pair<QString, long long>>{{"b", 2}}));
    EXPECT_EQ(computeColumnStatistics(t, 1).sum, 1.5);
}
