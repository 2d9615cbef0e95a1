#pragma once

#include "memtable.h"
#include "tabledefinition.h"
#include "zemerror.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace zem::test {

struct Column
{
    QString name;
    FieldType type;
    int size = 0;
};

inline void createTable(MemTable &table, const std::vector<Column> &columns)
{
    std::vector<FieldDef> defs;
    for (const auto &c : columns) defs.push_back({c.name, c.type, c.size});
    defineTable(table, defs);
}

using Cell = std::optional<QString>; // nullopt: null

inline void appendRecord(MemTable &table, const std::vector<Cell> &cells)
{
    table.Append();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]) table.Fields(static_cast<int>(i)).SetAsString(*cells[i]);
        else table.Fields(static_cast<int>(i)).Clear();
    }
    table.Post();
}

// The table's cells in its current order, null as "<null>".
inline std::vector<std::vector<QString>> contents(MemTable &table)
{
    std::vector<std::vector<QString>> rows;
    for (int pos = 0; pos < table.RecordCount(); ++pos) {
        const std::uint32_t slot = table.slotAt(pos);
        std::vector<QString> row;
        for (int f = 0; f < table.FieldCount(); ++f) {
            const Field &field = table.Fields(f);
            row.push_back(field.isNullAt(slot) ? QStringLiteral("<null>") : field.stringAt(slot));
        }
        rows.push_back(row);
    }
    return rows;
}

// One column's texts in the table's current order.
inline QStringList columnTexts(MemTable &table, int field)
{
    QStringList out;
    for (const auto &row : contents(table)) out << row[static_cast<std::size_t>(field)];
    return out;
}

// A table of every kind (text, number, whole number, truth value) with about one null in
// eight and texts that need care in every format: quotation marks, backslashes, each kind
// of line break, the delimiter, empty texts, characters beyond ASCII and beyond the ANSI
// code page. Few distinct values, so sorting makes long runs of ties.
inline void fillRandomTable(MemTable &table, int records, unsigned seed)
{
    createTable(table, {{"Text", FieldType::ftWideString, 0},
                        {"Number", FieldType::ftFloat},
                        {"Whole", FieldType::ftInteger},
                        {"Truth", FieldType::ftBoolean},
                        {"Note \"q\" a,b", FieldType::ftWideString, 12}});
    static const QString kTexts[] = {
        QString(), QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("say \"hi\""),
        QStringLiteral("back\\slash"), QStringLiteral("a;b"), QStringLiteral("two\r\nlines"), QStringLiteral("lf\nonly"),
        QStringLiteral("cr\ronly"), QStringLiteral("\u00c4pfel"), QStringLiteral("\u20ac \u6771\u4eac"), QStringLiteral("\t tab "),
    };
    static const double kNumbers[] = {0, -0.5, 3.14, 1e20, 1e-5, 123456789012345.0, -7, 0.1 + 0.2};
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int r = 0; r < records; ++r) {
        table.Append();
        for (int f = 0; f < table.FieldCount(); ++f) {
            Field &field = table.Fields(f);
            if (pick(8) == 0) {
                field.Clear();
                continue;
            }
            switch (field.DataType()) {
            case FieldType::ftFloat: field.SetAsFloat(pick(3) == 0 ? kNumbers[pick(8)] : (pick(2000) - 1000) / 8.0); break;
            case FieldType::ftInteger: field.SetAsInteger(pick(2) == 0 ? pick(50) - 25 : static_cast<std::int32_t>(rng())); break;
            case FieldType::ftBoolean: field.SetAsBoolean(pick(2) == 0); break;
            default: field.SetAsString(kTexts[pick(12)] + (pick(4) == 0 ? QString::number(pick(100)) : QString())); break;
            }
        }
        table.Post();
    }
}

// Where two files' bytes first differ, with a little of each from there: a failed
// comparison of whole files stays short and readable.
inline std::string firstDifference(const std::string &a, const std::string &b)
{
    const auto at = static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first - a.begin());
    return "first difference at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " +
           std::to_string(b.size()) + ": \"" + a.substr(at, 40) + "\" against \"" + b.substr(at, 40) + "\"";
}

// The random tables the block walks are checked on, of sizes around a block and past a
// batch of blocks, each in its own order and sorted by every column both ways (the
// largest only by a text ascending and by a number descending, to keep the tests quick).
// check hears of the sort column (-1 for the own order) and the direction.
inline void forRandomTablesInEveryOrder(unsigned seed, const std::function<void(MemTable &, int, bool)> &check)
{
    for (const int records : {0, 1, 4097, 40000}) {
        MemTable table;
        fillRandomTable(table, records, seed + static_cast<unsigned>(records));
        for (int f = -1; f < table.FieldCount(); ++f) {
            for (const bool descending : {false, true}) {
                const bool wanted = records < 40000 || f < 0 || (f == 0 && !descending) || (f == 1 && descending);
                if ((f < 0 && descending) || !wanted) continue;
                if (f >= 0) {
                    table.AddIndex("SortIndex", table.Fields(f).FieldName(), descending ? IndexOption::ixDescending : IndexOption::ixNone);
                    table.SetIndexName("SortIndex");
                }
                SCOPED_TRACE(testing::Message() << records << " records, sorted by " << f << (descending ? " descending" : ""));
                check(table, f, descending);
                if (f >= 0) table.DeleteIndex("SortIndex");
            }
        }
    }
}

} // namespace zem::test

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
