#pragma once

#include "csvreader.h"
#include "textpool.h"
#include "utf8.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace zem {

// The columns grow as wider lines come. A short line's missing cells (empty texts) are
// only laid down when a later line fills the column again or at the end, so a wide first
// line costs nothing per row of the narrow ones that follow until the table is complete;
// past the cell budget the builder only counts, so a hostile shape cannot take the memory.
class CsvColumnsBuilder
{
public:
    // expectedRows: the rows the text is expected to hold, so a column fills in one
    // allocation; textBytes bounds how many cells such early reservations may cover.
    // shareRepeats: repeated short texts share their bytes in the pool (RepeatedTexts).
    CsvColumnsBuilder(CsvTable &out, std::size_t textBytes, std::uint64_t expectedRows, std::uint64_t cellBudget, bool shareRepeats)
        : out_(out), expectedRows_(expectedRows), reserveAllowance_(textBytes + expectedRows), cellBudget_(cellBudget),
          repeats_(shareRepeats ? std::make_unique<RepeatedTexts>() : nullptr)
    {
        pool_.bytes().reserve(static_cast<qsizetype>(textBytes));
    }

    void field(std::string_view text)
    {
        ++column_;
        ++out_.fields;
        out_.textBytes += text.size();
        if (column_ > out_.width) out_.width = column_;
        if (counting_) return;
        if (column_ > out_.columns.size()) {
            out_.columns.emplace_back();
            out_.sizes.push_back(0);
        }
        ColumnData &column = out_.columns[column_ - 1];
        const std::size_t missing = out_.rows - column.cells.size();
        // The texts count against the budget too, a cell's worth for every cell's bytes.
        if (cellBudget_ && (cells_ + missing + 1 + out_.textBytes / kCsvCellBytes > cellBudget_ ||
                            csvMostlyMissing(cells_ + missing + 1, out_.fields))) {
            startCounting();
            return;
        }
        cells_ += missing + 1;
        if (column.cells.capacity() < column.cells.size() + missing + 1) grow(column, column.cells.size() + missing + 1);
        // No cell of a CSV file is null: the null bits are laid down once, at the end.
        if (missing) column.cells.resize(out_.rows, 0);
        column.cells.push_back(repeats_ ? repeats_->store(pool_, text, column_ - 1) : pool_.store(text));
        // A text has no more UTF-16 code units than bytes: only a longer one is counted.
        int &size = out_.sizes[column_ - 1];
        if (text.size() > static_cast<std::size_t>(size))
            size = std::max(size, static_cast<int>(std::min<std::size_t>(utf8::utf16Length(text), 0x7FFFFFFF)));
    }

    void endRow()
    {
        ++out_.rows;
        column_ = 0;
    }

    void finish()
    {
        // Names beyond the widest data line are columns too: empty in every row.
        const std::uint64_t cells = std::uint64_t{out_.rows} * std::max<std::uint64_t>(out_.width, out_.names.size());
        if (!counting_ && cellBudget_ && (cells + out_.textBytes / kCsvCellBytes > cellBudget_ || csvMostlyMissing(cells, out_.fields)))
            startCounting();
        out_.overBudget = counting_;
        if (counting_) return;
        for (ColumnData &column : out_.columns) {
            column.cells.resize(out_.rows, 0);
            column.nulls.resize(out_.rows, false);
        }
        out_.pool = std::move(pool_.bytes());
    }

private:
    // Geometric growth, so a column that fills row by row copies its cells a bounded number
    // of times; the first reservation takes the expected rows at once while the reservations
    // together stay within what the text's bytes could fill.
    void grow(ColumnData &column, std::size_t needed)
    {
        std::size_t want = std::max<std::size_t>({needed, column.cells.size() * 2, 16});
        if (column.cells.capacity() == 0 && expectedRows_ >= needed && reserved_ + expectedRows_ <= reserveAllowance_)
            want = static_cast<std::size_t>(expectedRows_);
        reserved_ += want - column.cells.capacity();
        column.cells.reserve(want);
    }

    void startCounting()
    {
        counting_ = true;
        out_.columns = {};
        out_.sizes = {};
        pool_.bytes() = QByteArray();
    }

    CsvTable &out_;
    std::uint64_t expectedRows_;
    std::uint64_t reserveAllowance_;
    std::uint64_t cellBudget_;
    std::uint64_t cells_ = 0;
    std::uint64_t reserved_ = 0;
    bool counting_ = false;
    TextPool pool_;
    std::unique_ptr<RepeatedTexts> repeats_;
    std::size_t column_ = 0;
};

} // namespace zem
