/*
 * Reads typed, pasted or imported text as truth values, numbers and inputs for a column kind, and
 * words the refusals. The UTF-8 readers do the work; the QStringView forms turn their text into
 * bytes and hand it to them, so a text reads the same from either side. readCellInput picks a
 * reader by the field type and turns its reading into a value, a null or a refusal. refusalReason
 * gives the short line for lists, and refusalMessage adds what the kind takes.
 */
#include "cellinput.h"

#include "fieldtext.h"
#include "numbertext.h"

#include <array>
#include <string>

namespace zem {

namespace {

// Blank is any code unit up to and including the space (32): controls such as tab and newline, and
// the space itself.
bool isBlank(char16_t c) { return c <= 32; }

// Trims ASCII blanks only; spaces beyond ASCII are left to readNumberText, and readTruthText
// refuses them as Other.
std::string_view trimBlanks(std::string_view text)
{
    // Bytes up to the blank are exactly the characters up to the blank in UTF-8.
    while (!text.empty() && isBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && isBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front().unicode())) text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back().unicode())) text.chop(1);
    return text;
}

// Any trimmed text longer than this cannot be a form, so this bound also keeps the copy into the
// fixed buffers below in range.
constexpr std::size_t kLongestTruthWord = 6; // "falsch"

} // namespace

TruthText readTruthText(std::string_view utf8, bool *spelledOut)
{
    // Cleared first so that every early return leaves it false.
    if (spelledOut) *spelledOut = false;
    const std::string_view trimmed = trimBlanks(utf8);
    if (trimmed.empty()) return TruthText::Blank;
    // For example "  yes  " trims to 3 bytes and goes on, while "enabled" (7 bytes) is Other
    // without a look at its bytes.
    if (trimmed.size() > kLongestTruthWord) return TruthText::Other;
    // Every form is ASCII: a byte beyond it (part of any other character) is no form.
    std::array<char, kLongestTruthWord> lower{};
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        char c = trimmed[i];
        if (static_cast<unsigned char>(c) > 127) return TruthText::Other;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        lower[i] = c;
    }
    const std::string_view word(lower.data(), trimmed.size());
    // whole is false when any blank was trimmed, so " true" reads True but is not spelled out.
    const bool whole = trimmed.size() == utf8.size();
    if (word == "true" || word == "wahr") {
        if (spelledOut) *spelledOut = whole;
        return TruthText::True;
    }
    if (word == "false" || word == "falsch") {
        if (spelledOut) *spelledOut = whole;
        return TruthText::False;
    }
    // The short forms are read but never count as spelled out.
    if (word == "t" || word == "1" || word == "yes" || word == "y") return TruthText::True;
    if (word == "f" || word == "0" || word == "no" || word == "n") return TruthText::False;
    return TruthText::Other;
}

// The byte reader only sees the trimmed copy, which always looks whole to it, so spelledOut is
// checked against the untrimmed text afterwards.
TruthText readTruthText(QStringView text, bool *spelledOut)
{
    const QStringView trimmed = trimBlanks(text);
    // An empty or blank text passes here and becomes an empty view, which the byte reader reads as
    // Blank.
    if (trimmed.size() > static_cast<qsizetype>(kLongestTruthWord)) {
        if (spelledOut) *spelledOut = false;
        return TruthText::Other;
    }
    std::array<char, kLongestTruthWord> bytes{};
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        // A character beyond ASCII becomes a byte beyond it, which no form holds.
        const char16_t c = trimmed[i].unicode();
        bytes[static_cast<std::size_t>(i)] = c > 127 ? '\x80' : static_cast<char>(c);
    }
    const TruthText truth = readTruthText(std::string_view(bytes.data(), static_cast<std::size_t>(trimmed.size())), spelledOut);
    // For example " TRUE": the copy "TRUE" reads True and looks whole, so spelledOut is cleared
    // here.
    if (spelledOut && trimmed.size() != text.size()) *spelledOut = false;
    return truth;
}

