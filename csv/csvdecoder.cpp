/*
 * Turns a CSV file's bytes into UTF-8 as a state machine on mode_: Start looks for a byte-order
 * mark, then each block goes to the code-page conversion, decodeUtf16 or decodeUtf8. Bytes that a
 * block cuts off are kept in carry_ and put in front of the next block, and base follows the file
 * offset of the view's first byte so messages name true positions. Only the first problem is kept
 * in problem_. Once restart_ is set, every later call does nothing.
 */
#include "csvdecoder.h"

#include "bytescan.h"
#include "codepage.h"
#include "utf8.h"

#include <QChar>

namespace zem {

namespace {

// U+FFFD in UTF-8, written once for each invalid UTF-8 byte or lone UTF-16 surrogate.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Encodes a code point at or below U+10FFFF in the shortest form. For example, U+20AC takes the
// three-byte branch: 0xE0|2, 0x80|0x02, 0x80|0x2C gives E2 82 AC. decodeUtf16 never passes it a
// lone surrogate.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// True when any byte is 0x80 or higher.
bool hasNonAscii(std::string_view bytes)
{
    return bytescan::findNonAscii(reinterpret_cast<const unsigned char *>(bytes.data()), 0, bytes.size()) < bytes.size();
}

} // namespace

CsvEncoding CsvDecoder::encoding() const
{
    switch (mode_) {
    case Mode::Utf8Bom: return CsvEncoding::Utf8Bom;
    case Mode::Utf16Le: return CsvEncoding::Utf16Le;
    case Mode::Utf16Be: return CsvEncoding::Utf16Be;
    case Mode::Utf8: return CsvEncoding::Utf8;
    case Mode::Ansi: return CsvEncoding::Ansi;
    // An all-ASCII text reads the same in either encoding, so it reports the code page unless
    // valid non-ASCII UTF-8 was met.
    case Mode::Undecided: return nonAscii_ ? CsvEncoding::Utf8 : CsvEncoding::Ansi;
    case Mode::Start: break;
    }
    // Reached only when no byte ever arrived to decide the mode.
    return forced_.value_or(CsvEncoding::Ansi);
}

void CsvDecoder::decode(std::string_view bytes, bool atEnd, std::string *out)
{
    // The caller reads the whole file again, forced to the code page, so later blocks are ignored.
    if (restart_) return;
    // Carried bytes come before this block in the file, so base steps back over them.
    std::uint64_t base = offset_ - carry_.size(); // the file offset of view's first byte
    offset_ += bytes.size();
    std::string joined;
    std::string_view view = bytes;
    if (!carry_.empty()) {
        // Rare (a block ending inside a character) and short-lived: one copy of the block.
        joined = std::move(carry_);
        joined.append(bytes);
        carry_.clear();
        view = joined;
    }
    for (;;) {
        switch (mode_) {
        case Mode::Start:
            // Fewer than three bytes may be the start of a mark; they wait for the next block
            // unless the file ends.
            if (view.size() < 3 && !atEnd) {
                carry_.assign(view);
                return;
            }
            if (view.starts_with("\xEF\xBB\xBF")) {
                mode_ = Mode::Utf8Bom;
                view.remove_prefix(3);
                base += 3;
            } else if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) {
                mode_ = view[0] == '\xFF' ? Mode::Utf16Le : Mode::Utf16Be;
                view.remove_prefix(2);
                base += 2;
            } else if (forced_) {
                mode_ = *forced_ == CsvEncoding::Ansi ? Mode::Ansi : Mode::Utf8;
            } else {
                mode_ = Mode::Undecided;
            }
            // Goes round again to decode the rest of the view in the chosen mode.
            continue;
        case Mode::Ansi:
            if (out && !view.empty()) {
                const QByteArray utf8 = ansiToUtf8(view);
                out->append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            }
            return;
        case Mode::Utf16Le:
        case Mode::Utf16Be:
            decodeUtf16(view, atEnd, out, base);
            return;
        case Mode::Utf8:
        case Mode::Utf8Bom:
        case Mode::Undecided: {
            const std::size_t used = decodeUtf8(view, atEnd, out, base);
            if (restart_) return;
            // The switch happened at the invalid byte, so the rest of the view from there is
            // converted as the code page in the same call.
            if (mode_ == Mode::Ansi) {
                view.remove_prefix(used);
                base += used;
                continue;
            }
            // Whatever decodeUtf8 left unread is a cut character.
            carry_.assign(view.substr(used));
            return;
        }
        }
    }
}

