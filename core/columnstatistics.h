#pragma once

#include "fieldtype.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zem {

class MemTable;

// One value of a column and how many shown records hold it, with the value's shown text.
struct ValueCount
{
    QString text;
    long long count = 0;
};

// The figures of one column over the records a view shows (view rows, so a filter's
// restriction of the order carries over). Nulls count only as nulls; every other cell is
// a value, the empty text included.
struct ColumnStatistics
{
    static constexpr int kTopValues = 20;
    static constexpr int kHistogramBins = 20;

    QString column;
    FieldType kind = FieldType::ftWideString;
    long long records = 0;
    long long nulls = 0;
    long long emptyTexts = 0;
    long long distinct = 0;
    // As cells show them; none when the column holds no value.
    std::optional<QString> smallest;
    std::optional<QString> largest;

    // Numbers (and whole numbers). Negative zero counts as zero.
    double sum = 0;
    double mean = 0;
    double median = 0;
    double low = 0;  // smallest and largest value, the histogram's range
    double high = 0;
    std::vector<long long> histogram; // equal widths from low to high; empty without values

    // Texts: lengths in characters (UTF-16 code units) as the column's size counts them.
    long long shortest = 0;
    long long longest = 0;

    // Truth values.
    long long trues = 0;
    long long falses = 0;

    // The most frequent values, most first; equal counts in the column's sort order.
    std::vector<ValueCount> top;

    long long values() const { return records - nulls; }
};

using StatisticsProgress = std::function<void(long long done, long long total)>;

// Reads the column on both cores without moving the cursor; the table must not change
// meanwhile. progress hears of the work and may throw to end it.
ColumnStatistics computeColumnStatistics(const MemTable &table, int column, const StatisticsProgress &progress = {});

// A block of cells (view rows top..bottom, columns left..right): how many, how many null,
// and the sum and mean of the number cells among them.
struct BlockSummary
{
    long long cells = 0;
    long long nulls = 0;
    long long numbers = 0;
    double sum = 0;
    double mean() const { return numbers > 0 ? sum / static_cast<double>(numbers) : 0; }
};
BlockSummary summarizeBlock(const MemTable &table, int top, int left, int bottom, int right);

// The figures as lines of a label and a value, in the order the panel and the tool show
// them (the top values not among them).
struct StatisticsLine
{
    QString label;
    QString value;
};
std::vector<StatisticsLine> statisticsLines(const ColumnStatistics &stats);

// The summary of a block as one line: "12 cells, 1 null, sum 40.5, mean 3.68181818181818".
QString blockSummaryText(const BlockSummary &summary);

} // namespace zem
