/*
 * Packs record changes into one byte string and reads them back. Each change is a kind byte, the
 * position as 4 raw bytes, and a count of values. Each value is its field ordinal as a count, then
 * one tagged value, or two for an edit (before, then after). RecordChangeSet and PackedInserts
 * append this form. Reader walks it, checking every read against the end and throwing ZemError on
 * truncated or unknown bytes. starts() finds where each change begins, and decode, inverted and
 * fromPacked work from those offsets.
 */
#include "recordchange.h"

#include "zemerror.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zem {

namespace {

// Each tag is stored as one byte; its number is what the packed form keeps.
enum Tag : std::uint8_t { kNull, kFalse, kTrue, kNumber, kInteger, kText };

// Seven bits per byte, low bits first, with the top bit meaning "more follows". For example, 300
// becomes 0xAC 0x02.
void putCount(std::string &out, std::uint64_t n)
{
    while (n >= 0x80) {
        out.push_back(static_cast<char>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

template <typename T> void putRaw(std::string &out, T value)
{
    char raw[sizeof(T)];
    // The bytes are copied in the machine's own order, and Reader::raw copies them back the same
    // way.
    std::memcpy(raw, &value, sizeof(T));
    out.append(raw, sizeof(T));
}

void putText(std::string &out, std::string_view utf8)
{
    out.push_back(kText);
    putCount(out, utf8.size());
    out.append(utf8);
}

void putHeader(std::string &out, RecordChange::Kind kind, int ownPosition, std::size_t valueCount)
{
    // Value counts are written before their values, so a caller must know the count first.
    out.push_back(static_cast<char>(kind));
    putRaw(out, static_cast<std::uint32_t>(ownPosition));
    putCount(out, valueCount);
}

// Each value carries its own kind, so the packed form needs no field definitions.
void putValue(std::string &out, const CellBuffer &value, FieldType type)
{
    // Null is tested before the field type, so a null of any type costs one byte.
    if (value.null) { out.push_back(kNull); return; }
    switch (type) {
    case FieldType::ftBoolean: out.push_back(value.truth ? kTrue : kFalse); return;
    case FieldType::ftFloat: out.push_back(kNumber); putRaw(out, std::bit_cast<std::uint64_t>(value.number)); return;
    case FieldType::ftInteger: out.push_back(kInteger); putRaw(out, value.integer); return;
    // Any type other than boolean, float and integer is stored as text.
    default: {
        const QByteArray utf8 = value.text.toUtf8();
        putText(out, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
    }
}

class Reader
{
public:
    Reader(const std::string &bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    std::uint8_t byte()
    {
        need(1);
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint64_t count()
    {
        std::uint64_t n = 0;
        // A count takes at most ten bytes; if the tenth byte still sets the top bit, the change is
        // damaged.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            n |= std::uint64_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) return n;
        }
        throw ZemError(QStringLiteral("A recorded change is damaged"));
    }
    template <typename T> T raw()
    {
        need(sizeof(T));
        T value;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    CellBuffer value()
    {
        CellBuffer v;
        // Null is set from the tag alone; the switch fills only the member that the tag names.
        const std::uint8_t tag = byte();
        v.null = tag == kNull;
        switch (tag) {
        case kNull: break;
        case kFalse: v.truth = false; break;
        case kTrue: v.truth = true; break;
        case kNumber: v.number = std::bit_cast<double>(raw<std::uint64_t>()); break;
        case kInteger: v.integer = raw<std::int32_t>(); break;
        case kText: {
            const auto length = static_cast<std::size_t>(count());
            need(length);
            v.text = QString::fromUtf8(bytes_.data() + at_, static_cast<qsizetype>(length));
            at_ += length;
            break;
        }
        default: throw ZemError(QStringLiteral("A recorded change is damaged"));
        }
        return v;
    }
    // Past a value without making it: finding where changes start reads every one.
    void skipValue()
    {
        switch (byte()) {
        case kNull:
        case kFalse:
        case kTrue: return;
        case kNumber: skip(sizeof(std::uint64_t)); return;
        case kInteger: skip(sizeof(std::int32_t)); return;
        case kText: skip(static_cast<std::size_t>(count())); return;
        default: throw ZemError(QStringLiteral("A recorded change is damaged"));
        }
    }
    std::size_t at() const { return at_; }

private:
    void skip(std::size_t n)
    {
        need(n);
        at_ += n;
    }
    void need(std::size_t n) const
    {
        // at_ never passes the end, so subtracting cannot wrap, even for a huge length read from
        // damaged bytes.
        if (bytes_.size() - at_ < n) throw ZemError(QStringLiteral("A recorded change is damaged"));
    }

    const std::string &bytes_;
    std::size_t at_;
};

} // namespace

void RecordChangeSet::addHeader(RecordChange::Kind kind, int ownPosition, std::size_t valueCount)
{
    putHeader(bytes_, kind, ownPosition, valueCount);
    // PackedInserts writes the same header without counting; fromPacked counts those changes
    // afterwards.
    ++count_;
}

void PackedInserts::beginRecord(int ownPosition, std::size_t valueCount)
{
    // valueCount must equal the number of add calls that follow, because starts() reads exactly
    // that many values.
    putHeader(bytes_, RecordChange::Kind::Inserted, ownPosition, valueCount);
}

void PackedInserts::addNull(int ordinal)
{
    putCount(bytes_, static_cast<std::uint64_t>(ordinal));
    bytes_.push_back(kNull);
}

void PackedInserts::addTruth(int ordinal, bool value)
{
    putCount(bytes_, static_cast<std::uint64_t>(ordinal));
    bytes_.push_back(value ? kTrue : kFalse);
}

void PackedInserts::addNumber(int ordinal, double value)
{
    putCount(bytes_, static_cast<std::uint64_t>(ordinal));
    bytes_.push_back(kNumber);
    putRaw(bytes_, std::bit_cast<std::uint64_t>(value));
}

void PackedInserts::addInteger(int ordinal, std::int32_t value)
{
    putCount(bytes_, static_cast<std::uint64_t>(ordinal));
    bytes_.push_back(kInteger);
    putRaw(bytes_, value);
}

void PackedInserts::addText(int ordinal, std::string_view utf8)
{
    putCount(bytes_, static_cast<std::uint64_t>(ordinal));
    putText(bytes_, utf8);
}

void RecordChangeSet::addEdited(int ownPosition, const RecordValues &before, const RecordValues &after,
                                const std::vector<FieldType> &kinds)
{
    const std::size_t n = std::min({before.size(), after.size(), kinds.size()});
    std::size_t changed = 0;
    // Comparison runs up to the shortest of the three lists. For before {1, "a", null} and after
    // {1, "b", 5}, changed is 2 and ordinals 1 and 2 are written.
    for (std::size_t i = 0; i < n; ++i) changed += before[i] == after[i] ? 0u : 1u;
    addHeader(RecordChange::Kind::Edited, ownPosition, changed);
    for (std::size_t i = 0; i < n; ++i)
        if (before[i] != after[i]) addEditedValue(i, before[i], after[i], kinds[i]);
}

void RecordChangeSet::addEditedValue(std::size_t ordinal, const CellBuffer &before, const CellBuffer &after, FieldType kind)
{
    putCount(bytes_, ordinal);
    putValue(bytes_, before, kind);
    putValue(bytes_, after, kind);
}

void RecordChangeSet::addEditedFields(int ownPosition, const std::vector<FieldValue> &before, const std::vector<FieldValue> &after,
                                      const std::vector<FieldType> &kinds)
{
    const std::size_t n = std::min(before.size(), after.size());
    addHeader(RecordChange::Kind::Edited, ownPosition, n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto ordinal = static_cast<std::size_t>(before[i].ordinal);
        // An ordinal outside the field kinds, or one that differs between the lists, cannot be
        // packed with a kind.
        if (ordinal >= kinds.size() || after[i].ordinal != before[i].ordinal)
            throw ZemError(QStringLiteral("The change does not fit the table's fields"));
        addEditedValue(ordinal, before[i].value, after[i].value, kinds[ordinal]);
    }
}

void RecordChangeSet::addRecord(RecordChange::Kind kind, int ownPosition, const RecordValues &values,
                                const std::vector<FieldType> &kinds)
{
    const std::size_t n = std::min(values.size(), kinds.size());
    addHeader(kind, ownPosition, n);
    for (std::size_t i = 0; i < n; ++i) {
        // Every field is written with its position as the ordinal, so an insert or removal holds
        // the whole record.
        putCount(bytes_, i);
        putValue(bytes_, values[i], kinds[i]);
    }
}

void RecordChangeSet::addInserted(int ownPosition, const RecordValues &after, const std::vector<FieldType> &kinds)
{
    addRecord(RecordChange::Kind::Inserted, ownPosition, after, kinds);
}

void RecordChangeSet::addRemoved(int ownPosition, const RecordValues &before, const std::vector<FieldType> &kinds)
{
    addRecord(RecordChange::Kind::Removed, ownPosition, before, kinds);
}

std::vector<std::size_t> RecordChangeSet::starts() const
{
    std::vector<std::size_t> out;
    out.reserve(count_);
    Reader r(bytes_, 0);
    while (r.at() < bytes_.size()) {
        out.push_back(r.at());
        // The kind only decides whether a value is followed by a second one; fromPacked checks
        // that kinds are in range.
        const auto kind = static_cast<RecordChange::Kind>(r.byte());
        (void)r.raw<std::uint32_t>();
        const std::uint64_t values = r.count();
        for (std::uint64_t i = 0; i < values; ++i) {
            (void)r.count();
            r.skipValue();
            if (kind == RecordChange::Kind::Edited) r.skipValue();
        }
    }
    return out;
}

RecordChangeSet RecordChangeSet::fromPacked(std::string bytes)
{
    RecordChangeSet set;
    set.bytes_ = std::move(bytes);
    const std::vector<std::size_t> starts = set.starts(); // walks every value: damage throws here
    for (const std::size_t start : starts) {
        const auto kind = static_cast<std::uint8_t>(set.bytes_[start]);
        // Removed is the highest kind, so any larger byte is damage that starts() lets through.
        if (kind > static_cast<std::uint8_t>(RecordChange::Kind::Removed)) throw ZemError(QStringLiteral("A recorded change is damaged"));
    }
    set.count_ = starts.size();
    return set;
}

RecordChangeSet RecordChangeSet::inverted() const
{
    using Kind = RecordChange::Kind;
    RecordChangeSet out;
    out.bytes_.reserve(bytes_.size());
    const std::vector<std::size_t> changeStarts = starts();
    // The changes are walked from last to first. For [insert at 3, edit at 5], the result is [edit
    // at 5 with before and after swapped, removal at 3].
    for (auto it = changeStarts.rbegin(); it != changeStarts.rend(); ++it) {
        Reader r(bytes_, *it);
        const auto kind = static_cast<Kind>(r.byte());
        const auto ownPosition = r.raw<std::uint32_t>();
        const std::uint64_t values = r.count();
        const Kind turned = kind == Kind::Inserted ? Kind::Removed : kind == Kind::Removed ? Kind::Inserted : Kind::Edited;
        // The count and ordinals are re-encoded to the same values, while the value bytes are
        // copied without being decoded.
        out.addHeader(turned, static_cast<int>(ownPosition), values);
        for (std::uint64_t i = 0; i < values; ++i) {
            putCount(out.bytes_, r.count());
            const std::size_t first = r.at();
            r.skipValue();
            const std::size_t second = r.at();
            if (kind != Kind::Edited) {
                out.bytes_.append(bytes_, first, second - first);
                continue;
            }
            r.skipValue();
            out.bytes_.append(bytes_, second, r.at() - second); // after, then before
            out.bytes_.append(bytes_, first, second - first);
        }
    }
    return out;
}

RecordChange RecordChangeSet::decode(std::size_t start, bool undo) const
{
    Reader r(bytes_, start);
    RecordChange change;
    change.kind = static_cast<RecordChange::Kind>(r.byte());
    change.ownPosition = static_cast<int>(r.raw<std::uint32_t>());
    const std::uint64_t values = r.count();
    // An insert taken back and a removal made again leave no record to fill.
    const bool leavesRecord = change.kind == RecordChange::Kind::Edited || (change.kind == RecordChange::Kind::Inserted) != undo;
    for (std::uint64_t i = 0; i < values; ++i) {
        FieldValue v;
        v.ordinal = static_cast<int>(r.count());
        if (change.kind == RecordChange::Kind::Edited) {
            CellBuffer before = r.value();
            CellBuffer after = r.value();
            // Undoing an edit restores the value it had before.
            v.value = undo ? std::move(before) : std::move(after);
        } else {
            v.value = r.value();
        }
        if (leavesRecord) change.values.push_back(std::move(v));
    }
    return change;
}

} // namespace zem
