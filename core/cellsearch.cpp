#include "cellsearch.h"

#include "field.h"
#include "memtable.h"
#include "numbertext.h"
#include "parallel.h"
#include "recordblock.h"
#include "textpool.h"

#include <algorithm>
#include <vector>

namespace zem {

CellSearch::CellSearch(const QString &text, bool matchCase, bool wholeCell)
    : empty_(text.isEmpty()), text_(text, wholeCell ? TextMatch::Mode::Equals : TextMatch::Mode::Contains, matchCase)
{
    const std::string needle = text.toStdString();
    trueMatches_ = !empty_ && matchesText("true");
    falseMatches_ = !empty_ && matchesText("false");
    numberPossible_ = !empty_ && std::all_of(needle.begin(), needle.end(), [&](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || (!matchCase && c == 'e');
    });
}

bool CellSearch::matchesText(std::string_view utf8) const { return text_.matches(utf8); }

bool CellSearch::mayOccurIn(std::string_view bytes) const { return !empty_ && text_.mayOccurIn(bytes); }

bool CellSearch::canMatch(const Field &field) const
{
    if (empty_) return false;
    switch (field.DataType()) {
    case FieldType::ftBoolean: return trueMatches_ || falseMatches_;
    case FieldType::ftFloat:
    case FieldType::ftInteger: return numberPossible_;
    default: return true;
    }
}

bool CellSearch::matchesValue(FieldType type, double number, std::int32_t integer, bool truth, std::string_view text) const
{
    switch (type) {
    case FieldType::ftBoolean: return truth ? trueMatches_ : falseMatches_;
    case FieldType::ftFloat: {
        if (!numberPossible_) return false;
        std::string shown;
        appendNumber(shown, number);
        return matchesText(shown);
    }
    case FieldType::ftInteger: return numberPossible_ && matchesText(std::to_string(integer));
    default: return matchesText(text);
    }
}

bool CellSearch::matches(const Field &field, std::uint32_t slot) const
{
    if (empty_ || field.isNullAt(slot)) return false;
    return matchesValue(field.DataType(), field.floatAt(slot), field.integerAt(slot), field.booleanAt(slot), field.textViewAt(slot));
}

std::optional<long long> CellSearch::scan(const MemTable &table, long long first, long long end, bool forward, bool textsMayMatch) const
{
    if (first >= end) return std::nullopt;
    const int columns = table.FieldCount();
    std::vector<bool> wanted(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const Field &field = table.Fields(c);
        wanted[static_cast<std::size_t>(c)] = canMatch(field) && (field.DataType() != FieldType::ftWideString || textsMayMatch);
    }
    if (std::find(wanted.begin(), wanted.end(), true) == wanted.end()) return std::nullopt;
    const auto rowOf = [&](long long cell) { return static_cast<int>(cell / columns); };
    const int firstRow = rowOf(first);
    const int lastRow = rowOf(end - 1);
    const int blocks = (lastRow - firstRow) / RecordBlock::kRows + 1;
    constexpr long long kNone = -1;
    // The block's first match in row-by-row order (its last going back), each column read
    // down the gathered block as it lies in memory.
    const auto scanBlock = [&](const RecordBlock &block) {
        long long best = kNone;
        const int rows = block.size();
        for (int c = 0; c < columns; ++c) {
            if (!wanted[static_cast<std::size_t>(c)]) continue;
            const FieldType type = block.type(c);
            for (int i = 0; i < rows; ++i) {
                const int r = forward ? i : rows - 1 - i;
                const long long cell = static_cast<long long>(block.first() + r) * columns + c;
                if (best != kNone && (forward ? cell >= best : cell <= best)) break;
                if (cell < first || cell >= end || block.isNull(c, r)) continue;
                const bool text = type == FieldType::ftWideString;
                if (matchesValue(type, text ? 0 : block.number(c, r), text ? 0 : block.integer(c, r), !text && block.truth(c, r),
                                 text ? block.text(c, r) : std::string_view())) {
                    best = cell;
                    break;
                }
            }
        }
        return best;
    };
    // A few blocks at a time, on both cores; the first of them in the search's direction
    // that holds a match has the one wanted.
    constexpr int kBlocksAtOnce = 4;
    std::vector<RecordBlock> gathered(kBlocksAtOnce);
    std::vector<long long> found(kBlocksAtOnce);
    for (int b0 = 0; b0 < blocks; b0 += kBlocksAtOnce) {
        const int n = std::min(kBlocksAtOnce, blocks - b0);
        parallelForThrowing(static_cast<std::size_t>(n), [&](std::size_t i) {
            const int b = b0 + static_cast<int>(i);
            const int blockStart = forward ? firstRow + b * RecordBlock::kRows : std::max(firstRow, lastRow - (b + 1) * RecordBlock::kRows + 1);
            const int blockEnd = forward ? std::min(lastRow + 1, blockStart + RecordBlock::kRows) : lastRow - b * RecordBlock::kRows + 1;
            gathered[i].gather(table, table.viewOrder(), blockStart, blockEnd - blockStart, wanted);
            found[i] = scanBlock(gathered[i]);
        });
        for (int i = 0; i < n; ++i)
            if (found[static_cast<std::size_t>(i)] != kNone) return found[static_cast<std::size_t>(i)];
    }
    return std::nullopt;
}

std::optional<CellPosition> CellSearch::find(const MemTable &table, CellPosition from, bool forward, bool *wrapped) const
{
    if (wrapped) *wrapped = false;
    const int columns = table.FieldCount();
    const long long total = static_cast<long long>(table.RecordCount()) * columns;
    if (empty_ || total == 0) return std::nullopt;
    const long long at = std::clamp(static_cast<long long>(from.row) * columns + std::clamp(from.column, 0, columns - 1), 0LL, total - 1);
    const bool texts = mayOccurIn(table.pool().whole());
    std::optional<long long> found = forward ? scan(table, at + 1, total, true, texts) : scan(table, 0, at, false, texts);
    if (!found) {
        found = forward ? scan(table, 0, at + 1, true, texts) : scan(table, at, total, false, texts);
        if (found && wrapped) *wrapped = true;
    }
    if (!found) return std::nullopt;
    return CellPosition{static_cast<int>(*found / columns), static_cast<int>(*found % columns)};
}

} // namespace zem
