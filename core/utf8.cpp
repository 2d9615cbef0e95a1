#include "utf8.h"

#include "bytescan.h"
#include "utf8vector.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zem::utf8 {

namespace {

// A lead byte's sequence length and the range its second byte must lie in; 0 for a byte
// that cannot start a sequence.
std::size_t sequenceLength(unsigned char b, unsigned char &lo, unsigned char &hi)
{
    lo = 0x80;
    hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b == 0xE0) { lo = 0xA0; return 3; }
    if (b == 0xED) { hi = 0x9F; return 3; }
    if (b >= 0xE1 && b <= 0xEF) return 3;
    if (b == 0xF0) { lo = 0x90; return 4; }
    if (b >= 0xF1 && b <= 0xF3) return 4;
    if (b == 0xF4) { hi = 0x8F; return 4; }
    return 0;
}

} // namespace

bool endsInsideCharacter(std::string_view bytes, std::size_t at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    unsigned char lo, hi;
    const std::size_t len = at < n ? sequenceLength(p[at], lo, hi) : 0;
    if (len == 0 || at + len <= n) return false;
    if (at + 1 < n && (p[at + 1] < lo || p[at + 1] > hi)) return false;
    for (std::size_t k = at + 2; k < n; ++k)
        if ((p[k] & 0xC0) != 0x80) return false;
    return true;
}

std::optional<std::size_t> findInvalid(std::string_view bytes)
{
    if (wellFormedByVectors(bytes.data(), bytes.size()).value_or(false)) return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Most of a table file is ASCII: jump straight to the next non-ASCII byte.
        i = bytescan::findNonAscii(p, i, n);
        if (i == n) break;
        const unsigned char b = p[i];
        unsigned char lo, hi;
        const std::size_t len = sequenceLength(b, lo, hi);
        if (len == 0 || i + len > n) return i;
        if (p[i + 1] < lo || p[i + 1] > hi) return i;
        for (std::size_t k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return i;
        i += len;
    }
    return std::nullopt;
}

std::size_t utf16Length(std::string_view text)
{
    // Every byte but a continuation byte starts a code point; a four-byte sequence is a
    // surrogate pair. Plain counting loops that the compiler vectorises.
    std::size_t continuations = 0;
    std::size_t fourByteLeads = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        continuations += (b & 0xC0) == 0x80;
        fourByteLeads += b >= 0xF0;
    }
    return text.size() - continuations + fourByteLeads;
}

QString toQString(std::string_view text)
{
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, 3) != bom) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return QChar(0xFEFF) + toQString(text.substr(3));
}

char32_t decode(const char *p, std::size_t &length)
{
    const auto b = static_cast<unsigned char>(p[0]);
    if (b < 0x80) { length = 1; return b; }
    const auto cont = [p](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(p[k]) & 0x3F); };
    if (b < 0xE0) { length = 2; return (char32_t(b & 0x1F) << 6) | cont(1); }
    if (b < 0xF0) { length = 3; return (char32_t(b & 0x0F) << 12) | (cont(1) << 6) | cont(2); }
    length = 4;
    return (char32_t(b & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
}

} // namespace zem::utf8
