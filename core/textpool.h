#pragma once

#include <QByteArray>
#include <QString>

#include "utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace zem {

// A text cell holds a text of up to 8 bytes itself, its bytes in memory order, and a longer
// one as where its bytes lie in the pool. The top byte tells which: a UTF-8 text never ends
// in 0xC0 or above, so 0xC0 and up mark a pool reference (34 bits of offset, a pool of
// 16 GB, and 28 of length; a text of 256 MB or more has its length in the 8 bytes before
// it); 0 marks a text of under 8 bytes, one without a NUL byte, whose length the zeros then
// tell; any other is the last byte of an 8-byte text. The cell 0 is the empty text. A view
// of a held text points into the cell, so it lasts while that cell stays as it is.
namespace textcell {

static_assert(std::endian::native == std::endian::little, "a held text's bytes are the cell's in memory order");

constexpr std::uint64_t kReferenceTag = std::uint64_t{3} << 62;
constexpr int kLengthBits = 28;
constexpr std::uint64_t kLongLength = (std::uint64_t{1} << kLengthBits) - 1; // the length lies before the text
constexpr std::uint64_t kMaxLength = (std::uint64_t{1} << 30) - 1;
constexpr std::uint64_t kMaxPoolBytes = std::uint64_t{1} << 34;
constexpr std::size_t kHeldBytes = 8;

inline bool isReference(std::uint64_t cell) { return cell >= kReferenceTag; }
inline std::uint64_t reference(std::uint64_t offset, std::uint64_t length)
{
    return kReferenceTag | offset << kLengthBits | std::min(length, kLongLength);
}
inline std::uint64_t offset(std::uint64_t cell) { return (cell & ~kReferenceTag) >> kLengthBits; }
inline bool isLong(std::uint64_t cell) { return isReference(cell) && (cell & kLongLength) == kLongLength; }
// The bytes a referenced text's length takes before it in the pool.
inline std::size_t lengthBefore(std::uint64_t cell) { return isLong(cell) ? sizeof(std::uint64_t) : 0; }

// The length of a text held in its cell.
inline std::size_t heldLength(std::uint64_t cell)
{
    if (cell >> 56) return kHeldBytes;
    return static_cast<std::size_t>(std::bit_width(cell) + 7) / 8;
}

// The cell that holds this text itself, if it can.
inline std::optional<std::uint64_t> held(std::string_view utf8)
{
    const std::size_t n = utf8.size();
    if (n > kHeldBytes) return std::nullopt;
    if (n == 0) return 0; // an empty view may point nowhere
    std::uint64_t cell = 0;
    std::memcpy(&cell, utf8.data(), n);
    if (n == kHeldBytes) {
        const std::uint64_t last = cell >> 56;
        if (last == 0 || last >= 0xC0) return std::nullopt;
    } else if (std::memchr(utf8.data(), 0, n)) {
        return std::nullopt;
    }
    return cell;
}

// Taking the cell by reference keeps a held text's view pointing at the cell itself; a
// temporary cell would leave the view dangling, so it is refused.
inline std::string_view view(const char *pool, const std::uint64_t &cell)
{
    if (!isReference(cell)) return {reinterpret_cast<const char *>(&cell), heldLength(cell)};
    const char *text = pool + offset(cell);
    std::uint64_t length = cell & kLongLength;
    if (length == kLongLength) std::memcpy(&length, text - sizeof length, sizeof length);
    return {text, static_cast<std::size_t>(length)};
}
std::string_view view(const char *pool, const std::uint64_t &&cell) = delete;

// The pool bytes a referenced text takes, its length before it included.
inline std::string_view extent(const char *pool, std::uint64_t cell)
{
    const std::string_view text = view(pool, cell);
    return {text.data() - lengthBefore(cell), text.size() + lengthBefore(cell)};
}
// The cell of a referenced text whose extent was moved to start at offset.
inline std::uint64_t movedTo(std::uint64_t cell, std::uint64_t offset)
{
    return kReferenceTag | (offset + lengthBefore(cell)) << kLengthBits | (cell & kLongLength);
}

} // namespace textcell

// The texts too long for their cells live as UTF-8 in one byte array, so a million records
// cost no heap allocation per cell. Edited texts are appended and the replaced bytes
// counted as garbage until the owner compacts.
class TextPool
{
public:
    static constexpr std::uint64_t kMaxBytes = textcell::kMaxPoolBytes;

