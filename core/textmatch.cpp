/*
 * Decides whether a cell's UTF-8 text matches a wanted text in one of four modes, by bytes when
 * case matters, else under QString's case folding. The constructor prepares the wanted text once:
 * as typed, folded as QString, UTF-8 and UTF-32, and, when folded text is not ASCII, its longest
 * ASCII run. matches takes the cheapest path that can decide: byte comparison with ASCII lowering,
 * rejection by that run, then folding per character on the stack. mayOccurIn and mayMatchWithin
 * only rule out, answering true whenever they cannot tell.
 */
#include "textmatch.h"

#include "bytescan.h"
#include "utf8.h"

#include <QList>

namespace zem {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isAscii(std::string_view text)
{
    return bytescan::findNonAscii(reinterpret_cast<const unsigned char *>(text.data()), 0, text.size()) == text.size();
}

// The lower side must already be lowercase; only the text's ASCII letters are lowered, and other
// bytes must be equal as they are.
bool equalsLower(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowerAscii(text[i]) != lower[i]) return false;
    return true;
}

// Scans each start whose first byte matches; an empty wanted text is in every text.
bool containsLower(std::string_view text, std::string_view lower)
{
    if (lower.empty()) return true;
    if (lower.size() > text.size()) return false;
    const char first = lower.front();
    const std::size_t last = text.size() - lower.size();
    for (std::size_t i = 0; i <= last; ++i)
        if (lowerAscii(text[i]) == first && equalsLower(text.substr(i, lower.size()), lower)) return true;
    return false;
}

// The UTF-8 of the two characters beyond ASCII that fold into ASCII letters.
constexpr std::string_view kLongS = "\xC5\xBF";
constexpr std::string_view kKelvin = "\xE2\x84\xAA";

// Such a cell can match an 's' or 'k' only once folded, which the byte-wise case-blind compare
// cannot see.
bool holdsSpecialFolds(std::string_view text)
{
    return text.find(kLongS) != std::string_view::npos || text.find(kKelvin) != std::string_view::npos;
}

} // namespace

TextMatch::TextMatch(const QString &wanted, Mode mode, bool matchCase)
    : mode_(mode), matchCase_(matchCase), wanted_(wanted.toStdString()), foldedWanted_(wanted.toCaseFolded())
{
    const QByteArray folded = foldedWanted_.toUtf8();
    foldedAsciiWanted_.assign(folded.constData(), static_cast<std::size_t>(folded.size()));
    foldedAscii_ = isAscii(foldedAsciiWanted_);
    // Only a folded text with 's' or 'k' can be matched through U+017F or U+212A.
    needsSpecialFolds_ = foldedAsciiWanted_.find_first_of("ks") != std::string::npos;
    if (!foldedAscii_) {
        // Its longest ASCII part, which a cell must hold to hold the wanted text.
        for (std::size_t i = 0; i < foldedAsciiWanted_.size();) {
            // The byte after each ASCII run is skipped, and continuation bytes give empty runs.
            // "naïve" folds to "na", two bytes, "ve": runs "na" and "ve", and "na" stays, since
            // only a longer run replaces it.
            std::size_t j = i;
            while (j < foldedAsciiWanted_.size() && static_cast<unsigned char>(foldedAsciiWanted_[j]) < 0x80) ++j;
            if (j - i > asciiPart_.size()) asciiPart_ = foldedAsciiWanted_.substr(i, j - i);
            i = j + 1;
        }
        asciiPartNeedsSpecialFolds_ = asciiPart_.find_first_of("ks") != std::string::npos;
    }
    for (const char32_t c : foldedWanted_.toUcs4()) foldedWanted32_.push_back(c);
}

