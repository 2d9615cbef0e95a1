/*
 * Computes statistics of one table column, and the cell count, null count and sum of a rectangular
 * block of cells, reading rows in the view's order. computeColumnStatistics builds a ColumnReader,
 * which takes stored cells straight from the field and the record being edited or inserted from a
 * buffer, then picks the number, truth or text routine by field type. Each routine splits the rows
 * into pieces and runs them in parallel through forPieces; every piece writes only its own slot of
 * per-piece vectors, which are merged afterwards in piece order. A SharedProgress is advanced as
 * pieces finish and asked whether to stop. statisticsLines and blockSummaryText turn the results
 * into labelled text.
 */
#include "columnstatistics.h"

#include "field.h"
#include "indexsort.h"
#include "memtable.h"
#include "numbertext.h"
#include "parallel.h"
#include "utf8.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

namespace zem {

namespace {

// A 200,000-row column makes (200000 + 65535) / 65536 = 4 pieces, the last holding 3,392 rows.
constexpr int kPieceRows = 1 << 16;
// Only the text-counting pass uses this: each thread reports progress and checks for a stop once
// per 16,384 rows it counts.
constexpr long long kReportEvery = 1 << 14;

// A sum that keeps the low bits a plain running sum of millions of values loses
// (Neumaier's compensation).
struct CompensatedSum
{
    double sum = 0;
    double carry = 0;
    // t is the rounded sum; the part lost to rounding is rebuilt from whichever operand is larger
    // in magnitude and kept in carry. Adding 1 to 1e16 leaves t at 1e16 and puts 1 into carry.
    void add(double x)
    {
        const double t = sum + x;
        carry += std::abs(sum) >= std::abs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    // Both halves of the other sum are added, so the bits a piece recovered survive when pieces
    // are combined.
    void add(const CompensatedSum &other)
    {
        add(other.sum);
        add(other.carry);
    }
    double value() const { return sum + carry; }
};

// One column's cells by view row: stored cells straight from the column, the record being
// edited or inserted from its buffer.
class ColumnReader
{
public:
    // The state is read once. In edit or insert mode the buffered record is fetched and its text
    // is turned into UTF-8 here, so that text() can return a view into bufferUtf8_ that lives as
    // long as the reader.
    ColumnReader(const MemTable &table, int column) : table_(table), field_(table.Fields(column)), pool_(table.pool())
    {
        const DataSetState state = table.State();
        browsing_ = state == DataSetState::dsBrowse;
        if (state == DataSetState::dsEdit || state == DataSetState::dsInsert) {
            buffer_ = field_.value(RowRef{0, true});
            bufferUtf8_ = buffer_.text.toUtf8();
        }
    }

