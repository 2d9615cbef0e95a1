#include "tableitems.h"

#include "bytescan.h"
#include "numbertext.h"
#include "textpool.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace zem {

namespace {

std::size_t sequenceLength(unsigned char b) { return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

// Whitespace outside quotes that is dropped: U+0009..U+000D, U+0020, U+0085, U+00A0 and
// the separators (Zs, Zl, Zp) above U+00FF. Returns the sequence's byte length, or 0.
// The text may not be checked yet (its check can run beside the tokenizing): nothing past
// end is read, whatever the bytes.
std::size_t whitespaceLength(const char *p, const char *end)
{
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) return (b == 0x20 || (b >= 0x09 && b <= 0x0D)) ? 1 : 0;
    std::size_t len = 0;
    if (static_cast<std::size_t>(end - p) < sequenceLength(b)) return 0;
    const char32_t c = utf8::decode(p, len);
    if (c == 0x85 || c == 0xA0) return len;
    if (c > 0xFF && c <= 0xFFFF) {
        const auto category = QChar::category(c);
        if (category == QChar::Separator_Space || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return len;
    }
    return 0;
}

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

// Plain decimals ("1234", "-12.5") of at most 15 digits, the bulk of a table's numbers:
// the digits as an integer divided by an exact power of ten is the correctly rounded value,
// as both operands are exact doubles, and several times cheaper than the general
// conversion. Anything else is left to that.
std::optional<double> plainDecimal(std::string_view s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1; // digits after the point; -1: no point yet
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15) return std::nullopt;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0) return std::nullopt;
    double value = static_cast<double>(digits);
    if (fraction > 0) value /= kExactPowersOfTen[fraction];
    return negative ? -value : value;
}

} // namespace

