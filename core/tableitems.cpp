#include "tableitems.h"

#include "bytescan.h"
#include "textpool.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zem {

namespace {

// Bytes parsed between two progress reports.
constexpr qint64 kProgressStep = qint64{1} << 23;

// Sizing the item lists from a sample of the body instead of counting every comma.
constexpr std::size_t kCapacitySample = std::size_t{1} << 22; // bytes of the body sampled
constexpr double kCapacityMargin = 1.02;                      // a little over the sample's rate

std::uint64_t packSpan(std::size_t offset, std::size_t length)
{
    return (std::uint64_t{static_cast<std::uint32_t>(offset)} << 32) | static_cast<std::uint32_t>(length);
}

// Whitespace outside quotes that is dropped: U+0009..U+000D, U+0020, U+0085, U+00A0 and
// the separators (Zs, Zl, Zp) above U+00FF. Returns the sequence's byte length, or 0.
std::size_t whitespaceLength(const char *p, const char *end)
{
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) return (b == 0x20 || (b >= 0x09 && b <= 0x0D)) ? 1 : 0;
    std::size_t len = 0;
    if (static_cast<std::size_t>(end - p) < 2) return 0;
    const char32_t c = utf8::decode(p, len);
    if (static_cast<std::size_t>(end - p) < len) return 0;
    if (c == 0x85 || c == 0xA0) return len;
    if (c > 0xFF && c <= 0xFFFF) {
        const auto category = QChar::category(c);
        if (category == QChar::Separator_Space || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return len;
    }
    return 0;
}

std::size_t sequenceLength(unsigned char b) { return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

// What a byte outside quotes asks of the walk; ordinary bytes are simply kept.
enum ByteClass : unsigned char { Keep, Quote, Comma, Backslash, Space, NonAscii };

constexpr std::array<ByteClass, 256> makeClasses()
{
    std::array<ByteClass, 256> table{};
    for (int b = 0x80; b < 0x100; ++b) table[static_cast<std::size_t>(b)] = NonAscii;
    for (int b = 0x09; b <= 0x0D; ++b) table[static_cast<std::size_t>(b)] = Space;
    table[' '] = Space;
    table['"'] = Quote;
    table['\''] = Quote;
    table[','] = Comma;
    table['\\'] = Backslash;
    return table;
}
constexpr std::array<ByteClass, 256> kClasses = makeClasses();

// First position from 'from' holding the quote or a backslash.
std::size_t findQuoteOrBackslash(const char *p, std::size_t from, std::size_t end, char quote)
{
    return bytescan::findAny(p, from, end, quote, '\\');
}

// Optional sign, digits, optional point and digits, optional exponent with at least one
// digit. Both digit runs of the mantissa may be empty, but a sign needs something after it.
bool passesNumberTest(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        ++i;
        if (i == n) return false;
    }
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t digits = i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == digits) return false;
    }
    return i == n;
}

std::optional<int> parseCount(std::string_view s)
{
    if (s.empty()) return std::nullopt;
    std::size_t i = 0;
    if (s[0] == '+') i = 1;
    int value = 0;
    const auto res = std::from_chars(s.data() + i, s.data() + s.size(), value);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    if (i == 1 && s.size() > 1 && s[1] == '-') return std::nullopt;
    return value;
}

} // namespace

std::string_view spanView(const QByteArray &text, std::uint64_t span)
{
    const TextRef ref = TextRef::unpack(span);
    return {text.constData() + ref.offset, ref.length};
}