bool TextMatch::compareFoldedUtf8(std::string_view utf8) const
{
    // The limit is checked only while a character remains, so exactly 256 characters stay on the
    // stack; a longer text is folded whole as a QString.
    constexpr std::size_t kMost = 256;
    char32_t folded[kMost];
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++n) {
        if (n == kMost) return compareFolded(utf8::toQString(utf8).toCaseFolded());
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            folded[n] = byte >= 'A' && byte <= 'Z' ? char32_t(byte - 'A' + 'a') : char32_t(byte);
            ++i;
            continue;
        }
        std::size_t length = 1;
        // decode sets length to the bytes the character took; each code point is folded alone, to
        // one code point.
        folded[n] = QChar::toCaseFolded(utf8::decode(utf8.data() + i, length));
        i += length;
    }
    const std::u32string_view text(folded, n);
    switch (mode_) {
    case Mode::Equals: return text == foldedWanted32_;
    case Mode::StartsWith: return text.starts_with(foldedWanted32_);
    case Mode::EndsWith: return text.ends_with(foldedWanted32_);
    case Mode::Contains: break;
    }
    return text.find(foldedWanted32_) != std::u32string_view::npos;
}

bool TextMatch::compareAscii(std::string_view utf8) const
{
    // Case-blind, only the cell's ASCII letters are lowered, so callers use this just when the
    // folded wanted text is ASCII or case is matched.
    const std::string_view wanted = matchCase_ ? std::string_view(wanted_) : std::string_view(foldedAsciiWanted_);
    const auto same = [&](std::string_view part) { return matchCase_ ? part == wanted : equalsLower(part, wanted); };
    // Without this, EndsWith's start offset would underflow for a cell shorter than the wanted
    // text.
    if (mode_ != Mode::Contains && utf8.size() < wanted.size()) return false;
    switch (mode_) {
    case Mode::Equals: return same(utf8);
    case Mode::StartsWith: return same(utf8.substr(0, wanted.size()));
    case Mode::EndsWith: return same(utf8.substr(utf8.size() - wanted.size()));
    case Mode::Contains: break;
    }
    return matchCase_ ? utf8.find(wanted) != std::string_view::npos : containsLower(utf8, wanted);
}

bool TextMatch::compareFolded(const QString &folded) const
{
    switch (mode_) {
    case Mode::Equals: return folded == foldedWanted_;
    case Mode::StartsWith: return folded.startsWith(foldedWanted_);
    case Mode::EndsWith: return folded.endsWith(foldedWanted_);
    case Mode::Contains: break;
    }
    return folded.contains(foldedWanted_);
}

bool TextMatch::matches(std::string_view utf8) const
{
    // Byte-wise: a UTF-8 text holds another exactly where its bytes do, at character bounds.
    if (matchCase_) return compareAscii(utf8);
    // Byte-wise unless the wanted text has 's' or 'k' and the cell holds U+017F or U+212A, which
    // only folding turns into those letters.
    if (foldedAscii_ && !(needsSpecialFolds_ && holdsSpecialFolds(utf8))) return compareAscii(utf8);
    // Case folding keeps ASCII text ASCII: it cannot hold a folded text beyond ASCII.
    if (!foldedAscii_ && isAscii(utf8)) return false;
    // Only ASCII letters (and the two special folds) fold into ASCII, so a cell without the
    // wanted text's ASCII part, case-blind, is ruled out without folding it.
    if (asciiPart_.size() > 1 && !(asciiPartNeedsSpecialFolds_ && holdsSpecialFolds(utf8)) && !containsLower(utf8, asciiPart_))
        return false;
    return compareFoldedUtf8(utf8);
}

bool TextMatch::mayOccurIn(std::string_view bytes) const
{
    if (matchCase_) return bytes.find(wanted_) != std::string_view::npos;
    // A folded text beyond ASCII, or a special character in the bytes, leaves them unruled out.
    if (!foldedAscii_ || (needsSpecialFolds_ && holdsSpecialFolds(bytes))) return true;
    return containsLower(bytes, foldedAsciiWanted_);
}

bool TextMatch::mayMatchWithin(std::size_t bytes) const
{
    // Case-sensitive, "hello" needs 5 bytes, so a limit of 4 rules it out.
    if (matchCase_) return wanted_.size() <= bytes;
    // A character folds into ASCII from no fewer bytes than it folds to.
    return !foldedAscii_ || foldedAsciiWanted_.size() <= bytes;
}

} // namespace zem
