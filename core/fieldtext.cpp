#include "fieldtext.h"

#include "field.h"
#include "numbertext.h"

#include <algorithm>

namespace zem {

namespace {

const QString kTrueText = QStringLiteral("true");
const QString kFalseText = QStringLiteral("false");

// Characters with codes up to the blank are dropped from both ends.
QString trimControls(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 32) ++start;
    while (end > start && text.at(end - 1).unicode() <= 32) --end;
    return text.mid(start, end - start);
}

} // namespace

QString displayText(const Field &field)
{
    if (field.IsNull()) return {};
    switch (field.DataType()) {
    case FieldType::ftBoolean: return field.AsBoolean() ? kTrueText : kFalseText;
    case FieldType::ftFloat: return formatNumberText(field.AsFloat());
    default: return field.AsString();
    }
}

QString displayPrefix(const Field &field, int limit)
{
    bool truncated = false;
    QString text = field.AsStringPrefix(limit, &truncated);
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

bool truthFromText(const QString &text)
{
    const QString lower = text.toLower();
    return !(lower == kFalseText || lower == u"f" || lower == u"0" || lower.isEmpty());
}

double numberFromText(const QString &text) { return parseDecimal(text.trimmed()).value_or(0.0); }

void storeTypedText(Field &field, const QString &text)
{
    switch (field.DataType()) {
    case FieldType::ftBoolean: field.SetAsBoolean(truthFromText(text)); break;
    case FieldType::ftFloat: field.SetAsFloat(numberFromText(text)); break;
    case FieldType::ftWideString: field.SetAsString(text); break;
    default: break; // typed text leaves other kinds as they are
    }
}

void convertValue(const Field &source, Field &target)
{
    const FieldType from = source.DataType();
    switch (target.DataType()) {
    case FieldType::ftWideString: target.SetAsString(displayText(source)); break;
    case FieldType::ftFloat:
        if (from == FieldType::ftWideString) {
            QString text = source.AsString();
            if (const qsizetype comma = text.indexOf(u','); comma >= 0) text[comma] = u'.';
            target.SetAsFloat(numberFromText(text));
        } else {
            target.SetAsFloat(source.AsFloat());
        }
        break;
    case FieldType::ftBoolean:
        if (from == FieldType::ftWideString) target.SetAsBoolean(truthFromText(trimControls(source.AsString())));
        else target.SetAsBoolean(source.AsBoolean());
        break;
    default: break; // the rebuild makes no whole-number columns
    }
}

} // namespace zem
