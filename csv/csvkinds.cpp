/*
 * Decides for each read CSV column whether every non-empty field is a number that formats back to
 * the same text, or a spelled-out truth text, and rewrites those columns' cells in place as values
 * with null flags. applyCsvKinds stores the kinds first, converts the cells while the pool still
 * holds their texts, and only then compacts the pool down to the texts of the columns left as
 * strings. detectedKindsText names the converted columns.
 */
#include "csvkinds.h"

#include "cellinput.h"
#include "csvreader.h"
#include "numbertext.h"
#include "textpool.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

namespace zem {

namespace {

// Drops the texts of the columns that became numbers or truth values from the pool, in
// place: the read laid the texts down record by record, so each remaining one moves only
// towards the start. Left as it is should the order be another.
void dropConvertedTexts(CsvTable &csv)
{
    // A column past the end of kinds counts as text, so a shorter kinds vector never drops a text
    // that is still referenced.
    std::vector<ColumnData *> texts;
    for (std::size_t c = 0; c < csv.columns.size(); ++c)
        if (c >= csv.kinds.size() || csv.kinds[c] == FieldType::ftWideString) texts.push_back(&csv.columns[c]);
    // The first pass only checks that, row by row and then column by column, each referenced text
    // starts at or after the end of the one before; any overlap or reversal returns with the pool
    // untouched.
    std::uint64_t last = 0;
    for (std::size_t row = 0; row < csv.rows; ++row) {
        for (const ColumnData *column : texts) {
            if (row >= column->cells.size()) continue;
            const std::uint64_t cell = column->cells[row];
            if (!textcell::isReference(cell)) continue;
            const std::string_view extent = textcell::extent(csv.pool.constData(), cell);
            const auto start = static_cast<std::uint64_t>(extent.data() - csv.pool.constData());
            if (start < last) return;
            last = start + extent.size();
        }
    }
    char *pool = csv.pool.data();
    std::uint64_t kept = 0;
    for (std::size_t row = 0; row < csv.rows; ++row) {
        for (ColumnData *column : texts) {
            if (row >= column->cells.size()) continue;
            const std::uint64_t cell = column->cells[row];
            if (!textcell::isReference(cell)) continue;
            const std::string_view extent = textcell::extent(pool, cell);
            // kept never exceeds the text's start, so each copy moves towards the start, and
            // memmove allows source and destination to overlap.
            std::memmove(pool + kept, extent.data(), extent.size());
            column->cells[row] = textcell::movedTo(cell, kept);
            kept += extent.size();
        }
    }
    csv.pool.resize(static_cast<qsizetype>(kept));
    // The resize alone would keep the old allocation; squeeze gives back the freed capacity.
    csv.pool.squeeze();
}

// Read as a typed truth cell reads it, so every place takes a truth text one way.
bool truthValue(std::string_view text) { return readTruthText(text) == TruthText::True; }

FieldType columnKind(const CsvTable &csv, const ColumnData &column)
{
    bool number = true;
    bool truth = true;
    bool any = false;
    // The scan stops early once neither kind can still hold.
    for (std::size_t row = 0; row < column.cells.size() && (number || truth); ++row) {
        const std::string_view text = csvText(csv, column, row);
        if (text.empty()) continue;
        any = true;
        number = number && csvNumberKeepsText(text);
        truth = truth && csvTruthText(text);
    }
    if (!any) return FieldType::ftWideString;
    // Number is tested first, so a column passing both tests becomes Number.
    return number ? FieldType::ftFloat : truth ? FieldType::ftBoolean : FieldType::ftWideString;
}

} // namespace

bool csvNumberKeepsText(std::string_view text)
{
    const auto value = parseDecimal(text);
    // Example: "1.50" parses to 1.5 but formats as "1.5", so it does not keep its text; "1.5"
    // does.
    return value && formatNumber(*value) == text;
}

bool csvTruthText(std::string_view text)
{
    // Only the forms the program writes itself: "yes" or "1" would turn a column of codes
    // into truth values.
    bool spelledOut = false;
    // The text must read as true or false and also be spelled out; "1" reads as a truth value but
    // is not spelled out.
    return readTruthText(text, &spelledOut) != TruthText::Other && spelledOut;
}

std::vector<FieldType> detectCsvKinds(const CsvTable &csv)
{
    std::vector<FieldType> kinds;
    kinds.reserve(csv.columns.size());
    for (const ColumnData &column : csv.columns) kinds.push_back(columnKind(csv, column));
    return kinds;
}

void applyCsvKinds(CsvTable &csv, const std::vector<FieldType> &kinds)
{
    // The kinds are stored before the pool is compacted, since dropConvertedTexts picks its text
    // columns from csv.kinds.
    csv.kinds = kinds;
    for (std::size_t c = 0; c < csv.columns.size() && c < kinds.size(); ++c) {
        if (kinds[c] == FieldType::ftWideString) continue;
        ColumnData &column = csv.columns[c];
        for (std::size_t row = 0; row < column.cells.size(); ++row) {
            const std::string_view text = csvText(csv, column, row);
            // csvText needs the pool whole here; texts are dropped only after every column is
            // converted.
            column.nulls[row] = text.empty() ? 1 : 0;
            if (text.empty()) column.cells[row] = 0;
            else if (kinds[c] == FieldType::ftFloat) column.cells[row] = std::bit_cast<std::uint64_t>(parseDecimal(text).value_or(0));
            else column.cells[row] = truthValue(text) ? 1 : 0;
        }
        column.pack(kinds[c] == FieldType::ftBoolean);
    }
    // Compaction runs only when some column was converted; otherwise every text in the pool is
    // still referenced.
    if (std::any_of(kinds.begin(), kinds.end(), [](FieldType kind) { return kind != FieldType::ftWideString; })) dropConvertedTexts(csv);
}

QString detectedKindsText(const CsvTable &csv)
{
    QStringList parts;
    for (std::size_t c = 0; c < csv.kinds.size(); ++c) {
        if (csv.kinds[c] == FieldType::ftWideString) continue;
        parts << csvColumnName(csv, c) + QStringLiteral(": ") + kindText(csv.kinds[c]);
    }
    // Example: with one Number column "Price" and one Boolean column "Paid", this gives "Price:
    // Number, Paid: Boolean".
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

} // namespace zem
