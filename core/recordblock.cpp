/*
 * Fills a RecordBlock from the table in two steps per column. First it copies each record's raw
 * cell and null flag in the given order, starting loads a fixed distance ahead. For text columns
 * it then copies every non-null text into one string and rewrites the cell as that text's offset
 * and length. This leaves the block's accessors reading only its own arrays.
 */
#include "recordblock.h"

#include "memtable.h"
#include "prefetch.h"

#include <algorithm>

namespace zem {

namespace {

// How far ahead loads are started: enough misses in flight to cover memory's latency,
// few enough that the lines are still there when read.
constexpr int kCellsAhead = 64;
constexpr int kTextsAhead = 24;

} // namespace

void RecordBlock::gather(const MemTable &table, const std::vector<std::uint32_t> &order, int first, int count,
                         const std::vector<bool> &wanted)
{
    first_ = first;
    // The count is clamped to the range 0 through kRows, so a count of 5000 gathers 4096 records
    // and -1 gathers none.
    count_ = std::clamp(count, 0, kRows);
    const std::size_t n = idx(count_);
    slots_.resize(n);
    // Order must hold at least first + count_ entries; slots_ then holds the record index for each
    // row.
    for (std::size_t r = 0; r < n; ++r) slots_[r] = order[static_cast<std::size_t>(first) + r];

    const TextPool &pool = table.pool();
    columns_.resize(static_cast<std::size_t>(table.FieldCount()));
    for (int c = 0; c < table.FieldCount(); ++c) {
        Column &column = columns_[static_cast<std::size_t>(c)];
        const Field &field = table.Fields(c);
        column.type = field.DataType();
        // An unwanted column keeps its type but holds no cells, so only wanted columns may be
        // read.
        if (!wanted.empty() && !wanted[static_cast<std::size_t>(c)]) {
            column.cells.clear();
            column.nulls.clear();
            column.texts.clear();
            continue;
        }
        column.cells.resize(n);
        column.nulls.resize(n);
        for (std::size_t r = 0; r < n; ++r) {
            // Starting the load 64 records ahead lets that cell's memory arrive while the records
            // before it are copied.
            if (r + kCellsAhead < n) field.prefetchAt(slots_[r + kCellsAhead]);
            column.cells[r] = field.rawAt(slots_[r]);
            column.nulls[r] = field.isNullAt(slots_[r]) ? 1 : 0;
        }
        column.texts.clear();
        if (column.type != FieldType::ftWideString) continue;
        std::size_t bytes = 0;
        // Summing the lengths first lets texts reserve once, so the appends below never move the
        // string.
        for (std::size_t r = 0; r < n; ++r)
            if (!column.nulls[r]) bytes += pool.view(column.cells[r]).size();
        column.texts.reserve(bytes);
        // The texts' places are known now: their loads start ahead while earlier ones copy.
        for (std::size_t r = 0; r < n; ++r) {
            if (r + kTextsAhead < n && !column.nulls[r + kTextsAhead])
                prefetch(pool.view(column.cells[r + kTextsAhead]).data());
            if (column.nulls[r]) {
                column.cells[r] = 0;
                continue;
            }
            const std::string_view text = pool.view(column.cells[r]);
            // For the texts "ab", null and "xyz", the cells become 0<<32|2, 0 and 2<<32|3, and
            // texts becomes "abxyz". A null cell of 0 reads as an empty text.
            const std::uint64_t at = std::uint64_t{column.texts.size()} << 32 | text.size();
            column.texts.append(text);
            column.cells[r] = at;
        }
    }
}

} // namespace zem