    int rows() const { return table_.ViewRowCount(); }
    FieldType type() const { return field_.DataType(); }
    // Without a record being edited, a view row is the stored record at that position.
    RowRef at(int row) const { return browsing_ ? RowRef{table_.slotAt(row), false} : table_.rowAt(row); }
    bool isNull(RowRef r) const { return r.buffer ? buffer_.null : field_.isNullAt(r.slot); }
    double number(RowRef r) const
    {
        // Integer cells are widened to double, so number routines handle both kinds alike.
        if (field_.DataType() == FieldType::ftInteger) return r.buffer ? buffer_.integer : field_.integerAt(r.slot);
        return r.buffer ? buffer_.number : field_.floatAt(r.slot);
    }
    bool truth(RowRef r) const { return r.buffer ? buffer_.truth : field_.booleanAt(r.slot); }
    std::string_view text(RowRef r) const
    {
        if (r.buffer) return {bufferUtf8_.constData(), static_cast<std::size_t>(bufferUtf8_.size())};
        // A null text cell gives an empty view, the same as an empty text. Callers that must tell
        // them apart check isNull first.
        return field_.isNullAt(r.slot) ? std::string_view() : pool_.view(field_.textCellAt(r.slot));
    }

private:
    const MemTable &table_;
    const Field &field_;
    const TextPool &pool_;
    bool browsing_ = false;
    CellBuffer buffer_;
    QByteArray bufferUtf8_;
};

// Runs work(first, end) over the rows in pieces on both cores.
template <typename Work> void forPieces(int rows, SharedProgress &progress, Work &&work)
{
    // Rounds up, so zero rows make zero pieces and work never runs.
    const std::size_t pieces = static_cast<std::size_t>((rows + kPieceRows - 1) / kPieceRows);
    parallelForThrowing(pieces, [&](std::size_t p) {
        // Once stopped, the remaining pieces return without working or advancing progress, so
        // results are partial.
        if (progress.stopped()) return;
        const int first = static_cast<int>(p) * kPieceRows;
        const int end = std::min(rows, first + kPieceRows);
        // The piece number is passed so that work writes only to its own slot of the caller's
        // per-piece vectors.
        work(static_cast<int>(p), first, end);
        progress.advance(end - first);
    });
}

// Sorts doubles (no NaN) by their bits made unsigned-comparable, a byte at a time from the
// lowest; a byte all values share costs no pass.
void radixSort(double *first, double *last)
{
    // Negative values have all bits inverted, and others get the sign bit set, so unsigned order
    // matches numeric order. Keys: -2.0 becomes 0x3FFF…, -1.0 becomes 0x400F…, 1.0 becomes
    // 0xBFF0….
    const auto n = static_cast<std::size_t>(last - first);
    if (n < 2) return;
    std::vector<std::uint64_t> keys(n), scratch(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto bits = std::bit_cast<std::uint64_t>(first[i]);
        keys[i] = bits & 0x8000000000000000ull ? ~bits : bits | 0x8000000000000000ull;
    }
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t counts[256] = {};
        for (std::uint64_t k : keys) ++counts[(k >> shift) & 0xFF];
        // If one bucket holds all n keys, this byte is the same in every value and a pass would
        // change nothing.
        if (std::find(std::begin(counts), std::end(counts), n) != std::end(counts)) continue;
        // Turns the counts into each bucket's first position (exclusive prefix sums).
        std::size_t at = 0;
        for (std::size_t &c : counts) {
            const std::size_t here = c;
            c = at;
            at += here;
        }
        // The scatter is stable, so the order set by lower bytes holds within each bucket.
        for (std::uint64_t k : keys) scratch[counts[(k >> shift) & 0xFF]++] = k;
        keys.swap(scratch);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = keys[i];
        // Undoes the key mapping: keys with the top bit set came from non-negative values.
        first[i] = std::bit_cast<double>(k & 0x8000000000000000ull ? k & ~0x8000000000000000ull : ~k);
    }
}

// Keeps the best few of a stream of values by count, most first; among equal counts the
// one before in the column's order wins (before(a, b): a comes first).
template <typename Item> class TopList
{
public:
    explicit TopList(std::function<bool(const Item &, const Item &)> before) : before_(std::move(before)) {}

    // Entries stay sorted best first. A full list rejects an item not better than its last entry;
    // otherwise the item goes before the first entry it beats and the list is cut back to
    // kTopValues.
    void offer(long long count, const Item &item)
    {
        const auto better = [&](const Entry &e) { return count > e.count || (count == e.count && before_(item, e.item)); };
        if (entries_.size() == static_cast<std::size_t>(ColumnStatistics::kTopValues) && !better(entries_.back())) return;
        auto at = std::find_if(entries_.begin(), entries_.end(), better);
        entries_.insert(at, Entry{count, item});
        if (entries_.size() > static_cast<std::size_t>(ColumnStatistics::kTopValues)) entries_.pop_back();
    }

    struct Entry
    {
        long long count;
        Item item;
    };
    const std::vector<Entry> &entries() const { return entries_; }

private:
    std::function<bool(const Item &, const Item &)> before_;
    std::vector<Entry> entries_;
};

// Collects each piece's non-null values, null count and compensated sum, then joins the pieces in
// order and sorts once; everything after the sort is a single pass over runs of equal values.
void numberStatistics(const ColumnReader &reader, ColumnStatistics &stats, SharedProgress &progress)
{
    const int rows = reader.rows();
    const std::size_t pieces = static_cast<std::size_t>((rows + kPieceRows - 1) / kPieceRows);
    std::vector<std::vector<double>> parts(pieces);
    std::vector<long long> nulls(pieces, 0);
    std::vector<CompensatedSum> sums(pieces);
    forPieces(rows, progress, [&](int p, int first, int end) {
        std::vector<double> &values = parts[static_cast<std::size_t>(p)];
        values.reserve(static_cast<std::size_t>(end - first));
        for (int r = first; r < end; ++r) {
            const RowRef ref = reader.at(r);
            if (reader.isNull(ref)) { ++nulls[static_cast<std::size_t>(p)]; continue; }
            // Adding 0.0 turns -0.0 into +0.0, so the two zeros get one radix key and the
            // formatted ends never read as negative zero.
            const double v = reader.number(ref) + 0.0; // negative zero is zero
            // A NaN is counted neither as a null nor as a value, so it is left out of sum, mean,
            // median and distinct values.
            if (std::isnan(v)) continue;                // no order holds it; the table makes none
            values.push_back(v);
            sums[static_cast<std::size_t>(p)].add(v);
        }
    });
    std::vector<double> values;
    CompensatedSum sum;
    std::size_t count = 0;
    for (std::size_t p = 0; p < pieces; ++p) {
        stats.nulls += nulls[p];
        sum.add(sums[p]);
        count += parts[p].size();
    }
    values.reserve(count);
    for (auto &part : parts) {
        values.insert(values.end(), part.begin(), part.end());
        // Swapping with an empty vector frees each part as soon as it is copied, keeping peak
        // memory near one extra copy of the values.
        std::vector<double>().swap(part);
    }
    // With no values, sum, mean, median and the ends keep their defaults and smallest stays unset.
    // statisticsLines relies on that.
    if (values.empty()) return;
    // Sorted in two halves on both cores, then merged: median, distinct values, runs and
    // the histogram all come from the sorted values.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // Each half is sorted on its own thread; inplace_merge then joins the two sorted halves.
    parallelForThrowing(2, [&](std::size_t half) {
        if (half == 0) radixSort(values.data(), values.data() + (middle - values.begin()));
        else radixSort(values.data() + (middle - values.begin()), values.data() + values.size());
    });
    std::inplace_merge(values.begin(), middle, values.end());
    progress.advance(0);

    const std::size_t n = values.size();
    stats.sum = sum.value();
    stats.mean = stats.sum / static_cast<double>(n);
    // For even n the two middle values are halved before they are added, so two values near the
    // largest double do not overflow to infinity.
    stats.median = n % 2 ? values[n / 2] : values[n / 2 - 1] / 2 + values[n / 2] / 2;
    stats.low = values.front();
    stats.high = values.back();
    stats.smallest = formatNumberText(stats.low);
    stats.largest = formatNumberText(stats.high);

    // When every value is equal, one bin is used and the zero width is never divided by.
    const int bins = stats.high > stats.low ? ColumnStatistics::kHistogramBins : 1;
    stats.histogram.assign(static_cast<std::size_t>(bins), 0);
    const double width = (stats.high - stats.low) / bins;
    TopList<double> top([](double a, double b) { return a < b; });
    // Each run of equal sorted values is one distinct value. Runs arrive in ascending order, and
    // the tie rule a < b keeps the smaller value first among equal counts.
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && values[j] == values[i]) ++j;
        const auto runLength = static_cast<long long>(j - i);
        ++stats.distinct;
        top.offer(runLength, values[i]);
        // The highest value works out to exactly bins and is clamped into the last bin. Every run
        // adds its whole length to one bin.
        const int bin = bins == 1 ? 0 : std::min(bins - 1, static_cast<int>((values[i] - stats.low) / width));
        stats.histogram[static_cast<std::size_t>(bin)] += runLength;
        i = j;
    }
    for (const auto &e : top.entries()) stats.top.push_back({formatNumberText(e.item), e.count});
}

