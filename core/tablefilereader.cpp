#include "tablefilereader.h"

#include "tabledefinition.h"

#include "bytescan.h"
#include "codepage.h"
#include "memtable.h"
#include "parallel.h"
#include "prefault.h"
#include "textpool.h"
#include "utf8.h"
#include "zemerror.h"

#include <QChar>
#include <QDir>
#include <QHash>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <thread>

namespace zem {

TableReadStatusRecord TableReadStatus;

namespace {

// Bytes parsed between two progress reports.
constexpr qint64 kProgressStep = qint64{1} << 23;

// Sizing the item lists from a sample of the body instead of counting every comma.
constexpr std::size_t kCapacitySample = std::size_t{1} << 22; // bytes of the body sampled
constexpr double kCapacityMargin = 1.02;                      // a little over the sample's rate

// A text column's size: the longest text plus this; a column of nulls only gets it too.
constexpr std::size_t kTextSizeSlack = 16;
constexpr std::size_t kMaxFieldSize = 0x7FFFFFFF; // sizes are ints
constexpr std::size_t kNullTextLength = 4;        // a null counts as the text "null" in a text column


std::uint64_t packSpan(std::size_t offset, std::size_t length)
{
    return (std::uint64_t{static_cast<std::uint32_t>(offset)} << 32) | static_cast<std::uint32_t>(length);
}

std::string_view spanView(const QByteArray &text, std::uint64_t span)
{
    const TextRef ref = TextRef::unpack(span);
    return {text.constData() + ref.offset, ref.length};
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

// The value of an item that passed the number test. Empty when the conversion refuses it:
// an exponent with no digit and no point before it, or a value beyond a double's range.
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

// Columns this many items or more have their pages filled in ahead by the second core.
constexpr std::size_t kPrefaultItems = std::size_t{1} << 20;

// Where the parser puts the items: straight into the table's columns, by the column count
// the array ends with (read from the end before parsing). Until the table is built, a
// column's cells hold the items' spans and its null flags their kinds, so the file costs
// no memory beyond its text and the columns.
class ColumnSink
{
public:
    explicit ColumnSink(std::size_t columns) : n_(std::max<std::size_t>(columns, 1)), columns_(n_) {}

    std::size_t columnCount() const { return n_; }
    std::size_t count() const { return count_; }
    std::vector<ColumnData> &columns() { return columns_; }

    void reserve(std::size_t items)
    {
        names_.reserve(std::min(items, n_));
        std::vector<Prefaulter::Range> ranges;
        for (ColumnData &column : columns_) {
            column.cells.reserve(items / n_ + 1);
            column.nulls.reserve(items / n_ + 1);
            ranges.push_back({column.cells.data(), column.cells.capacity() * sizeof(std::uint64_t)});
            ranges.push_back({column.nulls.data(), column.nulls.capacity()});
        }
        // The second core takes the columns' page faults while this one parses.
        if (items >= kPrefaultItems) prefaulter_ = std::make_unique<Prefaulter>(std::move(ranges));
    }
    // The parse is over: the second core stops filling in pages.
    void finish() { prefaulter_.reset(); }

    void add(std::uint64_t span, FieldType kind)
    {
        if (count_++ < n_) {
            names_.push_back({span, kind});
            return;
        }
        ColumnData &column = columns_[next_];
        column.cells.push_back(span);
        column.nulls.push_back(static_cast<std::uint8_t>(kind));
        if (++next_ == n_) next_ = 0;
    }

    // Item i in file order.
    std::uint64_t spanAt(std::size_t i) const
    {
        if (i < n_) return names_[i].first;
        i -= n_;
        return columns_[i % n_].cells[i / n_];
    }
    FieldType kindAt(std::size_t i) const
    {
        if (i < n_) return names_[i].second;
        i -= n_;
        return static_cast<FieldType>(columns_[i % n_].nulls[i / n_]);
    }

private:
    std::size_t n_;
    std::vector<std::pair<std::uint64_t, FieldType>> names_;
    std::vector<ColumnData> columns_;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::unique_ptr<Prefaulter> prefaulter_;
};

// The column count as the end of the array gives it, before the items are parsed: the
// digits before the closing parenthesis. Only a guess: the parse finds the real one, and
// a file whose guess was wrong has its items laid out again.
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

// Splits the array of the text into items and checks the layout, on the UTF-8 text in
// place: unescaped item texts overwrite the bytes they were read from. columnCount: the
// count the array ends with.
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

// A column's kind and text size (UTF-16 code units) from its items, the kinds in the null
// flags and the spans in the cells.
std::pair<FieldType, int> inferColumnType(const QByteArray &text, const ColumnData &column)
{
    FieldType columnKind = FieldType::ftUnknown;
    std::size_t longest = 0; // longest non-null item text so far
    std::size_t size = 0;
    for (std::size_t row = 0; row < column.cells.size(); ++row) {
        const auto kind = static_cast<FieldType>(column.nulls[row]);
        const std::string_view item = spanView(text, column.cells[row]);
        const bool null = kind == FieldType::ftUnknown;
        // A text's UTF-16 length never exceeds its UTF-8 byte count, so it is counted only
        // when that count could raise a maximum; the others are ASCII, their length exact.
        std::optional<std::size_t> exact;
        const auto length = [&] {
            if (!exact) exact = kind == FieldType::ftWideString ? utf8::utf16Length(item) : item.size();
            return *exact;
        };
        const auto raise = [&](std::size_t &maximum, std::size_t bound) {
            if (bound > maximum) maximum = std::max(maximum, length());
        };
        if (!null) raise(longest, item.size());
        if (columnKind == FieldType::ftWideString) {
            if (null) size = std::max(size, kNullTextLength);
            else raise(size, item.size());
        }
        if (columnKind == FieldType::ftUnknown) {
            columnKind = kind;
            if (kind == FieldType::ftWideString) raise(size, item.size());
        } else if (!null && kind != columnKind) {
            columnKind = FieldType::ftWideString;
            size = std::max(size, longest);
        }
    }
    if (columnKind == FieldType::ftUnknown) {
        columnKind = FieldType::ftWideString;
        size = kTextSizeSlack;
    }
    if (columnKind == FieldType::ftWideString) size += kTextSizeSlack;
    return {columnKind, static_cast<int>(std::min(size, kMaxFieldSize))};
}

} // namespace

QByteArray readWholeDevice(QIODevice &device, const QString &shownName, qint64 limit)
{
    const auto tooLarge = [&] {
        return ZemError(QStringLiteral("The file \"%1\" is too large: a table file holds less than %2 bytes.").arg(shownName).arg(limit));
    };
    // A pipe or a device has no size to check first, so it is read in pieces and refused as
    // soon as it passes the limit, before it can take all memory.
    constexpr qint64 kPiece = qint64{1} << 24;
    QByteArray bytes;
    if (!device.isSequential()) {
        // A file of known size is read straight into one buffer; should it grow meanwhile,
        // the rest follows in pieces as from a pipe.
        const qint64 size = device.size() - device.pos();
        if (size >= limit) throw tooLarge();
        bytes.resize(size);
        qint64 got = 0;
        for (qint64 n = 0; got < size && (n = device.read(bytes.data() + got, size - got)) > 0;) got += n;
        bytes.truncate(got);
    }
    for (;;) {
        const QByteArray piece = device.read(std::min(kPiece, limit - bytes.size()));
        if (piece.isEmpty()) break;
        bytes += piece;
        if (bytes.size() >= limit) throw tooLarge();
    }
    return bytes;
}

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    const QString shown = QDir::toNativeSeparators(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ZemError(QStringLiteral("Cannot open the file \"%1\": %2").arg(shown, file.errorString()));
    // Texts live in a pool of at most 4 GB.
    QByteArray bytes = readWholeDevice(file, shown, static_cast<qint64>(TextPool::kMaxBytes));
    if (file.error() != QFileDevice::NoError)
        throw ZemError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, file.errorString()));
    return bytes;
}

