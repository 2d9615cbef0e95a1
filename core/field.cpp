/*
 * Reads and writes one column's values and converts between its kinds. Reads go either to the edit
 * buffer or to a stored slot, as the RowRef says. The As... getters convert a value of another
 * kind, and a SetAs... setter for the wrong kind passes the value on as text to SetAsString. Every
 * write ends in writableBuffer, which refuses unless the table is in edit or insert state and
 * marks the table modified. MemTable moves values between the buffer and the stored column with
 * loadBuffer and storeBuffer, which also hand text to the table's pool and release it.
 */
#include "field.h"

#include "fieldtext.h"

#include "memtable.h"
#include "numbertext.h"
#include "textpool.h"
#include "utf8.h"
#include "zemerror.h"

#include <bit>
#include <cmath>

namespace zem {

namespace {

// The truth texts that string reads produce and that parseTruthText accepts as prefixes.
const QString kTrue = QStringLiteral("Wahr");
const QString kFalse = QStringLiteral("Falsch");

// Surrounding whitespace is dropped; text that is not a whole number, or lies outside the int
// range, throws.
std::int32_t parseInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw ZemError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double parseFloat(const QString &text)
{
    // A value parseDecimal cannot read becomes a ZemError naming the untrimmed text.
    const auto value = parseDecimal(text.trimmed());
    if (!value) throw ZemError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *value;
}

} // namespace

Field::Field(MemTable *table, QString name, FieldType type, int size)
    : table_(table), name_(std::move(name)), type_(type), size_(type == FieldType::ftWideString ? size : 0)
{
    // A truth column stores one bit per cell from the start.
    data_.packed = type == FieldType::ftBoolean;
}

QString Field::truthText(bool value) { return value ? kTrue : kFalse; }

std::optional<bool> Field::parseTruthText(const QString &text)
{
    // Empty text means null. Any case-insensitive prefix matches: "f" or "FAL" gives false, "w"
    // gives true.
    if (text.isEmpty()) return std::nullopt;
    if (kFalse.startsWith(text, Qt::CaseInsensitive)) return false;
    if (kTrue.startsWith(text, Qt::CaseInsensitive)) return true;
    throw ZemError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

RowRef Field::currentRow() const { return table_->currentRow(); }

CellBuffer &Field::writableBuffer()
{
    const auto state = table_->State();
    if (state != DataSetState::dsEdit && state != DataSetState::dsInsert)
        throw ZemError(QStringLiteral("The table is not in edit or insert mode"));
    // The table is marked modified before the value changes, even if the new value equals the old
    // one.
    table_->markModified();
    return buffer_;
}

bool Field::IsNull() const { return isNull(currentRow()); }

void Field::Clear()
{
    CellBuffer &b = writableBuffer();
    // Resets every part of the buffer, so no old text or number lingers behind the null.
    b = CellBuffer{};
    table_->bufferChanged();
}

QString Field::bufferText(const CellBuffer &b) const
{
    if (b.null) return {};
    switch (type_) {
    case FieldType::ftFloat: return formatNumberText(b.number);
    case FieldType::ftInteger: return QString::number(b.integer);
    case FieldType::ftBoolean: return truthText(b.truth);
    default: return b.text;
    }
}

QString Field::stringAt(std::uint32_t slot) const
{
    if (isNullAt(slot)) return {};
    switch (type_) {
    case FieldType::ftFloat: return formatNumberText(floatAt(slot));
    case FieldType::ftInteger: return QString::number(integerAt(slot));
    case FieldType::ftBoolean: return truthText(booleanAt(slot));
    default: return table_->pool().text(data_.cells[slot]);
    }
}

QString Field::stringPrefix(RowRef row, int maxUnits, bool *truncated) const
{
    QString text;
    bool bytesCut = false;
    // The edit buffer and non-text kinds are converted whole; only a stored text is cut in its
    // bytes before conversion.
    if (row.buffer || type_ != FieldType::ftWideString) {
        text = string(row);
    } else {
        if (isNullAt(row.slot)) return {};
        std::string_view bytes = table_->pool().view(data_.cells[row.slot]);
        // A code unit takes at most three bytes (a pair, four for two units): more bytes
        // than that cannot be needed. Step back to the start of a character.
        const auto limit = static_cast<std::size_t>(maxUnits) * 3 + 4;
        if (bytes.size() > limit) {
            std::size_t end = limit;
            while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
            bytes = bytes.substr(0, end);
            bytesCut = true;
        }
        text = utf8::toQString(bytes);
    }
    *truncated = bytesCut || text.size() > maxUnits;
    // For maxUnits 100, at most 304 bytes are converted, and the result is then cut to 100 units
    // without splitting a surrogate pair.
    return cutToSize(text, maxUnits);
}

QString Field::AsString() const { return string(currentRow()); }

double Field::AsFloat() const
{
    // A null reads as 0, whatever the kind.
    if (IsNull()) return 0;
    switch (type_) {
    case FieldType::ftFloat: return value(currentRow()).number;
    case FieldType::ftInteger: return AsInteger();
    case FieldType::ftBoolean: return AsBoolean() ? 1 : 0;
    // A text column is parsed as a decimal and throws on text that is not a number.
    default: return parseFloat(AsString());
    }
}

std::int32_t Field::AsInteger() const
{
    if (IsNull()) return 0;
    switch (type_) {
    case FieldType::ftInteger: return value(currentRow()).integer;
    case FieldType::ftFloat: {
        // Rounds to nearest in the current rounding mode, so by default 2.5 gives 2 and 3.5 gives
        // 4.
        const double v = std::nearbyint(AsFloat());
        // Written as a negated range test so that NaN also throws.
        if (!(v >= -2147483648.0 && v <= 2147483647.0))
            throw ZemError(QStringLiteral("'%1' is not a valid integer value").arg(AsString()));
        return static_cast<std::int32_t>(v);
    }
    case FieldType::ftBoolean: return AsBoolean() ? 1 : 0;
    default: return parseInteger(AsString());
    }
}

bool Field::AsBoolean() const
{
    if (IsNull()) return false;
    switch (type_) {
    case FieldType::ftBoolean: return value(currentRow()).truth;
    case FieldType::ftFloat: return AsFloat() != 0;
    case FieldType::ftInteger: return AsInteger() != 0;
    // Empty text gives false through value_or; text that matches neither truth word throws.
    default: return parseTruthText(AsString()).value_or(false);
    }
}

void Field::SetAsString(const QString &value)
{
    switch (type_) {
    case FieldType::ftFloat:
        // Empty text makes a number field null instead of being parsed.
        if (value.isEmpty()) { Clear(); return; }
        SetAsFloat(parseFloat(value));
        return;
    case FieldType::ftInteger:
        if (value.isEmpty()) { Clear(); return; }
        SetAsInteger(parseInteger(value));
        return;
    case FieldType::ftBoolean: {
        const auto truth = parseTruthText(value);
        if (!truth) { Clear(); return; }
        SetAsBoolean(*truth);
        return;
    }
    default: {
        CellBuffer &b = writableBuffer();
        b.null = false;
        // Text is cut to the field's size; a size of 0 leaves it whole.
        b.text = cutToSize(value, size_);
        table_->bufferChanged();
    }
    }
}

void Field::SetAsFloat(double value)
{
    // A float for another kind is turned into text and parsed by that kind's rules.
    if (type_ != FieldType::ftFloat) { SetAsString(formatNumberText(value)); return; }
    CellBuffer &b = writableBuffer();
    b.null = false;
    b.number = value;
    table_->bufferChanged();
}

void Field::SetAsInteger(std::int32_t value)
{
    if (type_ != FieldType::ftInteger) {
        // An integer fits a double exactly, so a float column takes it directly.
        if (type_ == FieldType::ftFloat) SetAsFloat(value);
        else SetAsString(QString::number(value));
        return;
    }
    CellBuffer &b = writableBuffer();
    b.null = false;
    b.integer = value;
    table_->bufferChanged();
}

void Field::SetAsBoolean(bool value)
{
    if (type_ != FieldType::ftBoolean) { SetAsString(truthText(value)); return; }
    CellBuffer &b = writableBuffer();
    b.null = false;
    b.truth = value;
    table_->bufferChanged();
}

std::string_view Field::textViewAt(std::uint32_t slot) const
{
    if (type_ != FieldType::ftWideString || isNullAt(slot)) return {};
    return table_->pool().view(data_.cells[slot]);
}

CellBuffer Field::valueAt(std::uint32_t slot) const
{
    CellBuffer value;
    if (isNullAt(slot)) return value;
    value.null = false;
    switch (type_) {
    case FieldType::ftFloat: value.number = floatAt(slot); break;
    case FieldType::ftInteger: value.integer = integerAt(slot); break;
    case FieldType::ftBoolean: value.truth = booleanAt(slot); break;
    default: value.text = stringAt(slot); break;
    }
    return value;
}

void Field::loadBuffer(std::uint32_t slot) { buffer_ = valueAt(slot); }

void Field::storeBuffer(std::uint32_t slot, TextPool &pool)
{
    // The old text is released only if the slot held one, before its cell is overwritten.
    if (type_ == FieldType::ftWideString && !data_.nulls[slot]) pool.release(data_.cells[slot]);
    data_.nulls[slot] = buffer_.null ? 1 : 0;
    // setCell writes 0 in both the packed and the unpacked layout.
    if (buffer_.null) { data_.setCell(slot, 0); return; }
    switch (type_) {
    // The double's exact bits are stored, and floatAt reads them back.
    case FieldType::ftFloat: data_.cells[slot] = std::bit_cast<std::uint64_t>(buffer_.number); break;
    // Stored through uint32, so integerAt's narrowing gets back the same signed value, for example
    // -1.
    case FieldType::ftInteger: data_.cells[slot] = static_cast<std::uint32_t>(buffer_.integer); break;
    case FieldType::ftBoolean: data_.truths[slot] = buffer_.truth; break;
    default: data_.cells[slot] = pool.store(buffer_.text); break;
    }
}

} // namespace zem
