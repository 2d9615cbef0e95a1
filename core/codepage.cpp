#include "codepage.h"

#include "bytescan.h"

#include <QList>

#include <array>

namespace zem {

namespace {

// Characters for the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t byteToChar(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80u] : char16_t(b);
}

char charToByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

// Calls onCodePoint for each code point of UTF-8 text until it returns false; a
// malformed sequence, which the program's own texts never hold, gives U+FFFD.
template <typename OnCodePoint>
void decodeUtf8(std::string_view utf8, OnCodePoint &&onCodePoint)
{
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            if (!onCodePoint(char32_t(b))) return;
            ++i;
            continue;
        }
        const int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (len == 1 || i + static_cast<std::size_t>(len) > n) {
            if (!onCodePoint(char32_t(0xFFFD))) return;
            ++i;
            continue;
        }
        char32_t c = len == 4 ? (b & 0x07u) : len == 3 ? (b & 0x0Fu) : (b & 0x1Fu);
        for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        if (!onCodePoint(c)) return;
        i += static_cast<std::size_t>(len);
    }
}

} // namespace

bool ansiCanHold(char32_t c)
{
    // Quick answers for the common cases: Latin-1 letters fit, and nothing beyond the
    // highest character of the 0x80-0x9F row (U+2122) does (Greek, CJK, emoji ...).
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    if (c > 0x2122) return false;
    return charToByte(c) != '?';
}

bool utf8FitsAnsi(std::string_view utf8)
{
    // Most texts are ASCII, skipped eight bytes at a time. Of the rest, the lead byte alone
    // mostly decides: C3 is Latin-1 (fits); C4 and above hold no character of the code page
    // except under C5, C6, CB and E2 (the 0x80-0x9F row), where the character is decoded.
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while ((i = bytescan::findNonAscii(p, i, n)) < n) {
        const unsigned char b = p[i];
        if (b == 0xC3) {
            i += 2;
            continue;
        }
        if (b != 0xC2 && b != 0xC5 && b != 0xC6 && b != 0xCB && b != 0xE2) return false;
        bool fits = true;
        std::size_t length = 0;
        decodeUtf8(utf8.substr(i), [&](char32_t c) {
            fits = ansiCanHold(c);
            length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            return false; // one character
        });
        if (!fits) return false;
        i += length;
    }
    return true;
}

QString decodeAnsi(std::string_view bytes)
{
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *d = out.data();
    for (char ch : bytes) *d++ = QChar(byteToChar(static_cast<unsigned char>(ch)));
    return out;
}

QByteArray encodeAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const auto ucs4 = text.toUcs4();
    for (char32_t c : ucs4) out.append(charToByte(c));
    return out;
}

QByteArray ansiToUtf8(std::string_view bytes)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(bytes.size() + bytes.size() / 8));
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) { out.append(static_cast<char>(b)); continue; }
        const char16_t c = byteToChar(b);
        if (c < 0x800) {
            out.append(static_cast<char>(0xC0 | (c >> 6)));
            out.append(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.append(static_cast<char>(0xE0 | (c >> 12)));
            out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.append(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

QByteArray utf8ToAnsi(std::string_view utf8)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(utf8.size()));
    decodeUtf8(utf8, [&out](char32_t c) {
        out.append(charToByte(c));
        return true;
    });
    return out;
}

} // namespace zem