namespace {

// Where a piece of read bytes may be cut for checking: after its last ASCII byte, which
// always ends a character. 0 when the piece holds none.
std::size_t checkableEnd(const char *bytes, std::size_t from, std::size_t to)
{
    for (std::size_t i = to; i > from; --i)
        if (static_cast<unsigned char>(bytes[i - 1]) < 0x80) return i;
    return from;
}

// A regular file read piece by piece while the second core checks its UTF-8 right behind
// the read: the check costs no time of its own. Nothing (and invalidAt untouched) for a
// file that is not a plain file of fixed size: the caller reads it the usual way.
std::optional<QByteArray> readFileCheckingUtf8(const QString &fileName, std::optional<std::size_t> &invalidAt,
                                               const ReadProgress &progress)
{
    constexpr qint64 kPiece = qint64{1} << 22;
    QFile file(fileName);
    if (std::thread::hardware_concurrency() < 2 || !file.open(QIODevice::ReadOnly) || file.isSequential()) return std::nullopt;
    const qint64 size = file.size();
    if (size < 2 * kPiece || size >= static_cast<qint64>(TextPool::kMaxBytes)) return std::nullopt;
    QByteArray bytes;
    bytes.resize(size);
    std::atomic<qint64> readSoFar{0};
    std::atomic<bool> finished{false};
    std::optional<std::size_t> bad;
    std::thread checker([&] {
        std::size_t checked = 0;
        for (;;) {
            const bool last = finished.load(std::memory_order_acquire);
            const auto available = static_cast<std::size_t>(readSoFar.load(std::memory_order_acquire));
            const std::size_t end = last ? available : checkableEnd(bytes.constData(), checked, available);
            if (end > checked) {
                if (const auto at = utf8::findInvalid({bytes.constData() + checked, end - checked})) {
                    bad = checked + *at;
                    return;
                }
                checked = end;
            } else if (last) {
                return;
            } else {
                std::this_thread::yield();
            }
        }
    });
    qint64 got = 0;
    try {
        while (got < size) {
            const qint64 n = file.read(bytes.data() + got, std::min(kPiece, size - got));
            if (n <= 0) break;
            got += n;
            readSoFar.store(got, std::memory_order_release);
            if (progress) progress(got, size);
        }
    } catch (...) {
        // The report ended the read: the checker stops before the bytes go.
        finished.store(true, std::memory_order_release);
        checker.join();
        throw;
    }
    finished.store(true, std::memory_order_release);
    checker.join();
    // A file that changed size meanwhile is read again the usual way.
    if (got != size || !file.atEnd() || file.error() != QFileDevice::NoError) return std::nullopt;
    invalidAt = bad;
    return bytes;
}

} // namespace

