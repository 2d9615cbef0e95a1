#pragma once

#include <QByteArray>
#include <QString>

#include "utf8.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace zem {

// Where a text cell's UTF-8 bytes lie in the pool, packed into one 64-bit cell: 36 bits of
// offset (a pool of 16 GB) and 30 of length (a text of 1 GB).
struct TextRef
{
    static constexpr int kLengthBits = 30;
    static constexpr std::uint64_t kMaxLength = (std::uint64_t{1} << kLengthBits) - 1;

    std::uint64_t offset = 0;
    std::uint32_t length = 0;

    static TextRef unpack(std::uint64_t cell) { return {cell >> kLengthBits, static_cast<std::uint32_t>(cell & kMaxLength)}; }
    std::uint64_t pack() const { return (offset << kLengthBits) | length; }
};

// All text cells of a table live as UTF-8 in one byte array, so a million records cost no
// heap allocation per cell. A loaded file's own bytes serve as the pool; edited texts are
// appended and the replaced bytes counted as garbage until the owner compacts.
class TextPool
{
public:
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << (64 - TextRef::kLengthBits);

    void clear() { bytes_.clear(); garbage_ = 0; }
    void adopt(QByteArray bytes) { bytes_ = std::move(bytes); garbage_ = 0; }

    std::string_view view(TextRef ref) const
    {
        return {bytes_.constData() + static_cast<qsizetype>(ref.offset), ref.length};
    }
    QString text(TextRef ref) const
    {
        return utf8::toQString(view(ref));
    }

    // Every byte of the pool, live texts and replaced ones alike.
    std::string_view whole() const { return {bytes_.constData(), static_cast<std::size_t>(bytes_.size())}; }

    TextRef append(std::string_view utf8);
    TextRef append(const QString &text) { const QByteArray u = text.toUtf8(); return append(std::string_view(u.constData(), static_cast<std::size_t>(u.size()))); }
    // A copy several cells share is counted for each: compacting then comes a little early.
    void release(TextRef ref) { garbage_ += ref.length; }

    qsizetype size() const { return bytes_.size(); }
    std::uint64_t garbage() const { return garbage_; }
    bool wantsCompaction() const { return garbage_ > (1u << 24) && garbage_ * 2 > static_cast<std::uint64_t>(bytes_.size()); }
    QByteArray &bytes() { return bytes_; }

private:
    QByteArray bytes_;
    std::uint64_t garbage_ = 0;
};

// Appends texts to a pool, letting a short text that came lately share the bytes of its
// earlier copy: a table's cities, categories and small counts then cost their bytes once.
// The recent texts are kept whole in a slot per hash, so telling a repeat costs a hash and
// a comparison of two words, without a look into the pool; a column whose texts hardly
// repeat (codes, amounts) stops being looked up at all. Only for a pool whose texts are
// never moved one by one in place: a shared copy serves several cells.
class RepeatedTexts
{
public:
    static constexpr std::size_t kMaxShared = 16; // two words; longer texts rarely repeat exactly

    RepeatedTexts() : recent_(kSlots) {}

    TextRef append(TextPool &pool, std::string_view utf8, std::size_t column)
    {
        if (utf8.empty() || utf8.size() > kMaxShared) return pool.append(utf8);
        if (column >= columns_.size()) columns_.resize(column + 1);
        Column &tally = columns_[column];
        if (tally.off) return pool.append(utf8);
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
            return TextRef::unpack(slot.ref);
        }
        // Judged on its first texts: a column that shares under one in eight is left alone.
        if (++tally.tried == kTrial && tally.shared < kTrial / 8) tally.off = true;
        const TextRef ref = pool.append(utf8);
        slot = {ref.pack(), first, last, n};
        return ref;
    }

private:
    static constexpr std::size_t kSlots = std::size_t{1} << 14;
    static constexpr std::uint32_t kTrial = 1u << 14;

    struct Slot
    {
        std::uint64_t ref = 0; // packed TextRef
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