std::size_t CsvDecoder::decodeUtf8(std::string_view view, bool atEnd, std::string *out, std::uint64_t base)
{
    std::size_t i = 0;
    while (i < view.size()) {
        const std::string_view rest = view.substr(i);
        const std::optional<std::size_t> bad = utf8::findInvalid(rest);
        const std::size_t good = bad.value_or(rest.size());
        // Checked only up to the first invalid byte; once set, the flag stays set.
        if ((mode_ == Mode::Undecided || mode_ == Mode::Utf8) && !nonAscii_) nonAscii_ = hasNonAscii(rest.substr(0, good));
        if (out) out->append(rest.data(), good);
        i += good;
        if (!bad) break;
        // The invalid byte begins a character that only the block's end cut, so it is left for the
        // caller to carry.
        if (!atEnd && utf8::endsInsideCharacter(rest, good)) return i; // the next block completes it
        if (mode_ == Mode::Undecided) {
            // Not UTF-8, so the code page: sound to switch only while all so far was ASCII.
            if (nonAscii_) restart_ = true;
            else mode_ = Mode::Ansi;
            return i;
        }
        // With UTF-8 chosen, each invalid byte is replaced on its own, and scanning resumes at the
        // next byte.
        invalidUtf8(base + i);
        if (out) out->append(kReplacement);
        ++i;
    }
    return i;
}

void CsvDecoder::invalidUtf8(std::uint64_t at)
{
    // With a mark, only the message is kept; invalid_ counts bytes only for UTF-8 chosen without a
    // mark.
    if (mode_ == Mode::Utf8Bom) {
        if (problem_.isEmpty()) problem_ = QStringLiteral("Invalid UTF-8 at byte %1, read as U+FFFD.").arg(at);
        return;
    }
    if (problem_.isEmpty()) problem_ = QStringLiteral("Not valid UTF-8 at byte %1 (shown as \uFFFD)").arg(at);
    ++invalid_;
}

void CsvDecoder::decodeUtf16(std::string_view view, bool atEnd, std::string *out, std::uint64_t base)
{
    const bool little = mode_ == Mode::Utf16Le;
    const auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(view[i]);
        const auto b = static_cast<unsigned char>(view[i + 1]);
        return little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    };
    const std::size_t n = view.size();
    std::size_t i = 0;
    while (i + 1 < n) {
        const char16_t unit = unitAt(i);
        if (QChar::isHighSurrogate(unit)) {
            // A pair needs four bytes. A high surrogate followed by anything else falls through to
            // the replacement below.
            if (i + 3 < n) {
                if (const char16_t low = unitAt(i + 2); QChar::isLowSurrogate(low)) {
                    if (out) appendUtf8(*out, QChar::surrogateToUcs4(unit, low));
                    i += 4;
                    continue;
                }
            } else if (!atEnd) {
                break; // its low half may come with the next block
            }
        } else if (!QChar::isLowSurrogate(unit)) {
            if (out) appendUtf8(*out, unit);
            i += 2;
            continue;
        }
        if (out) out->append(kReplacement);
        if (problem_.isEmpty())
            problem_ = QStringLiteral("Invalid UTF-16 at byte %1: a lone surrogate (U+%2), read as U+FFFD.")
                           .arg(base + i)
                           .arg(QString::number(unit, 16).toUpper().rightJustified(4, u'0'));
        i += 2;
    }
    // What is left is a single odd byte, or a high surrogate waiting for its low half.
    if (i == n) return;
    // At the end only the odd last byte can remain, since the loop takes every complete unit.
    if (!atEnd) carry_.assign(view.substr(i));
    else if (problem_.isEmpty())
        problem_ = QStringLiteral("Invalid UTF-16 at byte %1: the file ends in half a character, which is left out.").arg(base + i);
}

} // namespace zem