QByteArray readTableFileText(const QString &fileName, TextEncoding &encoding, const ReadProgress &progress)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    std::optional<std::size_t> invalidAt;
    std::optional<QByteArray> checked =
        encoding == TextEncoding::Utf8 ? readFileCheckingUtf8(fileName, invalidAt, progress) : std::nullopt;
    QByteArray bytes = checked ? std::move(*checked) : readWholeFile(fileName);
    // A byte-order mark says UTF-8 whatever was chosen: read as ANSI, its text would be
    // garbled and a save would keep it so.
    if (bytes.startsWith("\xEF\xBB\xBF")) encoding = TextEncoding::Utf8;
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (encoding == TextEncoding::Ansi) bytes = ansiToUtf8(view);
    else if (const auto bad = checked ? invalidAt : utf8::findInvalid(view)) {
        if (utf8::endsInsideCharacter(view, *bad))
            throw NotUtf8Error(QStringLiteral("The file \"%1\" ends inside a character and may be incomplete (offset %2).")
                                   .arg(shown).arg(*bad),
                               true);
        throw NotUtf8Error(QStringLiteral("The file \"%1\" is not valid UTF-8 text (invalid byte at offset %2). It may "
                                          "have been saved in ANSI.")
                               .arg(shown).arg(*bad),
                           false);
    }
    if (bytes.size() >= static_cast<qint64>(TextPool::kMaxBytes)) throw ZemError(QStringLiteral("The file \"%1\" is too large (4 GB at most).").arg(shown));
    return bytes;
}

