#pragma once

#include "fieldtype.h"
#include "textmatch.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zem {

class Field;
class MemTable;

struct CellPosition
{
    int row = 0; // in the table's current order
    int column = 0;
    bool operator==(const CellPosition &) const = default;
};

// Finds cells by the text they show (numbers in the number text, truth values "true" and
// "false", nulls as nothing), straight on the stored values: a million records are searched
// without making a text of each cell.
class CellSearch
{
public:
    CellSearch(const QString &text, bool matchCase, bool wholeCell);

    bool matches(const Field &field, std::uint32_t slot) const;

    // The next matching cell after from (before it, going back), row by row in the table's
    // current order, around the end once: the cell at from comes last. wrapped tells
    // whether the search went past the end (the start, going back) to find it.
    std::optional<CellPosition> find(const MemTable &table, CellPosition from, bool forward, bool *wrapped = nullptr) const;

private:
    bool matchesText(std::string_view utf8) const;
    // A cell that is not null, of the given kind: only the value of that kind is read.
    bool matchesValue(FieldType type, double number, std::int32_t integer, bool truth, std::string_view text) const;
    bool canMatch(const Field &field) const;
    // Whether the bytes can hold a match at all: one pass over a table's whole text pool
    // rules out every text cell at once.
    bool mayOccurIn(std::string_view bytes) const;
    std::optional<long long> scan(const MemTable &table, long long first, long long end, bool forward, bool textsMayMatch) const;

    bool empty_;
    TextMatch text_;
    bool trueMatches_ = false;
    bool falseMatches_ = false;
    bool numberPossible_ = false; // only characters a number's text holds
};

} // namespace zem
