/*
 * Rebuilds a table under a new column list. The dialog rows become field definitions, which refuse
 * a bad list before either table is touched. Each row is matched to a source column by its exact
 * old name, and each target column is filled from the source's full record order, with values
 * converted or texts cut into a new text pool. The target is defined and loaded only after every
 * column is built, so a progress callback that throws stops the rebuild before the target changes.
 * The source then keeps its records but loses its field and index definitions.
 */
#include "restructure.h"

#include "fieldtext.h"
#include "memtable.h"
#include "tabledefinition.h"
#include "textpool.h"
#include "utf8.h"
#include "valueconversion.h"

#include <algorithm>
#include <bit>

namespace zem {

namespace {

// Appends text to the pool cut to size UTF-16 code units (0: no limit), as the table cuts
// what is stored into a text column; the bytes are copied unchanged where they fit.
std::uint64_t appendCut(TextPool &pool, std::string_view utf8, int size)
{
    // A UTF-16 code unit takes at least one byte, so a text of no more bytes always fits.
    if (size <= 0 || utf8.size() <= static_cast<std::size_t>(size) || utf8::utf16Length(utf8) <= static_cast<std::size_t>(size))
        return pool.store(utf8);
    // Only texts longer than size in UTF-16 get here. For example, size 3 and "abcdef" gives 6
    // bytes and 6 code units, both over 3, so the text is cut through a QString. The fast test on
    // bytes avoids counting code units for short texts.
    return pool.store(cutToSize(utf8::toQString(utf8), size));
}

// Fills one target column from one source column, record by record in the given order.
void convertColumn(const Field &from, const TextPool &sourcePool, const std::vector<std::uint32_t> &order,
                   const FieldDef &to, TextPool &pool, ColumnData &column)
{
    const FieldType kind = from.DataType();
    for (std::size_t row = 0; row < order.size(); ++row) {
        const std::uint32_t slot = order[row];
        // Null source cells are skipped, so their cell stays at the prefilled 0 and their null
        // flag stays 1.
        if (from.isNullAt(slot)) continue;
        std::uint64_t &cell = column.cells[row];
        // Into a text column every non-null value becomes text, numbers by their text form, and
        // the cell is never null.
        if (to.DataType == FieldType::ftWideString) {
            if (kind == FieldType::ftWideString) cell = appendCut(pool, sourcePool.view(from.textCellAt(slot)), to.Size);
            else if (kind == FieldType::ftBoolean) cell = appendCut(pool, convert::truthToText(from.booleanAt(slot)), to.Size);
            else if (kind == FieldType::ftInteger) cell = appendCut(pool, convert::integerToText(from.integerAt(slot)), to.Size);
            else cell = appendCut(pool, convert::numberToText(from.floatAt(slot)), to.Size);
            column.nulls[row] = 0;
            continue;
        }
        // Texts are read as typed input and every other kind goes by its numeric value. A null
        // result, such as a blank text or a number beyond Integer, stores 0 with the null flag
        // set.
        const ConvertedValue value = kind == FieldType::ftWideString
                                         ? convertText(sourcePool.view(from.textCellAt(slot)), to.DataType)
                                         : convertNumber(numberAt(from, slot), kind, to.DataType);
        column.nulls[row] = value.null ? 1 : 0;
        cell = value.null ? 0 : value.cell;
    }
}

} // namespace

std::vector<const Field *> RestructureSources(const MemTable &source, const std::vector<RestructureRow> &rows)
{
    // Feeds are indexed by row, and a row whose old name matches no source column keeps nullptr.
    std::vector<const Field *> feeds(rows.size(), nullptr);
    for (int s = 0; s < source.FieldCount(); ++s) {
        const Field &field = source.Fields(s);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The comparison is exact and case-sensitive. The break gives a source column to the
            // first row naming it only, so later rows with the same old name start null.
            if (rows[r].oldName == field.FieldName()) {
                feeds[r] = &field;
                break;
            }
        }
    }
    return feeds;
}

void RestructureTable(MemTable &source, const std::vector<RestructureRow> &rows, MemTable &target,
                      const std::function<void(long long, long long)> &progress)
{
    std::vector<FieldRow> fieldRows;
    fieldRows.reserve(rows.size());
    for (const RestructureRow &row : rows) fieldRows.push_back({row.newName, row.kind, row.size});
    // This throws for an empty or repeated new name or a bad size, before anything is posted or
    // read.
    const std::vector<FieldDef> defs = fieldDefsFromRows(fieldRows);

    // A pending edit is posted first, so the rebuild reads the values as last entered.
    source.CheckBrowseMode();
    const std::vector<const Field *> feeds = RestructureSources(source, rows);
    const bool anySurvives = std::any_of(feeds.begin(), feeds.end(), [](const Field *f) { return f != nullptr; });
    std::vector<std::uint32_t> order;
    // With no surviving column, order stays empty, so every column is built with zero records.
    if (anySurvives) {
        order = source.recordOrder(); // every record: a filter only hides some from view
    }

    TextPool pool;
    std::vector<ColumnData> columns(defs.size());
    // Progress counts columns, not records.
    const auto total = static_cast<long long>(defs.size());
    for (std::size_t c = 0; c < defs.size(); ++c) {
        if (progress) progress(static_cast<long long>(c), total);
        // Each cell starts at 0 and null, so a column without a feed ends up all null.
        columns[c].cells.assign(order.size(), 0);
        columns[c].nulls.assign(order.size(), 1);
        if (feeds[c]) convertColumn(*feeds[c], source.pool(), order, defs[c], pool, columns[c]);
        columns[c].pack(defs[c].DataType == FieldType::ftBoolean);
    }

    // The last call reports done equal to total, after the final column is built.
    if (progress) progress(total, total);
    // The target is touched only from here on, after every conversion has succeeded.
    defineTable(target, defs);
    // The pool's bytes move into the target, and the local pool is not used again.
    target.LoadColumns(std::move(pool.bytes()), std::move(columns), static_cast<std::uint32_t>(order.size()));
    // The source's records stay in memory while its field and index definitions are cleared.
    source.FieldDefs().Clear();
    source.ClearIndexDefs();
}

} // namespace zem