void truthStatistics(const ColumnReader &reader, ColumnStatistics &stats, SharedProgress &progress)
{
    const int rows = reader.rows();
    const std::size_t pieces = static_cast<std::size_t>((rows + kPieceRows - 1) / kPieceRows);
    std::vector<long long> nulls(pieces, 0), trues(pieces, 0);
    forPieces(rows, progress, [&](int p, int first, int end) {
        for (int r = first; r < end; ++r) {
            const RowRef ref = reader.at(r);
            if (reader.isNull(ref)) ++nulls[static_cast<std::size_t>(p)];
            else if (reader.truth(ref)) ++trues[static_cast<std::size_t>(p)];
        }
    });
    for (std::size_t p = 0; p < pieces; ++p) {
        stats.nulls += nulls[p];
        stats.trues += trues[p];
    }
    // Falses are not counted directly: every record that is neither null nor true is false.
    stats.falses = stats.records - stats.nulls - stats.trues;
    stats.distinct = (stats.trues > 0 ? 1 : 0) + (stats.falses > 0 ? 1 : 0);
    if (stats.distinct == 0) return;
    const QString falseText = QStringLiteral("false"), trueText = QStringLiteral("true");
    stats.smallest = stats.falses > 0 ? falseText : trueText;
    stats.largest = stats.trues > 0 ? trueText : falseText;
    // False sorts first, so it leads a tie.
    if (stats.falses >= stats.trues) {
        if (stats.falses > 0) stats.top.push_back({falseText, stats.falses});
        if (stats.trues > 0) stats.top.push_back({trueText, stats.trues});
    } else {
        stats.top.push_back({trueText, stats.trues});
        if (stats.falses > 0) stats.top.push_back({falseText, stats.falses});
    }
}