std::optional<double> numberItemValue(std::string_view s)
{
    if (const auto plain = plainDecimal(s)) return plain;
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

ReadOutcome layoutFailure(ReadFailure reason, std::uint64_t offset, QString detail)
{
    ReadOutcome outcome{reason, std::move(detail), static_cast<qint64>(offset), readFailureText(reason), TextEncoding::Utf8, {}};
    if (!outcome.detail.isEmpty()) outcome.message += QStringLiteral(" The item reads \"%1\".").arg(outcome.detail.left(200));
    return outcome;
}

std::size_t guessColumnCount(std::string_view tail, std::uint64_t textSize)
{
    std::size_t close = tail.rfind(')');
    if (close == std::string_view::npos) return 1;
    std::size_t end = close;
    while (end > 0 && static_cast<unsigned char>(tail[end - 1]) <= 32) --end;
    std::size_t begin = end;
    while (begin > 0 && ((tail[begin - 1] >= '0' && tail[begin - 1] <= '9') || tail[begin - 1] == '+')) --begin;
    const auto count = parseCount(tail.substr(begin, end - begin));
    // Each name takes a quoted item and a comma: a count beyond that is no guess to build on.
    if (!count || *count <= 0 || static_cast<std::uint64_t>(*count) > textSize / 3 + 1) return 1;
    return static_cast<std::size_t>(*count);
}

// The walk's state between blocks. The buffer holds the item being gathered (unescaped, at
// its start) followed by the text not yet parsed.
struct ItemTokenizer::State
{
    enum class Stage { Array, Open, Body, After, Failed };

    explicit State(ItemSink &s) : sink(s) {}

    ItemSink &sink;
    Stage stage = Stage::Array;
    std::unique_ptr<char[]> buf;
    std::size_t size = 0;     // bytes in the buffer
    std::size_t capacity = 0;
    std::uint64_t base = 0;   // the text offset of buf[0], for bytes not yet parsed
    std::uint64_t fed = 0;    // bytes fed so far
    bool closeSeen = false;   // the last ")" has gone by
    std::uint64_t arrayAt = 0;
    std::uint64_t openAt = 0;
    std::uint64_t bodyEndAt = 0;
    ReadOutcome outcome;      // the failure, or the layout's end
    std::size_t count = 0;    // the column count the array ends with

    bool inQuotes = false;
    bool escaped = false;
    bool justClosed = false;
    char quote = '"';
    std::size_t gathered = 0; // start of the gathered text
    std::size_t w = 0;        // its end: where the next kept character is written

    void fail(ReadFailure reason, std::uint64_t offset, QString detail = {})
    {
        outcome = layoutFailure(reason, offset, std::move(detail));
        stage = Stage::Failed;
    }

    void reserve(std::size_t n)
    {
        if (n <= capacity) return;
        const std::size_t grown = std::max(n, capacity * 2);
        auto bigger = std::make_unique<char[]>(grown);
        if (size) std::memcpy(bigger.get(), buf.get(), size);
        buf = std::move(bigger);
        capacity = grown;
    }

    // Drops the bytes before from; offsets in the text stay right.
    void dropBefore(std::size_t from)
    {
        if (from == 0) return;
        std::memmove(buf.get(), buf.get() + from, size - from);
        size -= from;
        base += from;
    }

    void searchHeader(std::size_t &r);
    void parseBody(std::size_t r);
    void endBody();
};

void ItemTokenizer::State::searchHeader(std::size_t &r)
{
    const std::string_view all(buf.get(), size);
    if (stage == Stage::Array) {
        const std::size_t at = all.find("Array", r);
        if (at == std::string_view::npos) {
            // Keep what could start the word in the next block.
            r = size > 4 ? size - 4 : 0;
            return;
        }
        arrayAt = base + at;
        stage = Stage::Open;
        r = at + 5;
    }
    const std::size_t open = all.find('(', r);
    if (open == std::string_view::npos) {
        r = size;
        return;
    }
    openAt = base + open;
    if (closeSeen) {
        fail(rfNoCloseParenthesis, openAt);
        return;
    }
    stage = Stage::Body;
    r = open + 1;
    gathered = w = r;
}

void ItemTokenizer::State::parseBody(std::size_t r)
{
    char *p = buf.get();
    const std::size_t bodyEnd = size;
    const char *end = p + bodyEnd;
    const auto keep = [&](std::size_t from, std::size_t n) {
        if (w != from) std::memmove(p + w, p + from, n);
        w += n;
    };
    const auto addItem = [&](std::size_t from, std::size_t to, FieldType kind) {
        sink.item(std::string_view(p + from, to - from), kind);
    };

    while (r < bodyEnd) {
        if (inQuotes) {
            if (!escaped) {
                // Copy the run up to the next quote or backslash in one step.
                const std::size_t stop = findQuoteOrBackslash(p, r, bodyEnd, quote);
                if (stop > r) { keep(r, stop - r); r = stop; continue; }
                if (p[r] == quote) {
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
            if (p[r] == 'n') {
                // Two bytes written for the one read: only after a backslash, so there is room.
                p[w++] = '\r';
                p[w++] = '\n';
                ++r;
            } else {
                const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(p[r])), bodyEnd - r);
                keep(r, n);
                r += n;
            }
            continue;
        }
        const char c = p[r];
        switch (kClasses[static_cast<unsigned char>(c)]) {
        case Keep: {
            // Unquoted items are mostly plain ASCII: keep the whole run at once.
            std::size_t stop = r + 1;
            while (stop < bodyEnd && kClasses[static_cast<unsigned char>(p[stop])] == Keep) ++stop;
            keep(r, stop - r);
            r = stop;
            break;
        }
        case Quote:
            inQuotes = true;
            quote = c;
            ++r;
            // With nothing gathered before it, the text starts after the quote and stays
            // where it is: only escapes then move bytes.
            if (w == gathered) gathered = w = r;
            break;
        case Comma: {
            ++r;
            if (justClosed) { justClosed = false; break; }
            std::size_t from = gathered;
            std::size_t to = w;
            while (from < to && static_cast<unsigned char>(p[from]) <= 32) ++from;
            while (to > from && static_cast<unsigned char>(p[to - 1]) <= 32) --to;
            const std::string_view item(p + from, to - from);
            if (item.empty()) return fail(rfEmptyItem, base + r - 1);
            if (item == "true" || item == "false") addItem(from, to, FieldType::ftBoolean);
            else if (item == "null") addItem(from, to, FieldType::ftUnknown);
            else if (passesNumberTest(item)) addItem(from, to, FieldType::ftFloat);
            else return fail(rfUnknownItem, base + r - 1, utf8::toQString(item));
            gathered = w = r;
            break;
        }
        case Backslash:
        case Space:
            ++r;
            break;
        case NonAscii:
            if (const std::size_t ws = whitespaceLength(p + r, end)) {
                r += ws;
            } else {
                const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(c)), bodyEnd - r);
                keep(r, n);
                r += n;
            }
            break;
        }
    }
    // Only the gathered text is carried: the next block's bytes follow it. After a
    // backslash one byte stays free, as "\n" writes two where it read two.
    const std::uint64_t parsedEnd = base + size;
    if (sink.handsBuffersOver()) {
        ItemSink::Buffer next = sink.exchange({std::move(buf), capacity});
        const std::size_t carried = w - gathered + 1;
        if (next.capacity < carried) next = {std::make_unique<char[]>(std::max(carried, capacity)), std::max(carried, capacity)};
        std::memcpy(next.bytes.get(), p + gathered, w - gathered);
        buf = std::move(next.bytes);
        capacity = next.capacity;
    } else {
        std::memmove(p, p + gathered, w - gathered);
    }
    w -= gathered;
    gathered = 0;
    size = w + (escaped ? 1 : 0);
    base = parsedEnd - size;
}

