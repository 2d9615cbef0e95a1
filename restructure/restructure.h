#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace zem {

class MemTable;

// One row of a restructure's column list, as the dialog's grid holds it.
struct RestructureRow
{
    QString oldName; // the source column that feeds this one; empty (or unknown) for a new column
    QString newName;
    QString kind;    // "String", "Number", "Boolean", "Integer"; other text: text without limit
    QString size;    // for "String": the maximum length as decimal digits
};

// Rebuilds source's records into target under the column list: one target column per
// row in row order; a column takes the values of the source column its old name names
// exactly (the first row naming it; the others start null), converted to its kind; the
// records come in source's current order; with no source column named, target has no
// records. Nulls stay null. A pending edit of source is posted first. Afterwards target is
// open without an index, and source keeps its records but loses its field and index
// definitions. Throws ZemError (naming the row) for an empty new name, two new names equal
// ignoring case, or a bad size, before either table is touched. progress hears of each
// column built and may throw to end the rebuild, which then leaves both tables alone.
void RestructureTable(MemTable &source, const std::vector<RestructureRow> &rows, MemTable &target,
                      const std::function<void(long long done, long long total)> &progress = {});

class Field;
// For each row, the source column whose values it takes: the one its old name names
// exactly, for the first row that names it; nullptr for the others.
std::vector<const Field *> RestructureSources(const MemTable &source, const std::vector<RestructureRow> &rows);

} // namespace zem
