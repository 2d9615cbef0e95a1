#pragma once

#include "memtable.h"

#include <QString>

#include <vector>

namespace zem {

// One row of a column list as a dialog holds it: the texts of the name, kind and size cells.
struct FieldRow
{
    QString name;
    QString kind;
    QString size;
};

// Field definitions from rows, checked before any table is touched: a kind named exactly
// "String" takes its size cell as a whole number of 0 or more; "Number", "Boolean" and
// (where allowed) "Integer" take no size; any other kind text gives a text field without
// a length limit (size 0). Throws ZemError naming the row for an empty name, a name
// repeated ignoring case, or a bad size.
std::vector<FieldDef> fieldDefsFromRows(const std::vector<FieldRow> &rows, bool allowInteger = true);

// Closes the table, drops its fields, indexes and records and creates it anew, empty and
// open, with the given fields.
void defineTable(MemTable &table, const std::vector<FieldDef> &defs);

} // namespace zem
