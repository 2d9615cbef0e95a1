/*
 * Turns field values into text for display, and typed text back into values. FieldGetText writes
 * truth values as true/false, unlike the field's own strings. displayPrefix gives the first line
 * of a cell's start and marks any cut with an ellipsis. cutToSize limits text without splitting a
 * surrogate pair. storeTypedText passes text columns straight to SetAsString and sends every other
 * kind through readCellInput, so refused input throws and null input clears the field.
 */
#include "fieldtext.h"

#include "cellinput.h"
#include "field.h"
#include "numbertext.h"
#include "zemerror.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zem {

namespace {

const QString kTrueText = QStringLiteral("true");
const QString kFalseText = QStringLiteral("false");

} // namespace

QString FieldGetText(const Field &field, RowRef row)
{
    // A null shows as empty text, the same as an empty string.
    if (field.isNull(row)) return {};
    const CellBuffer value = field.value(row);
    switch (field.DataType()) {
    case FieldType::ftBoolean: return value.truth ? kTrueText : kFalseText;
    case FieldType::ftFloat: return formatNumberText(value.number);
    case FieldType::ftInteger: return QString::number(value.integer);
    default: return value.text;
    }
}

QString displayText(const Field &field) { return FieldGetText(field, field.currentRow()); }

QString displayPrefix(const Field &field, RowRef row, int limit)
{
    bool truncated = false;
    // stringPrefix limits the length first; the cut at the first line break follows.
    QString text = field.stringPrefix(row, limit, &truncated);
    const auto lineEnd = std::find_if(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    if (lineEnd != text.cend()) {
        text.truncate(lineEnd - text.cbegin());
        truncated = true;
    }
    // One ellipsis marks either cut: "ab\ncd" with limit 10 shows "ab…".
    if (truncated) text += QChar(0x2026);
    return text;
}

QString displayPrefix(const Field &field, int limit) { return displayPrefix(field, field.currentRow(), limit); }

QString exampleText(const QString &text)
{
    constexpr int kLength = 40;
    QString shown = text.left(kLength);
    // Only \r\n pairs become spaces; a lone \n or \r is kept.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return shown.size() < text.size() ? shown + QChar(0x2026) : shown;
}

QString cutToSize(const QString &text, int size)
{
    // A size of 0 or less means no limit.
    if (size <= 0 || text.size() <= size) return text;
    qsizetype n = size;
    // If the last kept unit starts a surrogate pair, it is dropped as well: "ab" plus one pair,
    // cut to 3, gives "ab".
    if (text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

namespace convert {

bool numberToInteger(double value, std::int32_t &out)
{
    const double rounded = std::nearbyint(value);
    // The negated test also rejects NaN.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return false;
    out = static_cast<std::int32_t>(rounded);
    return true;
}

std::string numberToText(double value) { return formatNumber(value); }

std::string_view truthToText(bool value) { return value ? "true" : "false"; }

std::string integerToText(std::int32_t value) { return std::to_string(value); }

} // namespace convert

void FieldSetText(Field &field, const QString &text) { storeTypedText(field, text); }

void storeTypedText(Field &field, const QString &text)
{
    const FieldType kind = field.DataType();
    if (kind == FieldType::ftWideString) {
        field.SetAsString(text);
        return;
    }
    const CellInput input = readCellInput(kind, text);
    if (input.outcome == CellInput::Refused) throw ZemError(refusalMessage(kind, text));
    if (input.outcome == CellInput::Null) field.Clear();
    else if (kind == FieldType::ftBoolean) field.SetAsBoolean(input.truth);
    else if (kind == FieldType::ftInteger) field.SetAsInteger(input.integer);
    else field.SetAsFloat(input.number);
}

} // namespace zem
