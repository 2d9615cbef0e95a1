#pragma once

#include "memtable.h"
#include "tabledefinition.h"
#include "zemerror.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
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

} // namespace zem::test

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