    void clear() { bytes_.clear(); garbage_ = 0; }
    void adopt(QByteArray bytes) { bytes_ = std::move(bytes); garbage_ = 0; }

    std::string_view view(const std::uint64_t &cell) const { return textcell::view(bytes_.constData(), cell); }
    std::string_view view(const std::uint64_t &&cell) const = delete;
    QString text(std::uint64_t cell) const { return utf8::toQString(view(cell)); }

    // Every byte of the pool, live texts and replaced ones alike; not the texts cells hold.
    std::string_view whole() const { return {bytes_.constData(), static_cast<std::size_t>(bytes_.size())}; }

    // The cell for this text: the text itself when it fits, else its copy in the pool.
    std::uint64_t store(std::string_view utf8)
    {
        if (const std::optional<std::uint64_t> cell = textcell::held(utf8)) return *cell;
        return append(utf8);
    }
    std::uint64_t store(const QString &text) { const QByteArray u = text.toUtf8(); return store(std::string_view(u.constData(), static_cast<std::size_t>(u.size()))); }
    // A copy several cells share is counted for each: compacting then comes a little early.
    void release(std::uint64_t cell)
    {
        if (textcell::isReference(cell)) garbage_ += textcell::extent(bytes_.constData(), cell).size();
    }

    qsizetype size() const { return bytes_.size(); }
    std::uint64_t garbage() const { return garbage_; }
    bool wantsCompaction() const { return garbage_ > (1u << 24) && garbage_ * 2 > static_cast<std::uint64_t>(bytes_.size()); }
    QByteArray &bytes() { return bytes_; }

private:
    std::uint64_t append(std::string_view utf8);

    QByteArray bytes_;
    std::uint64_t garbage_ = 0;
};

// Stores texts in a pool, letting a short text that came lately share the bytes of its
// earlier copy: a table's cities and categories too long for their cells cost their bytes
// once.
// The recent texts are kept whole in a slot per hash, so telling a repeat costs a hash and
// a comparison of two words, without a look into the pool; a column whose texts hardly
// repeat (codes, amounts) stops being looked up at all. Only for a pool whose texts are
// never moved one by one in place: a shared copy serves several cells.
class RepeatedTexts
{
public:
    static constexpr std::size_t kMaxShared = 16; // two words; longer texts rarely repeat exactly

    RepeatedTexts() : recent_(kSlots) {}

    std::uint64_t store(TextPool &pool, std::string_view utf8, std::size_t column)
    {
        if (utf8.size() > kMaxShared) return pool.store(utf8);
        if (const std::optional<std::uint64_t> cell = textcell::held(utf8)) return *cell;
        if (column >= columns_.size()) columns_.resize(column + 1);
        Column &tally = columns_[column];
        if (tally.off) return pool.store(utf8);
        // Up to 16 bytes are told exactly by their length, first eight and last eight.
        const char *p = utf8.data();
        const std::size_t n = utf8.size();
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        if (n >= 8) {
            std::memcpy(&first, p, 8);
            std::memcpy(&last, p + n - 8, 8);
        } else {
            std::memcpy(&first, p, n);
        }
        std::uint64_t hash = (first ^ (last * 0x9E3779B97F4A7C15ull) ^ n) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 29;
        Slot &slot = recent_[hash & (kSlots - 1)];
        if (slot.length == n && slot.first == first && slot.last == last) {
            ++tally.shared;
            return slot.cell;
        }
        // Judged on its first texts: a column that shares under one in eight is left alone.
        if (++tally.tried == kTrial && tally.shared < kTrial / 8) tally.off = true;
        const std::uint64_t cell = pool.store(utf8);
        slot = {cell, first, last, n};
        return cell;
    }

private:
    static constexpr std::size_t kSlots = std::size_t{1} << 14;
    static constexpr std::uint32_t kTrial = 1u << 14;

    struct Slot
    {
        std::uint64_t cell = 0;
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::uint64_t length = 0; // 0: none yet (empty texts are not kept)
    };
    struct Column
    {
        std::uint32_t tried = 0; // texts not found among the recent ones
        std::uint32_t shared = 0;
        bool off = false;
    };

    std::vector<Slot> recent_;
    std::vector<Column> columns_;
};

} // namespace zem