// Distinct texts by their hash, in a table that grows by doubling. An entry keeps a row
// that holds the text, to compare and to show it.
class TextCounts
{
public:
    struct Entry
    {
        // Because 0 marks a free slot, textStatistics stores a real hash of 0 as 1.
        std::uint64_t hash = 0; // 0: free
        std::uint32_t row = 0;
        std::uint32_t count = 0;
    };

    explicit TextCounts(const ColumnReader &reader) : reader_(reader), entries_(1024) {}

    void add(std::uint64_t hash, int row, std::string_view text)
    {
        // The load stays at most three quarters: with 1024 slots the table doubles just before the
        // 769th distinct text.
        if ((used_ + 1) * 4 > entries_.size() * 3) grow();
        // Linear probing; the size is always a power of two, so masking wraps the index.
        for (std::size_t i = hash & (entries_.size() - 1);; i = (i + 1) & (entries_.size() - 1)) {
            Entry &e = entries_[i];
            if (e.hash == 0) {
                e = {hash, static_cast<std::uint32_t>(row), 1};
                ++used_;
                return;
            }
            // An equal hash alone is not taken as the same text; the text is reread from the row
            // the entry keeps and compared.
            if (e.hash == hash && reader_.text(reader_.at(static_cast<int>(e.row))) == text) {
                ++e.count;
                return;
            }
        }
    }
    const std::vector<Entry> &entries() const { return entries_; }
    std::size_t size() const { return used_; }

private:
    // Entries are already distinct, so rehashing only probes for a free slot and never compares
    // texts.
    void grow()
    {
        std::vector<Entry> old(entries_.size() * 2);
        old.swap(entries_);
        for (const Entry &e : old) {
            if (e.hash == 0) continue;
            std::size_t i = e.hash & (entries_.size() - 1);
            while (entries_[i].hash != 0) i = (i + 1) & (entries_.size() - 1);
            entries_[i] = e;
        }
    }

    const ColumnReader &reader_;
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
};

// The smallest and largest of distinct texts and the most frequent ones, compared in the
// indexes' collation with the thread's own collator; each text is made a QString once.
struct TextEnds
{
    // Each TextEnds holds its own collator, and textStatistics gives each thread its own TextEnds.
    QCollator collator = textCollator();
    std::optional<QString> smallest;
    std::optional<QString> largest;
    std::vector<std::pair<long long, QString>> top; // most first, equal counts in order

    void offer(const QString &text, long long count)
    {
        offerEnd(text);
        offerTop(text, count);
    }
    void offerEnd(const QString &text)
    {
        // The first text sets both ends; later texts move at most one end.
        if (!smallest) smallest = largest = text;
        else if (collator.compare(text, *smallest) < 0) smallest = text;
        else if (collator.compare(text, *largest) > 0) largest = text;
    }
    void offerTop(const QString &text, long long count)
    {
        const auto kTop = static_cast<std::size_t>(ColumnStatistics::kTopValues);
        const auto better = [&](const std::pair<long long, QString> &e) {
            return count > e.first || (count == e.first && collator.compare(text, e.second) < 0);
        };
        if (top.size() == kTop && !better(top.back())) return;
        top.insert(std::find_if(top.begin(), top.end(), better), {count, text});
        if (top.size() > kTop) top.pop_back();
    }
    // Re-offers the other's ends and top entries, so the result is what one pass over both sets
    // would give.
    void merge(const TextEnds &other)
    {
        if (other.smallest) {
            offerEnd(*other.smallest);
            offerEnd(*other.largest);
        }
        for (const auto &[count, text] : other.top) offerTop(text, count);
    }
};

