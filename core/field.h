#pragma once

#include "bitvector.h"
#include "fieldtype.h"
#include "prefetch.h"

#include <QString>

#include <bit>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zem {

class MemTable;
class TextPool;

// One column's stored values, indexed by record slot. Every kind packs its value into one
// 64-bit cell (a double's bits, an integer, or a text cell: see textcell), except truth values,
// which take one bit each once the column is packed: a reader that does not know the
// column's kind goes through cell() and setCell().
struct ColumnData
{
    std::vector<std::uint64_t> cells; // the cells while not packed
    BitVector truths;                 // the truth values while packed
    BitVector nulls;                  // set: null
    bool packed = false;

    std::size_t size() const { return nulls.size(); }
    std::uint64_t cell(std::size_t i) const { return packed ? std::uint64_t{truths[i]} : cells[i]; }
    void setCell(std::size_t i, std::uint64_t value)
    {
        if (packed) truths[i] = value != 0;
        else cells[i] = value;
    }
    void push(std::uint64_t value, bool null)
    {
        if (packed) truths.push_back(value != 0);
        else cells.push_back(value);
        nulls.push_back(null);
    }
    void reserve(std::size_t n)
    {
        if (packed) truths.reserve(n);
        else cells.reserve(n);
        nulls.reserve(n);
    }
    void resize(std::size_t n)
    {
        if (packed) truths.resize(n, false);
        else cells.resize(n, 0);
        nulls.resize(n, true);
    }
    // To one bit per cell (every cell 0 or 1), or back to 64-bit cells.
    void pack(bool bits)
    {
        if (bits == packed) return;
        if (bits) {
            truths.assign(cells.size(), false);
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (cells[i]) truths[i] = true;
            cells = {};
        } else {
            cells.assign(truths.size(), 0);
            for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = truths[i];
            truths = {};
        }
        packed = bits;
    }
    std::size_t bytes() const { return cells.size() * sizeof(std::uint64_t) + (truths.size() + 7) / 8 + (nulls.size() + 7) / 8; }
};

// The value of one field of the record being edited or inserted.
struct CellBuffer
{
    bool null = true;
    QString text;
    double number = 0;
    std::int32_t integer = 0;
    bool truth = false;

    bool operator==(const CellBuffer &) const = default;
};

// A record as a reader finds it: the edit buffer of the record being edited or inserted, or
// a stored slot. MemTable::rowAt gives one for a view row without moving the cursor.
struct RowRef
{
    std::uint32_t slot = 0;
    bool buffer = false;
};

// A field of the table. The As... reads and every write act on the current record (the
// edit buffer while the table is in edit or insert state); the reads that take a RowRef
// move nothing and are safe from other threads while the table is not being changed.
class Field
{
public:
    Field(MemTable *table, QString name, FieldType type, int size);

    const QString &FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Index() const { return index_; }
    // The field's place when the table was created, which moving fields leaves alone.
    int Ordinal() const { return ordinal_; }

    bool IsNull() const;
    void Clear();

    QString AsString() const;
    QString AsWideString() const { return AsString(); }
    double AsFloat() const;
    std::int32_t AsInteger() const;
    bool AsBoolean() const;

    void SetAsString(const QString &value);
    void SetAsWideString(const QString &value) { SetAsString(value); }
    void SetAsFloat(double value);
    void SetAsInteger(std::int32_t value);
    void SetAsBoolean(bool value);

    RowRef currentRow() const;
    // Reads of any record, by a RowRef.
    bool isNull(RowRef row) const { return row.buffer ? buffer_.null : isNullAt(row.slot); }
    CellBuffer value(RowRef row) const { return row.buffer ? buffer_ : valueAt(row.slot); }
    QString string(RowRef row) const { return row.buffer ? bufferText(buffer_) : stringAt(row.slot); }
    // The text's start, at most maxUnits UTF-16 code units and without converting the rest:
    // a view shows a few thousand characters of a text of any length. truncated tells
    // whether anything was left out.
    QString stringPrefix(RowRef row, int maxUnits, bool *truncated) const;

    // Stored values by slot, without the cursor; the views and the writer read these.
    bool isNullAt(std::uint32_t slot) const { return data_.nulls[slot]; }
    QString stringAt(std::uint32_t slot) const;
    // Of any kind's column, as readers that take every kind's value at once do.
    double floatAt(std::uint32_t slot) const { return std::bit_cast<double>(data_.cell(slot)); }
    std::int32_t integerAt(std::uint32_t slot) const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(data_.cell(slot))); }
    bool booleanAt(std::uint32_t slot) const { return data_.cell(slot) != 0; }
    CellBuffer valueAt(std::uint32_t slot) const;
    // A text cell's UTF-8 bytes in the pool (empty for null and other kinds), valid until the
    // table changes.
    std::string_view textViewAt(std::uint32_t slot) const;
    std::uint64_t rawAt(std::uint32_t slot) const { return data_.cell(slot); }
    // A text column's cell where it lies, for TextPool::view: a short text is the cell itself.
    const std::uint64_t &textCellAt(std::uint32_t slot) const { return data_.cells[slot]; }
    // Starts loading a slot's cell, for walks in a scattered order.
    void prefetchAt(std::uint32_t slot) const
    {
        prefetch(data_.packed ? data_.truths.wordAt(slot) : &data_.cells[slot]);
        prefetch(data_.nulls.wordAt(slot));
    }

    // The bytes the column's own storage takes (the texts' bytes live in the table's pool).
    std::size_t storageBytes() const { return data_.bytes(); }

    // Text conversions of the in-memory table, shared with the stored-value readers.
    static QString truthText(bool value);
    static std::optional<bool> parseTruthText(const QString &text); // empty optional: null

private:
    friend class MemTable;

    CellBuffer &writableBuffer();
    QString bufferText(const CellBuffer &b) const;
    void loadBuffer(std::uint32_t slot);
    void storeBuffer(std::uint32_t slot, TextPool &pool);

    MemTable *table_;
    QString name_;
    FieldType type_;
    int size_;
    int index_ = 0;
    int ordinal_ = 0;
    ColumnData data_;
    CellBuffer buffer_;
};

} // namespace zem
