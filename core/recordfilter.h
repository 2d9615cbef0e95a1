#pragma once

#include "fieldtype.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zem {

class Field;
class MemTable;
struct RowRef;

// What a condition asks of a cell. Texts: contains, does not contain, equals, does not
// equal, starts with, ends with, matches a regular expression, is empty (empty text or
// null); numbers (and whole numbers): = ≠ < ≤ > ≥ and between (both bounds in); truth
// values: is true, is false, is not true, is not false; every kind: is null, is not null.
// A null cell passes only "is null", "is empty" and the negations ("does not contain",
// "does not equal", ≠, "is not true", "is not false"): it holds no such value.
enum class FilterOperator : std::uint8_t {
    Contains, NotContains, Equals, NotEquals, StartsWith, EndsWith, Matches, IsEmpty,
    NumberEqual, NumberNotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Between,
    IsTrue, IsFalse, IsNotTrue, IsNotFalse,
    IsNull, IsNotNull,
};

// How the operator is written, in the filter bar and in `COLUMN OP VALUE`.
QString operatorText(FilterOperator op);
// The operators for a column of the kind, in the order the filter bar lists them.
std::vector<FilterOperator> operatorsFor(FieldType kind);
// How many values the operator takes: 0, 1, or 2 (between).
int valueCount(FilterOperator op);

struct FilterCondition
{
    QString column;
    FilterOperator op = FilterOperator::Contains;
    QString value;  // numbers as typed in a Number cell ("3,5" too)
    QString value2; // the upper bound of between
    bool operator==(const FilterCondition &) const = default;
};

struct FilterSpec
{
    std::vector<FilterCondition> conditions;
    bool anyOf = false;     // conditions joined by "any of", else "all of"
    bool matchCase = false; // texts compared with regard to case
    bool operator==(const FilterSpec &) const = default;
};

// Reads `COLUMN OP VALUE` (for example `Price >= 100`, `City contains zür`, `Price between
// 10 and 20`, `Name is null`) against the table's column names, in any case. Operators may
// also be written = != <> <= >= and "regex"; a value in double quotes keeps its blanks.
// Throws ZemError with a message that says what is wrong.
FilterCondition parseFilterCondition(const QString &text, const MemTable &table);

// A filter made for one table: the columns found and the values read once. Throws ZemError
// for an unknown column, an operator the column's kind does not take, a value that is not
// a number, or a regular expression that does not compile. Matching only reads the table.
class RecordFilter
{
public:
    RecordFilter(const MemTable &table, FilterSpec spec);
    ~RecordFilter();
    RecordFilter(const RecordFilter &) = delete;
    RecordFilter &operator=(const RecordFilter &) = delete;

    const FilterSpec &spec() const { return spec_; }
    // The fields the conditions read.
    std::vector<const Field *> fields() const;

    // Whether a stored record passes (for one thread at a time: the view's marks).
    bool matches(std::uint32_t slot) const;

    // The records that pass, in the table's active order, ready for MemTable::ShowOnly:
    // read on both cores. progress hears of the work on the calling thread and may throw to
    // end it; the table must not change meanwhile.
    std::vector<std::uint32_t> select(const MemTable &table, const std::function<void(long long, long long)> &progress = {}) const;

private:
    struct Test;
    class Matcher;

    FilterSpec spec_;
    std::vector<Test> tests_;
    std::unique_ptr<Matcher> own_; // matches() on the caller's thread
};

} // namespace zem
