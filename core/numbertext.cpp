#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zem {

namespace {

// Writes the digits of 0.d1d2... x 10^e in fixed notation (e from -3 to 15).
char *writeFixed(char *out, const char *digits, int count, int e)
{
    if (e <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -e, '0');
        return std::copy_n(digits, count, out);
    }
    for (int i = 0; i < e; ++i) *out++ = i < count ? digits[i] : '0';
    if (count > e) {
        *out++ = '.';
        out = std::copy_n(digits + e, count - e, out);
    }
    return out;
}

// Most numbers in tables are decimals of a few places: a whole m below 10^15 over 10^k.
// Dividing the exact m by the exact 10^k rounds correctly, so when it gives the value, m's
// digits read back as it; taken at the smallest such k they are also the shortest (fewer
// digits would have matched at a smaller k). Writes them in fixed notation and returns the
// length, or 0 when the value is no such decimal in the fixed range.
std::size_t writeShortDecimal(char *buf, double value)
{
    const double a = std::abs(value);
    if (!(a >= 1e-4 && a < 1e15)) return 0;
    for (int k = 1; k <= 18; ++k) {
        const double power = kExactPowersOfTen[k];
        const double scaled = a * power;
        if (scaled >= 1e15) return 0;
        const auto whole = static_cast<unsigned long long>(scaled + 0.5);
        if (static_cast<double>(whole) / power != a) continue;
        char digits[20];
        const auto count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
        char *out = buf;
        if (value < 0) *out++ = '-';
        return static_cast<std::size_t>(writeFixed(out, digits, count, count - k) - buf);
    }
    return 0;
}

} // namespace

std::size_t writeNumberText(char *buf, double value)
{
    if (value == 0.0 || !std::isfinite(value)) {
        if (std::isnan(value)) { std::memcpy(buf, "NAN", 3); return 3; }
        if (std::isinf(value)) {
            if (value < 0) { std::memcpy(buf, "-INF", 4); return 4; }
            std::memcpy(buf, "INF", 3); return 3;
        }
        buf[0] = '0';
        return 1;
    }
    // Whole numbers below 10^15 are their own digits.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return static_cast<std::size_t>(std::to_chars(buf, buf + kMaxNumberTextBytes, static_cast<long long>(value)).ptr - buf);
    if (const std::size_t length = writeShortDecimal(buf, value)) return length;
    // The shortest digits that read back as the value; when there are at most 15 of them
    // they equal the value rounded to 15 significant digits, else round explicitly.
    std::array<char, 40> sci{};
    auto res = std::to_chars(sci.data(), sci.data() + sci.size(), value, std::chars_format::scientific);
    const auto mantissaDigits = std::find(sci.data(), res.ptr, 'e') - sci.data() - (value < 0 ? 1 : 0) - 1;
    if (mantissaDigits > 15) res = std::to_chars(sci.data(), sci.data() + sci.size(), value, std::chars_format::scientific, 14);
    const char *p = sci.data();
    const char *end = res.ptr;
    bool negative = false;
    if (*p == '-') { negative = true; ++p; }
    char digits[16];
    int nd = 0;
    digits[nd++] = *p++;
    if (*p == '.') ++p;
    while (p < end && *p != 'e') digits[nd++] = *p++;
    ++p; // 'e'
    int exp10 = 0;
    std::from_chars(*p == '+' ? p + 1 : p, end, exp10);
    while (nd > 1 && digits[nd - 1] == '0') --nd;
    // value = 0.d1d2... x 10^e with e = exp10 + 1
    const int e = exp10 + 1;
    char *out = buf;
    if (negative) *out++ = '-';
    if (e >= -3 && e <= 15) {
        out = writeFixed(out, digits, nd, e);
    } else {
        *out++ = digits[0];
        if (nd > 1) {
            *out++ = '.';
            for (int i = 1; i < nd; ++i) *out++ = digits[i];
        }
        *out++ = 'E';
        out = std::to_chars(out, buf + kMaxNumberTextBytes, exp10).ptr;
    }
    return static_cast<std::size_t>(out - buf);
}

void appendNumber(std::string &out, double value)
{
    char buf[kMaxNumberTextBytes];
    out.append(buf, writeNumberText(buf, value));
}

std::string formatNumber(double value)
{
    std::string s;
    appendNumber(s, value);
    return s;
}

QString formatNumberText(double value)
{
    char buf[kMaxNumberTextBytes];
    return QString::fromLatin1(buf, static_cast<qsizetype>(writeNumberText(buf, value)));
}

std::optional<double> parseDecimal(std::string_view text)
{
    const char *p = text.data();
    const char *end = p + text.size();
    const char *start = p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char *mantissa = p;
    bool digitSeen = false;
    while (p < end && *p >= '0' && *p <= '9') { ++p; digitSeen = true; }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') { ++p; digitSeen = true; }
    }
    if (!digitSeen) return std::nullopt;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        const char *expDigits = p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
        if (p == expDigits) return std::nullopt;
    }
    if (p != end) return std::nullopt;
    double value = 0;
    // from_chars takes no leading '+'; the sign is applied separately.
    auto res = std::from_chars(mantissa, end, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow rounds to zero; overflow is no double at all.
        if (std::abs(std::strtod(std::string(mantissa, end).c_str(), nullptr)) > 1.0) return std::nullopt;
        value = 0;
    } else if (res.ec != std::errc() || res.ptr != end) {
        return std::nullopt;
    }
    return *start == '-' ? -value : value;
}

std::optional<double> parseDecimal(const QString &text)
{
    // Only ASCII can stand in a number; anything else fails the parse anyway.
    for (QChar c : text)
        if (c.unicode() > 0x7f) return std::nullopt;
    const QByteArray latin = text.toLatin1();
    return parseDecimal(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

} // namespace zem