void textStatistics(const ColumnReader &reader, ColumnStatistics &stats, SharedProgress &progress)
{
    const int rows = reader.rows();
    const std::size_t pieces = static_cast<std::size_t>((rows + kPieceRows - 1) / kPieceRows);
    // First every row's hash (0 for null), with the counts and lengths on the way.
    std::vector<std::uint64_t> hashes(static_cast<std::size_t>(rows));
    struct Piece
    {
        long long nulls = 0, empties = 0;
        long long shortest = std::numeric_limits<long long>::max(), longest = -1;
    };
    std::vector<Piece> found(pieces);
    const std::hash<std::string_view> hasher;
    forPieces(rows, progress, [&](int p, int first, int end) {
        Piece &piece = found[static_cast<std::size_t>(p)];
        for (int r = first; r < end; ++r) {
            const RowRef ref = reader.at(r);
            if (reader.isNull(ref)) {
                ++piece.nulls;
                hashes[static_cast<std::size_t>(r)] = 0;
                continue;
            }
            const std::string_view text = reader.text(ref);
            if (text.empty()) ++piece.empties;
            // Lengths count UTF-16 units. A text of 0 or 1 byte has the same count, so it skips
            // the conversion.
            const auto length = static_cast<long long>(text.size() <= 1 ? text.size() : utf8::utf16Length(text));
            piece.shortest = std::min(piece.shortest, length);
            piece.longest = std::max(piece.longest, length);
            const std::uint64_t h = hasher(text);
            // 0 is reserved for null rows, which the counting pass skips.
            hashes[static_cast<std::size_t>(r)] = h == 0 ? 1 : h;
        }
    });
    long long shortest = std::numeric_limits<long long>::max(), longest = -1;
    for (const Piece &piece : found) {
        stats.nulls += piece.nulls;
        stats.emptyTexts += piece.empties;
        shortest = std::min(shortest, piece.shortest);
        longest = std::max(longest, piece.longest);
    }
    // Every row is null, or there are none: the lengths, ends and distinct count keep their
    // defaults.
    if (longest < 0) return;
    stats.shortest = shortest;
    stats.longest = longest;

    // Then the distinct texts: each core counts the half of the hashes its top bit gives
    // it, so the two tables share no text and need no merging.
    const auto textOf = [&](int row) { return reader.text(reader.at(row)); };
    std::vector<TextCounts> counts{TextCounts(reader), TextCounts(reader)};
    std::vector<TextEnds> ends(2);
    parallelForThrowing(2, [&](std::size_t half) {
        TextCounts &mine = counts[half];
        long long sinceReport = 0;
        for (int r = 0; r < rows; ++r) {
            const std::uint64_t h = hashes[static_cast<std::size_t>(r)];
            // The top bit is 0 or 1, the same as half, so each distinct text is counted by exactly
            // one thread.
            if (h == 0 || (h >> 63) != half) continue;
            mine.add(h, r, textOf(r));
            if (++sinceReport == kReportEvery) {
                if (progress.stopped()) return;
                progress.advance(sinceReport);
                sinceReport = 0;
            }
        }
        TextEnds &e = ends[half];
        // Each distinct text is converted to a QString once, through the row its entry keeps.
        for (const TextCounts::Entry &entry : mine.entries())
            if (entry.hash != 0) e.offer(utf8::toQString(textOf(static_cast<int>(entry.row))), entry.count);
    });
    progress.advance(0);
    // The two tables share no text, so their sizes add up to the distinct count.
    stats.distinct = static_cast<long long>(counts[0].size() + counts[1].size());
    TextEnds &all = ends[0];
    all.merge(ends[1]);
    stats.smallest = all.smallest;
    stats.largest = all.largest;
    for (const auto &[count, text] : all.top) stats.top.push_back({text, count});
}

