#pragma once

#include "field.h"
#include "fieldtype.h"
#include "prefault.h"
#include "tablefilereader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// The table file reader's tokenizer: the array of the decoded text split into items, straight
// into the table's columns. Used by the reader only.
namespace zem {

// An item's bytes in the text, from the span its column cell holds until the table is built.
std::string_view spanView(const QByteArray &text, std::uint64_t span);

// The value of an item that passed the number test. Empty when the conversion refuses it:
// an exponent with no digit and no point before it, or a value beyond a double's range.
std::optional<double> numberItemValue(std::string_view s);

// Columns this many items or more have their pages filled in ahead by the second core.
constexpr std::size_t kPrefaultItems = std::size_t{1} << 20;

// Where the parser puts the items: straight into the table's columns, by the column count
// the array ends with (read from the end before parsing). Until the table is built, a
// column's cells hold the items' spans and its null flags their kinds, so the file costs
// no memory beyond its text and the columns.
class ColumnSink
{
public:
    explicit ColumnSink(std::size_t columns) : n_(std::max<std::size_t>(columns, 1)), columns_(n_) {}

    std::size_t columnCount() const { return n_; }
    std::size_t count() const { return count_; }
    std::vector<ColumnData> &columns() { return columns_; }

    void reserve(std::size_t items)
    {
        names_.reserve(std::min(items, n_));
        std::vector<Prefaulter::Range> ranges;
        for (ColumnData &column : columns_) {
            column.cells.reserve(items / n_ + 1);
            column.nulls.reserve(items / n_ + 1);
            ranges.push_back({column.cells.data(), column.cells.capacity() * sizeof(std::uint64_t)});
            ranges.push_back({column.nulls.data(), column.nulls.capacity()});
        }
        // The second core takes the columns' page faults while this one parses.
        if (items >= kPrefaultItems) prefaulter_ = std::make_unique<Prefaulter>(std::move(ranges));
    }
    // The parse is over: the second core stops filling in pages.
    void finish() { prefaulter_.reset(); }

    void add(std::uint64_t span, FieldType kind)
    {
        if (count_++ < n_) {
            names_.push_back({span, kind});
            return;
        }
        ColumnData &column = columns_[next_];
        column.cells.push_back(span);
        column.nulls.push_back(static_cast<std::uint8_t>(kind));
        if (++next_ == n_) next_ = 0;
    }

    // Item i in file order.
    std::uint64_t spanAt(std::size_t i) const
    {
        if (i < n_) return names_[i].first;
        i -= n_;
        return columns_[i % n_].cells[i / n_];
    }
    FieldType kindAt(std::size_t i) const
    {
        if (i < n_) return names_[i].second;
        i -= n_;
        return static_cast<FieldType>(columns_[i % n_].nulls[i / n_]);
    }

private:
    std::size_t n_;
    std::vector<std::pair<std::uint64_t, FieldType>> names_;
    std::vector<ColumnData> columns_;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::unique_ptr<Prefaulter> prefaulter_;
};

// The column count as the end of the array gives it, before the items are parsed: the
// digits before the closing parenthesis. Only a guess: the parse finds the real one, and
// a file whose guess was wrong has its items laid out again.
std::size_t guessColumnCount(std::string_view all);

// Splits the array of the text into items and checks the layout, on the UTF-8 text in
// place: unescaped item texts overwrite the bytes they were read from. columnCount: the
// count the array ends with.
ReadOutcome parseItems(QByteArray &text, ColumnSink &sink, std::size_t &columnCount, const ReadProgress &progress);

} // namespace zem