// Trims ASCII blanks first; only text holding a byte beyond ASCII is widened and trimmed again by
// QString::trimmed, which also removes Unicode spaces.
NumberReading readNumberText(std::string_view utf8)
{
    std::string_view text = trimBlanks(utf8);
    if (text.empty()) return {NumberReading::Blank, 0};
    // copy holds any rewritten text, and text then views it, so copy must outlive the parse.
    std::string copy;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 127) {
            // Spaces beyond ASCII (a no-break space, say) may stand around a number too.
            const QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
            if (wide.isEmpty()) return {NumberReading::Blank, 0};
            copy = wide.toUtf8().toStdString();
            text = copy;
            break;
        }
    }
    // Only the first comma is a decimal point; a second one leaves no number.
    if (const auto comma = text.find(','); comma != std::string_view::npos) {
        // copy is only non-empty after the wide path, where text already views it, so the comma's
        // position indexes copy either way. For example "3,5" becomes "3.5" and reads as 3.5.
        if (copy.empty()) copy.assign(text);
        copy[comma] = '.';
        text = copy;
    }
    if (const auto value = parseDecimal(text)) return {NumberReading::Number, *value};
    return {NumberReading::Other, 0};
}

// Converted to UTF-8 so typed text goes through the same reader as stored bytes.
NumberReading readNumberText(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return readNumberText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// input starts Refused, so the unknown kind and any unreadable text leave the cell as it was.
CellInput readCellInput(FieldType kind, QStringView text)
{
    CellInput input;
    switch (kind) {
    case FieldType::ftUnknown: break;
    case FieldType::ftWideString: input.outcome = CellInput::Value; break;
    case FieldType::ftBoolean:
        switch (readTruthText(text)) {
        // Aggregate initialisation also zeroes number and integer.
        case TruthText::True: input = {CellInput::Value, 0, 0, true}; break;
        case TruthText::False: input = {CellInput::Value, 0, 0, false}; break;
        case TruthText::Blank: input.outcome = CellInput::Null; break;
        case TruthText::Other: break;
        }
        break;
    case FieldType::ftFloat:
    case FieldType::ftInteger: {
        const NumberReading number = readNumberText(text);
        if (number.kind == NumberReading::Blank) {
            input.outcome = CellInput::Null;
        } else if (number.kind == NumberReading::Number) {
            // number is set even when the integer check below refuses; only outcome decides.
            input.number = number.value;
            if (kind == FieldType::ftFloat) {
                input.outcome = CellInput::Value;
            } else if (std::int32_t whole = 0; convert::numberToInteger(number.value, whole) && whole == number.value) {
                // A whole number only: rounding a typed fraction would change it unasked.
                input.outcome = CellInput::Value;
                input.integer = whole;
            }
        }
        break;
    }
    }
    return input;
}

// The text is quoted as exampleText renders it; booleans and whole numbers are named, and every
// other kind falls to "not a number".
QString refusalReason(FieldType kind, const QString &text)
{
    const QString quoted = QStringLiteral("\"%1\"").arg(exampleText(text));
    switch (kind) {
    case FieldType::ftBoolean: return quoted + QStringLiteral(" is not a truth value");
    case FieldType::ftInteger: return quoted + QStringLiteral(" is not a whole number");
    default: return quoted + QStringLiteral(" is not a number");
    }
}

// The default case covers float columns, whose message names both decimal marks readNumberText
// accepts.
QString refusalMessage(FieldType kind, const QString &text)
{
    switch (kind) {
    case FieldType::ftBoolean:
        return refusalReason(kind, text) +
               QStringLiteral(": a truth value is true or false (also yes or no, y or n, t or f, 1 or 0, wahr or falsch); "
                              "leave the cell empty for no value.");
    case FieldType::ftInteger:
        return refusalReason(kind, text) +
               QStringLiteral(": a whole number looks like 42 or -7, from -2147483648 to 2147483647; leave the cell empty "
                              "for no value.");
    default: return refusalReason(kind, text) + QStringLiteral(": a number looks like 3.5 or 3,5; leave the cell empty for no value.");
    }
}

// A size of 0 or below means no limit; sizes are UTF-16 units, so a character outside the Basic
// Multilingual Plane counts as two.
bool exceedsSize(QStringView text, int size) { return size > 0 && text.size() > size; }

} // namespace zem
