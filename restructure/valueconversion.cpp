/*
 * Converts one cell value for the rebuild into a packed cell of the target kind, together with
 * what changed on the way. Texts are read as typed input. Truth values and whole numbers reach
 * convertNumber as doubles through numberAt, and both paths share one range-checked rounding for
 * whole-number targets. RestructureTable and CountRestructureLosses both call these functions, so
 * what is stored and what is reported come from the same decisions.
 */
#include "valueconversion.h"

#include "cellinput.h"
#include "field.h"
#include "fieldtext.h"
#include "numbertext.h"

#include <algorithm>
#include <bit>
#include <string>

namespace zem {

namespace {

// Up to 15 significant digits every decimal text comes back from a double as written;
// beyond, the number text the table shows and saves may hold other digits.
bool keepsItsDigits(std::string_view text, double value)
{
    // A text with at most 15 digits always comes back unchanged, so "0.1" passes without
    // formatting. Longer texts are formatted and parsed again to compare.
    if (std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) <= 15) return true;
    return parseDecimal(formatNumber(value)) == value;
}

ConvertedValue whole(double value)
{
    ConvertedValue out;
    std::int32_t integer = 0;
    // A value that numberToInteger refuses becomes null rather than being clamped.
    if (!convert::numberToInteger(value, integer)) {
        out.null = true;
        out.change = ConvertedValue::BeyondRangeBecomesNull;
        return out;
    }
    // A negative value keeps its 32-bit pattern, so -1 is stored as 0xFFFFFFFF with the upper bits
    // zero.
    out.cell = static_cast<std::uint32_t>(integer);
    // For example, 3.0 gives no change, while 2.5 converts to a different value and is flagged
    // RoundedToWhole.
    if (integer != value) out.change = ConvertedValue::RoundedToWhole;
    return out;
}

} // namespace

ConvertedValue convertText(std::string_view utf8, FieldType to)
{
    ConvertedValue out;
    if (to == FieldType::ftBoolean) {
        switch (readTruthText(utf8)) {
        case TruthText::True: out.cell = 1; break;
        case TruthText::False: out.cell = 0; break;
        case TruthText::Blank: out.null = true; out.change = ConvertedValue::BlankBecomesNull; break;
        case TruthText::Other: out.cell = 1; out.change = ConvertedValue::NoTruthBecomesTrue; break;
        }
        return out;
    }
    const NumberReading number = readNumberText(utf8);
    if (number.kind == NumberReading::Blank) {
        out.null = true;
        out.change = ConvertedValue::BlankBecomesNull;
        return out;
    }
    if (number.kind == NumberReading::Other) {
        // The cell stays 0 and not null, which is +0.0 for a float target and 0 for an Integer
        // target.
        out.change = ConvertedValue::NoNumberBecomesZero; // 0 in either kind
        return out;
    }
    if (to == FieldType::ftInteger) return whole(number.value);
    out.cell = std::bit_cast<std::uint64_t>(number.value);
    if (!keepsItsDigits(utf8, number.value)) out.change = ConvertedValue::DigitsRounded;
    return out;
}

ConvertedValue convertNumber(double value, FieldType from, FieldType to)
{
    ConvertedValue out;
    switch (to) {
    case FieldType::ftBoolean:
        out.cell = value != 0 ? 1 : 0;
        // Values from a truth column, and 0 or 1 of any kind, are never flagged. A value such as
        // 2.5 becomes true and is flagged BecomesTruth.
        if (from != FieldType::ftBoolean && value != 0 && value != 1) out.change = ConvertedValue::BecomesTruth;
        return out;
    case FieldType::ftInteger: return whole(value);
    default: out.cell = std::bit_cast<std::uint64_t>(value); return out;
    }
}

double numberAt(const Field &field, std::uint32_t slot)
{
    switch (field.DataType()) {
    case FieldType::ftBoolean: return field.booleanAt(slot) ? 1.0 : 0.0;
    case FieldType::ftInteger: return field.integerAt(slot);
    default: return field.floatAt(slot);
    }
}

} // namespace zem
