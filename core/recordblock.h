#pragma once

#include "fieldtype.h"
#include "textpool.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

class MemTable;

// A few thousand records of the table's current order, copied column by column into small
// arrays. A sorted order visits the columns' cells and the pool's texts at scattered places:
// read a record at a time, every cell waits for memory in turn. Gathered a column down a
// block, the loads are independent and overlap, and what formats or searches the block then
// reads it in order.
class RecordBlock
{
public:
    static constexpr int kRows = 4096;

    // Copies count records (at most kRows) from position first of order (the table's
    // recordOrder() or viewOrder()): every column, or only those with wanted[column] set. The
    // table must not change meanwhile; several blocks may gather from it at once.
    void gather(const MemTable &table, const std::vector<std::uint32_t> &order, int first, int count,
                const std::vector<bool> &wanted = {});

    int first() const { return first_; }
    int size() const { return count_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    FieldType type(int column) const { return col(column).type; }

    bool isNull(int column, int row) const { return col(column).nulls[idx(row)] != 0; }
    double number(int column, int row) const { return std::bit_cast<double>(col(column).cells[idx(row)]); }
    std::int32_t integer(int column, int row) const
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(col(column).cells[idx(row)]));
    }
    bool truth(int column, int row) const { return col(column).cells[idx(row)] != 0; }
    // A text cell's UTF-8 bytes (empty for null), valid until the next gather.
    std::string_view text(int column, int row) const
    {
        const Column &c = col(column);
        const std::uint64_t at = c.cells[idx(row)];
        return {c.texts.data() + (at >> 32), static_cast<std::uint32_t>(at)};
    }

    // Every gathered text of a text column, one after the other: one scan of it tells
    // whether any of them holds a given byte.
    std::string_view texts(int column) const { return col(column).texts; }

private:
    struct Column
    {
        FieldType type = FieldType::ftWideString;
        std::vector<std::uint64_t> cells; // for texts: offset into texts << 32 | length
        std::vector<std::uint8_t> nulls;
        std::string texts;
    };

    static std::size_t idx(int row) { return static_cast<std::size_t>(row); }
    const Column &col(int column) const { return columns_[static_cast<std::size_t>(column)]; }

    int first_ = 0;
    int count_ = 0;
    std::vector<std::uint32_t> slots_;
    std::vector<Column> columns_;
};

} // namespace zem
