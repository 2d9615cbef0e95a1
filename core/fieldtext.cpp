#include "fieldtext.h"

#include "bytescan.h"
#include "field.h"
#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zem {

namespace {

const QString kTrueText = QStringLiteral("true");
const QString kFalseText = QStringLiteral("false");

bool isAscii(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    return bytescan::findNonAscii(p, 0, text.size()) == text.size();
}

bool equalsAsciiIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

} // namespace

QString FieldGetText(const Field &field, RowRef row)
{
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
    QString text = field.stringPrefix(row, limit, &truncated);
    const auto lineEnd = std::find_if(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    if (lineEnd != text.cend()) {
        text.truncate(lineEnd - text.cbegin());
        truncated = true;
    }
    if (truncated) text += QChar(0x2026);
    return text;
}

QString displayPrefix(const Field &field, int limit) { return displayPrefix(field, field.currentRow(), limit); }

bool truthFromText(const QString &text)
{
    const QString lower = text.toLower();
    return !(lower == kFalseText || lower == u"f" || lower == u"0" || lower.isEmpty());
}

double numberFromText(const QString &text) { return parseDecimal(text.trimmed()).value_or(0.0); }

QString exampleText(const QString &text)
{
    constexpr int kLength = 40;
    QString shown = text.left(kLength);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return shown.size() < text.size() ? shown + QChar(0x2026) : shown;
}

QString cutToSize(const QString &text, int size)
{
    if (size <= 0 || text.size() <= size) return text;
    qsizetype n = size;
    if (text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

namespace convert {

std::optional<double> textAsNumber(std::string_view utf8)
{
    // A copy only where the comma is replaced.
    std::string withPoint;
    std::string_view text = utf8;
    if (const auto comma = utf8.find(','); comma != std::string_view::npos) {
        withPoint.assign(utf8);
        withPoint[comma] = '.';
        text = withPoint;
    }
    if (!isAscii(text)) return parseDecimal(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed());
    // ASCII: the blanks typed text may have around a number, as QString::trimmed drops them.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::string_view view(text);
    while (!view.empty() && blank(view.front())) view.remove_prefix(1);
    while (!view.empty() && blank(view.back())) view.remove_suffix(1);
    return parseDecimal(view);
}

double textToNumber(std::string_view utf8) { return textAsNumber(utf8).value_or(0.0); }

bool textToTruth(std::string_view utf8)
{
    // Bytes up to the blank are exactly the characters up to the blank in UTF-8, and no
    // other character lower-cases to one of the false words' ASCII letters.
    while (!utf8.empty() && static_cast<unsigned char>(utf8.front()) <= 32) utf8.remove_prefix(1);
    while (!utf8.empty() && static_cast<unsigned char>(utf8.back()) <= 32) utf8.remove_suffix(1);
    return !(utf8.empty() || equalsAsciiIgnoringCase(utf8, "false") || equalsAsciiIgnoringCase(utf8, "f") || utf8 == "0");
}

bool numberToInteger(double value, std::int32_t &out)
{
    const double rounded = std::nearbyint(value);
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
    switch (field.DataType()) {
    case FieldType::ftBoolean: field.SetAsBoolean(truthFromText(text)); break;
    case FieldType::ftFloat: field.SetAsFloat(numberFromText(text)); break;
    case FieldType::ftWideString: field.SetAsString(text); break;
    default: break; // typed text leaves other kinds as they are
    }
}

} // namespace zem