ReadOutcome readTableText(QByteArray text, MemTable &table, const ReadProgress &progress)
{
    auto sink = std::make_unique<ColumnSink>(guessColumnCount({text.constData(), static_cast<std::size_t>(text.size())}));
    std::size_t n = 0;
    ReadOutcome outcome = parseItems(text, *sink, n, progress);
    sink->finish();
    if (!outcome.ok()) {
        TableReadStatus = outcome;
        return outcome;
    }
    if (n != sink->columnCount()) {
        // The end of the array misled the guess: lay the items out by the real count.
        auto laidOut = std::make_unique<ColumnSink>(n);
        laidOut->reserve(sink->count());
        for (std::size_t i = 0; i < sink->count(); ++i) laidOut->add(sink->spanAt(i), sink->kindAt(i));
        sink = std::move(laidOut);
    }
    std::vector<ColumnData> &columns = sink->columns();
    const std::size_t rows = columns.front().cells.size();

    // Failures past the layout leave TableReadStatus alone and tell their cause here.
    const auto failBuild = [&table](QString message) {
        table.Close();
        ReadOutcome failed;
        failed.message = std::move(message);
        return failed;
    };

    // Everything that can fail is checked before the table is touched; a failure leaves it
    // closed with what it held.
    std::vector<FieldDef> defs;
    defs.reserve(n);
    QHash<QString, std::size_t> folded; // each name case-folded, so wide tables check in linear time
    for (std::size_t c = 0; c < n; ++c) {
        const QString name = utf8::toQString(spanView(text, sink->spanAt(c)));
        if (name.isEmpty()) return failBuild(QStringLiteral("Column %1 has an empty name.").arg(c + 1));
        const QString key = name.toCaseFolded();
        if (const auto it = folded.constFind(key); it != folded.cend())
            return failBuild(QStringLiteral("The column name \"%1\" is used twice (columns %2 and %3), ignoring case.")
                                 .arg(name.left(200)).arg(*it + 1).arg(c + 1));
        folded.insert(key, c);
        defs.push_back({name, FieldType::ftUnknown, 0});
    }

    // Column by column, on both cores: the kind from the items, then in place a span becomes
    // the stored value and a kind the null flag. A number that cannot be read is told by its
    // first row, as a walk row by row would meet it.
    std::vector<std::size_t> textBytes(n, 0);
    std::vector<std::size_t> badRow(n, rows); // rows: none
    const auto buildColumn = [&](std::size_t c) {
        ColumnData &column = columns[c];
        const auto [kind, size] = inferColumnType(text, column);
        defs[c].DataType = kind;
        defs[c].Size = size;
        for (std::size_t row = 0; row < rows; ++row) {
            std::uint64_t &cell = column.cells[row];
            std::uint8_t &null = column.nulls[row];
            if (static_cast<FieldType>(null) == FieldType::ftUnknown) {
                null = 1;
                cell = 0;
                continue;
            }
            switch (kind) {
            case FieldType::ftFloat: {
                const auto value = numberItemValue(spanView(text, cell));
                if (!value) { badRow[c] = row; return; }
                cell = std::bit_cast<std::uint64_t>(*value);
                break;
            }
            case FieldType::ftBoolean: cell = spanView(text, cell) == "true" ? 1 : 0; break;
            default: textBytes[c] += TextRef::unpack(cell).length; break;
            }
            null = 0;
        }
    };
    if (progress) progress(0, static_cast<qint64>(n));
    parallelFor(n, buildColumn);
    if (progress) progress(static_cast<qint64>(n), static_cast<qint64>(n));
    if (const auto first = std::min_element(badRow.begin(), badRow.end()); first != badRow.end() && *first < rows) {
        const auto c = static_cast<std::size_t>(first - badRow.begin());
        const std::string_view item = spanView(text, columns[c].cells[*first]);
        return failBuild(QStringLiteral("The number %1 in row %2 of column \"%3\" cannot be read as a number.")
                             .arg(utf8::toQString(item).left(200))
                             .arg(*first + 1).arg(defs[c].Name.left(200)));
    }
    const std::size_t allTextBytes = std::accumulate(textBytes.begin(), textBytes.end(), std::size_t{0});

    // The file's bytes become the text pool; when texts are a small part of them, copy the
    // texts out so the rest of the file is not kept in memory.
    QByteArray pool = std::move(text);
    if (allTextBytes * 2 < static_cast<std::size_t>(pool.size())) {
        TextPool compact;
        compact.bytes().reserve(static_cast<qsizetype>(allTextBytes));
        for (std::size_t c = 0; c < n; ++c) {
            if (defs[c].DataType != FieldType::ftWideString) continue;
            ColumnData &column = columns[c];
            for (std::size_t row = 0; row < rows; ++row)
                if (!column.nulls[row]) column.cells[row] = compact.append(spanView(pool, column.cells[row])).pack();
        }
        pool = std::move(compact.bytes());
    }

    try {
        defineTable(table, defs);
    } catch (const ZemError &error) {
        return failBuild(error.message());
    }
    table.LoadColumns(std::move(pool), std::move(columns), static_cast<std::uint32_t>(rows));
    table.Close();
    return {};
}

ReadOutcome readTableFile(const QString &fileName, TextEncoding encoding, MemTable &table, const ReadProgress &progress)
{
    ReadOutcome outcome = readTableText(readTableFileText(fileName, encoding, progress), table, progress);
    outcome.encoding = encoding;
    return outcome;
}

bool TableFileReader(const QString &fileName, TextEncoding encoding, MemTable &table, const ReadProgress &progress)
{
    return readTableFile(fileName, encoding, table, progress).ok();
}

QString readFailureText(ReadFailure reason)
{
    switch (reason) {
    case rfNone: return {};
    case rfNoArray: return QStringLiteral("The text holds no \"Array\", so it holds no table.");
    case rfNoOpenParenthesis: return QStringLiteral("No \"(\" follows \"Array\".");
    case rfNoCloseParenthesis: return QStringLiteral("The array is not closed with \")\".");
    case rfEmptyItem: return QStringLiteral("Two commas follow each other with no item between them.");
    case rfUnknownItem: return QStringLiteral("An unquoted item is no number, true, false or null.");
    case rfBadColumnCount: return QStringLiteral("The array does not end with a column count of 1 or more.");
    case rfNameNotText: return QStringLiteral("The column names at the start of the array are not all quoted texts.");
    case rfRaggedValues: return QStringLiteral("The values do not fill whole rows of the given column count.");
    }
    return {};
}

} // namespace zem