std::optional<double> numberItemValue(std::string_view s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::string_view body = s.substr(i);
    // One look at the mantissa: does it hold a digit, where does it end.
    std::size_t mantissaEnd = 0;
    bool digit = false;
    while (mantissaEnd < body.size() && body[mantissaEnd] != 'e' && body[mantissaEnd] != 'E') {
        digit = digit || (body[mantissaEnd] >= '0' && body[mantissaEnd] <= '9');
        ++mantissaEnd;
    }
    if (!digit) {
        // A lone point reads as zero; an exponent with nothing before it is refused.
        if (body.substr(0, mantissaEnd).find('.') == std::string_view::npos) return std::nullopt;
        return 0.0;
    }
    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the range when the decimal exponent is large; otherwise it underflows to 0.
        const std::string_view mantissa = body.substr(0, mantissaEnd);
        const std::size_t firstDigit = mantissa.find_first_of("123456789");
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        long long exponent = firstDigit == std::string_view::npos ? 0
                             : (firstDigit < point ? static_cast<long long>(point - firstDigit)
                                                   : -static_cast<long long>(firstDigit - point - 1));
        if (mantissaEnd < body.size()) {
            long long e = 0;
            std::string_view exp = body.substr(mantissaEnd + 1);
            const bool expNegative = !exp.empty() && exp.front() == '-';
            if (!exp.empty() && (exp.front() == '+' || exp.front() == '-')) exp.remove_prefix(1);
            for (char c : exp) e = std::min<long long>(e * 10 + (c - '0'), 1'000'000'000LL);
            exponent += expNegative ? -e : e;
        }
        if (exponent > 0) return std::nullopt;
        value = 0;
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::size_t guessColumnCount(std::string_view all)
{
    std::size_t close = all.rfind(')');
    if (close == std::string_view::npos) return 1;
    std::size_t end = close;
    while (end > 0 && static_cast<unsigned char>(all[end - 1]) <= 32) --end;
    std::size_t begin = end;
    while (begin > 0 && ((all[begin - 1] >= '0' && all[begin - 1] <= '9') || all[begin - 1] == '+')) --begin;
    const auto count = parseCount(all.substr(begin, end - begin));
    // Each name takes a quoted item and a comma: a count beyond that is no guess to build on.
    if (!count || *count <= 0 || static_cast<std::size_t>(*count) > all.size() / 3 + 1) return 1;
    return static_cast<std::size_t>(*count);
}

ReadOutcome parseItems(QByteArray &text, ColumnSink &sink, std::size_t &columnCount, const ReadProgress &progress)
{
    columnCount = 0;
    const auto fail = [](ReadFailure reason, std::size_t offset, QString detail = {}) {
        ReadOutcome outcome{reason, std::move(detail), static_cast<qint64>(offset), readFailureText(reason)};
        if (!outcome.detail.isEmpty()) outcome.message += QStringLiteral(" The item reads \"%1\".").arg(outcome.detail.left(200));
        return outcome;
    };

    const std::string_view all(text.constData(), static_cast<std::size_t>(text.size()));
    const std::size_t arrayAt = all.find("Array");
    if (arrayAt == std::string_view::npos) return fail(rfNoArray, 0);
    const std::size_t open = all.find('(', arrayAt + 5);
    if (open == std::string_view::npos) return fail(rfNoOpenParenthesis, arrayAt);
    const std::size_t close = all.rfind(')');
    if (close == std::string_view::npos || close <= open) return fail(rfNoCloseParenthesis, open);

    char *buf = text.data();
    const std::size_t bodyBegin = open + 1;
    const std::size_t bodyEnd = close;
    const char *end = buf + bodyEnd;

    // A capacity hint only, from the commas of the first few megabytes: counting them all
    // would cost another pass over the file.
    {
        const std::size_t bodySize = bodyEnd - bodyBegin;
        const std::size_t sample = std::min<std::size_t>(bodySize, kCapacitySample);
        const auto commas = static_cast<std::size_t>(std::count(buf + bodyBegin, buf + bodyBegin + sample, ','));
        const double estimate = sample == 0 ? 1.0 : static_cast<double>(commas) * kCapacityMargin * static_cast<double>(bodySize) / static_cast<double>(sample);
        const std::size_t hint = std::min(static_cast<std::size_t>(estimate) + 16, bodySize / 2 + 2);
        sink.reserve(hint);
    }

    bool inQuotes = false;
    bool escaped = false;
    bool justClosed = false;
    char quote = '"';
    std::size_t gathered = bodyBegin; // start of the gathered text
    std::size_t w = bodyBegin;        // its end: where the next kept character is written
    std::size_t r = bodyBegin;
    qint64 nextReport = kProgressStep;

    const auto keep = [&](std::size_t from, std::size_t n) {
        if (w != from) std::memmove(buf + w, buf + from, n);
        w += n;
    };
    const auto addItem = [&](std::size_t from, std::size_t to, FieldType kind) { sink.add(packSpan(from, to - from), kind); };

    while (r < bodyEnd) {
        if (progress && static_cast<qint64>(r) >= nextReport) {
            progress(static_cast<qint64>(r), static_cast<qint64>(all.size()));
            nextReport += kProgressStep;
        }
        if (inQuotes) {
            if (!escaped) {
                // Copy the run up to the next quote or backslash in one step.
                const std::size_t stop = findQuoteOrBackslash(buf, r, bodyEnd, quote);
                if (stop > r) { keep(r, stop - r); r = stop; continue; }
                if (buf[r] == quote) {
                    addItem(gathered, w, FieldType::ftWideString);
                    inQuotes = false;
                    justClosed = true;
                    gathered = w = ++r;
                    continue;
                }
                escaped = true; // a backslash
                ++r;
                continue;
            }
            escaped = false;
            if (buf[r] == 'n') {
                buf[w++] = '\r';
                buf[w++] = '\n';
                ++r;
            } else {
                const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(buf[r])), bodyEnd - r);
                keep(r, n);
                r += n;
            }
            continue;
        }
        const char c = buf[r];
        switch (kClasses[static_cast<unsigned char>(c)]) {
        case Keep: {
            // Unquoted items are mostly plain ASCII: keep the whole run at once.
            std::size_t stop = r + 1;
            while (stop < bodyEnd && kClasses[static_cast<unsigned char>(buf[stop])] == Keep) ++stop;
            keep(r, stop - r);
            r = stop;
            break;
        }
        case Quote:
            inQuotes = true;
            quote = c;
            ++r;
            break;
        case Comma: {
            ++r;
            if (justClosed) { justClosed = false; break; }
            std::size_t from = gathered;
            std::size_t to = w;
            while (from < to && static_cast<unsigned char>(buf[from]) <= 32) ++from;
            while (to > from && static_cast<unsigned char>(buf[to - 1]) <= 32) --to;
            const std::string_view item(buf + from, to - from);
            if (item.empty()) return fail(rfEmptyItem, r - 1);
            if (item == "true" || item == "false") addItem(from, to, FieldType::ftBoolean);
            else if (item == "null") addItem(from, to, FieldType::ftUnknown);
            else if (passesNumberTest(item)) addItem(from, to, FieldType::ftFloat);
            else return fail(rfUnknownItem, r - 1, utf8::toQString(item));
            gathered = w = r;
            break;
        }
        case Backslash:
        case Space:
            ++r;
            break;
        case NonAscii:
            if (const std::size_t ws = whitespaceLength(buf + r, end)) {
                r += ws;
            } else {
                const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(c)), bodyEnd - r);
                keep(r, n);
                r += n;
            }
            break;
        }
    }

    // The count item: the text gathered at the end, as it stands.
    const std::string_view countText(buf + gathered, w - gathered);
    const auto count = parseCount(countText);
    if (!count || *count == -1 || *count <= 0) return fail(rfBadColumnCount, bodyEnd);
    const auto n = static_cast<std::size_t>(*count);
    const std::size_t values = sink.count();
    for (std::size_t i = 0; i < n; ++i)
        if (i >= values || sink.kindAt(i) != FieldType::ftWideString) return fail(rfNameNotText, bodyEnd);
    if (values % n != 0) return fail(rfRaggedValues, bodyEnd);
    columnCount = n;
    return {};
}

} // namespace zem