void ItemTokenizer::State::endBody()
{
    // The count item: the text gathered at the end, as it stands.
    const std::string_view countText(buf.get() + gathered, w - gathered);
    const auto parsed = parseCount(countText);
    if (!parsed || *parsed == -1 || *parsed <= 0) return fail(rfBadColumnCount, bodyEndAt);
    count = static_cast<std::size_t>(*parsed);
    stage = Stage::After;
    size = 0;
}

ItemTokenizer::ItemTokenizer(ItemSink &sink) : s_(std::make_unique<State>(sink)) {}
ItemTokenizer::~ItemTokenizer() = default;

char *ItemTokenizer::room(std::size_t n)
{
    s_->reserve(s_->size + n);
    return s_->buf.get() + s_->size;
}

void ItemTokenizer::commit(std::size_t n)
{
    State &s = *s_;
    s.fed += n;
    if (s.stage == State::Stage::After || s.stage == State::Stage::Failed) return;
    s.size += n;
    std::size_t r = s.stage == State::Stage::Body ? s.size - n : 0;
    if (s.stage != State::Stage::Body) {
        s.searchHeader(r);
        if (s.stage != State::Stage::Body) {
            if (s.stage != State::Stage::Failed) s.dropBefore(r);
            return;
        }
    }
    s.parseBody(r);
}

void ItemTokenizer::feed(std::string_view text)
{
    if (text.empty()) return;
    std::memcpy(room(text.size()), text.data(), text.size());
    commit(text.size());
}

void ItemTokenizer::bodyEnd()
{
    State &s = *s_;
    if (s.closeSeen) return;
    s.closeSeen = true;
    s.bodyEndAt = s.fed;
    if (s.stage == State::Stage::Body) s.endBody();
}

ReadOutcome ItemTokenizer::finish(std::size_t &columnCount)
{
    State &s = *s_;
    columnCount = 0;
    switch (s.stage) {
    case State::Stage::Array: s.fail(rfNoArray, 0); break;
    case State::Stage::Open: s.fail(rfNoOpenParenthesis, s.arrayAt); break;
    case State::Stage::Body: s.fail(rfNoCloseParenthesis, s.openAt); break;
    case State::Stage::After: columnCount = s.count; return {};
    case State::Stage::Failed: break;
    }
    return s.outcome;
}

bool ItemTokenizer::failed() const { return s_->stage == State::Stage::Failed; }

std::uint64_t ItemTokenizer::bodyEndOffset() const { return s_->bodyEndAt; }

} // namespace zem