QString countText(long long n) { return QString::number(n); }

} // namespace

ColumnStatistics computeColumnStatistics(const MemTable &table, int column, const StatisticsProgress &progress)
{
    const ColumnReader reader(table, column);
    ColumnStatistics stats;
    stats.column = table.Fields(column).FieldName();
    stats.kind = reader.type();
    stats.records = reader.rows();
    // Reading the rows once, and for texts counting them once more.
    const long long work = stats.records * (stats.kind == FieldType::ftWideString ? 2 : 1);
    // At least one unit of work, so an empty column still gives a nonzero total.
    SharedProgress shared(progress, std::max(1LL, work));
    switch (stats.kind) {
    case FieldType::ftFloat:
    case FieldType::ftInteger: numberStatistics(reader, stats, shared); break;
    case FieldType::ftBoolean: truthStatistics(reader, stats, shared); break;
    // Every other field type is treated as text.
    default: textStatistics(reader, stats, shared); break;
    }
    return stats;
}

// The block is clamped to the table first; a block entirely outside it, or given upside down,
// returns an empty summary. Null cells of any type count as nulls, and only number columns feed
// the sum.
BlockSummary summarizeBlock(const MemTable &table, int top, int left, int bottom, int right)
{
    BlockSummary summary;
    top = std::max(top, 0);
    bottom = std::min(bottom, table.ViewRowCount() - 1);
    left = std::max(left, 0);
    right = std::min(right, table.FieldCount() - 1);
    if (bottom < top || right < left) return summary;
    CompensatedSum sum;
    for (int c = left; c <= right; ++c) {
        const ColumnReader reader(table, c);
        const bool numbers = reader.type() == FieldType::ftFloat || reader.type() == FieldType::ftInteger;
        for (int r = top; r <= bottom; ++r) {
            const RowRef ref = reader.at(r);
            ++summary.cells;
            if (reader.isNull(ref)) { ++summary.nulls; continue; }
            if (!numbers) continue;
            ++summary.numbers;
            sum.add(reader.number(ref));
        }
    }
    // Adding 0.0 turns a negative-zero sum into zero.
    summary.sum = sum.value() + 0.0;
    return summary;
}

std::vector<StatisticsLine> statisticsLines(const ColumnStatistics &stats)
{
    std::vector<StatisticsLine> lines;
    const auto add = [&](const char *label, const QString &value) { lines.push_back({QLatin1String(label), value}); };
    add("Column", stats.column);
    add("Kind", kindText(stats.kind));
    add("Records", countText(stats.records));
    add("Nulls", countText(stats.nulls));
    if (stats.kind == FieldType::ftWideString) add("Empty texts", countText(stats.emptyTexts));
    add("Distinct values", countText(stats.distinct));
    add("Smallest", stats.smallest.value_or(QString()));
    add("Largest", stats.largest.value_or(QString()));
    // smallest is set only when the column held a value (a non-NaN number, or any non-null text or
    // truth value), so without one the derived figures are shown blank rather than as defaults.
    const bool any = stats.smallest.has_value();
    switch (stats.kind) {
    case FieldType::ftFloat:
    case FieldType::ftInteger:
        add("Sum", any ? formatNumberText(stats.sum) : QString());
        add("Mean", any ? formatNumberText(stats.mean) : QString());
        add("Median", any ? formatNumberText(stats.median) : QString());
        break;
    case FieldType::ftBoolean:
        add("True", countText(stats.trues));
        add("False", countText(stats.falses));
        break;
    default:
        add("Shortest", any ? countText(stats.shortest) : QString());
        add("Longest", any ? countText(stats.longest) : QString());
        break;
    }
    return lines;
}

QString blockSummaryText(const BlockSummary &summary)
{
    // Reads like "1 cell, 0 null" or "12 cells, 3 null"; the sum and mean follow only if some cell
    // held a number.
    QString text = QStringLiteral("%1 %2, %3 null").arg(summary.cells).arg(summary.cells == 1 ? QStringLiteral("cell") : QStringLiteral("cells")).arg(summary.nulls);
    if (summary.numbers > 0)
        text += QStringLiteral(", sum %1, mean %2").arg(formatNumberText(summary.sum), formatNumberText(summary.mean()));
    return text;
}

} // namespace zem
