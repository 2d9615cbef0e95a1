#include "restructure.h"

#include "fieldtext.h"
#include "memtable.h"
#include "tabledefinition.h"
#include "textpool.h"
#include "utf8.h"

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
        return pool.append(utf8).pack();
    return pool.append(cutToSize(utf8::toQString(utf8), size)).pack();
}

// Fills one target column from one source column, record by record in the given order.
void convertColumn(const Field &from, const TextPool &sourcePool, const std::vector<std::uint32_t> &order,
                   const FieldDef &to, TextPool &pool, ColumnData &column)
{
    const FieldType kind = from.DataType();
    for (std::size_t row = 0; row < order.size(); ++row) {
        const std::uint32_t slot = order[row];
        if (from.isNullAt(slot)) continue;
        std::uint64_t &cell = column.cells[row];
        bool stored = true;
        if (kind == FieldType::ftWideString) {
            const std::string_view text = sourcePool.view(TextRef::unpack(from.rawAt(slot)));
            switch (to.DataType) {
            case FieldType::ftFloat: cell = std::bit_cast<std::uint64_t>(convert::textToNumber(text)); break;
            case FieldType::ftBoolean: cell = convert::textToTruth(text) ? 1 : 0; break;
            case FieldType::ftInteger: {
                std::int32_t value = 0;
                stored = convert::numberToInteger(convert::textToNumber(text), value);
                cell = static_cast<std::uint32_t>(value);
                break;
            }
            default: cell = appendCut(pool, text, to.Size); break;
            }
        } else {
            const bool truth = kind == FieldType::ftBoolean && from.booleanAt(slot);
            const double number = kind == FieldType::ftBoolean ? (truth ? 1.0 : 0.0)
                                : kind == FieldType::ftInteger ? from.integerAt(slot) : from.floatAt(slot);
            switch (to.DataType) {
            case FieldType::ftFloat: cell = std::bit_cast<std::uint64_t>(number); break;
            case FieldType::ftBoolean: cell = (kind == FieldType::ftBoolean ? truth : number != 0) ? 1 : 0; break;
            case FieldType::ftInteger: {
                std::int32_t value = 0;
                stored = convert::numberToInteger(number, value);
                cell = static_cast<std::uint32_t>(value);
                break;
            }
            default:
                if (kind == FieldType::ftBoolean) cell = appendCut(pool, convert::truthToText(truth), to.Size);
                else if (kind == FieldType::ftInteger) cell = appendCut(pool, convert::integerToText(from.integerAt(slot)), to.Size);
                else cell = appendCut(pool, convert::numberToText(number), to.Size);
                break;
            }
        }
        column.nulls[row] = stored ? 0 : 1;
        if (!stored) cell = 0;
    }
}

} // namespace

std::vector<const Field *> RestructureSources(const MemTable &source, const std::vector<RestructureRow> &rows)
{
    std::vector<const Field *> feeds(rows.size(), nullptr);
    for (int s = 0; s < source.FieldCount(); ++s) {
        const Field &field = source.Fields(s);
        for (std::size_t r = 0; r < rows.size(); ++r) {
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
    const std::vector<FieldDef> defs = fieldDefsFromRows(fieldRows);

    source.CheckBrowseMode();
    const std::vector<const Field *> feeds = RestructureSources(source, rows);
    const bool anySurvives = std::any_of(feeds.begin(), feeds.end(), [](const Field *f) { return f != nullptr; });
    std::vector<std::uint32_t> order;
    if (anySurvives) {
        order.resize(static_cast<std::size_t>(source.RecordCount()));
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = source.slotAt(static_cast<int>(i));
    }

    TextPool pool;
    std::vector<ColumnData> columns(defs.size());
    const auto total = static_cast<long long>(defs.size());
    for (std::size_t c = 0; c < defs.size(); ++c) {
        if (progress) progress(static_cast<long long>(c), total);
        columns[c].cells.assign(order.size(), 0);
        columns[c].nulls.assign(order.size(), 1);
        if (feeds[c]) convertColumn(*feeds[c], source.pool(), order, defs[c], pool, columns[c]);
    }

    if (progress) progress(total, total);
    defineTable(target, defs);
    target.LoadColumns(std::move(pool.bytes()), std::move(columns), static_cast<std::uint32_t>(order.size()));
    source.FieldDefs().Clear();
    source.ClearIndexDefs();
}

} // namespace zem
