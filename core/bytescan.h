#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zem::bytescan {

// Scans of text eight bytes at a time (SWAR): most bytes of a table or CSV file need no
// attention, and testing a whole 64-bit word at once is several times faster than
// testing each byte. The word tricks need little-endian order to find the first hit;
// elsewhere the scans go byte by byte.

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;  // 0x01 in every byte
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull; // the top bit of every byte

inline std::uint64_t load(const char *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The top bit set in every byte of word that equals b (exact for the lowest such byte).
inline std::uint64_t bytesEqual(std::uint64_t word, unsigned char b)
{
    const std::uint64_t x = word ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighs;
}

// First position in [from, end) holding one of the given bytes; end when there is none.
// The bytes are a pack, so each word's test unrolls into a few instructions.
template <typename... Bytes>
inline std::size_t findAny(const char *p, std::size_t from, std::size_t end, Bytes... bytes)
{
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= end; i += 8) {
            const std::uint64_t word = load(p + i);
            const std::uint64_t hit = (bytesEqual(word, static_cast<unsigned char>(bytes)) | ...);
            if (hit) return i + static_cast<std::size_t>(std::countr_zero(hit) >> 3);
        }
    }
    for (; i < end; ++i)
        if (((p[i] == bytes) || ...)) return i;
    return end;
}

// First position in [from, end) of a byte of 0x80 or above; end when there is none.
inline std::size_t findNonAscii(const unsigned char *p, std::size_t from, std::size_t end)
{
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= end; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (const std::uint64_t high = word & kHighs) return i + static_cast<std::size_t>(std::countr_zero(high) >> 3);
        }
    }
    while (i < end && p[i] < 0x80) ++i;
    return i;
}

} // namespace zem::bytescan
