#pragma once

#include <QByteArray>
#include <QString>

#include "utf8.h"

#include <cstdint>
#include <string_view>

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
    void release(TextRef ref) { garbage_ += ref.length; }

    qsizetype size() const { return bytes_.size(); }
    std::uint64_t garbage() const { return garbage_; }
    bool wantsCompaction() const { return garbage_ > (1u << 24) && garbage_ * 2 > static_cast<std::uint64_t>(bytes_.size()); }
    QByteArray &bytes() { return bytes_; }

private:
    QByteArray bytes_;
    std::uint64_t garbage_ = 0;
};

} // namespace zem
