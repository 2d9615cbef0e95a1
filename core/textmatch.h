#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace zem {

// How a cell's text is compared with a wanted text, by Find and by filters alike: bytes as
// they are with matchCase, else both sides under Unicode case folding (QString's), with a
// fast path for ASCII that makes no string of the cell.
class TextMatch
{
public:
    enum class Mode { Contains, Equals, StartsWith, EndsWith };

    TextMatch(const QString &wanted, Mode mode, bool matchCase);

    bool matches(std::string_view utf8) const;
    // Whether the bytes may hold the wanted text anywhere: one pass over a table's whole
    // text pool can rule out every text cell at once.
    bool mayOccurIn(std::string_view bytes) const;
    // Whether a text of at most this many bytes may match: a long wanted text rules out the
    // texts short enough to be held in their cells, which no pool scan sees.
    bool mayMatchWithin(std::size_t bytes) const;

private:
    bool compareAscii(std::string_view utf8) const;
    bool compareFolded(const QString &folded) const;
    // Folds the cell a character at a time into a buffer on the stack, as QString folds:
    // no string is made for a cell of ordinary length.
    bool compareFoldedUtf8(std::string_view utf8) const;

    Mode mode_;
    bool matchCase_;
    std::string wanted_;   // as typed, UTF-8
    QString foldedWanted_; // case-folded, for texts beyond ASCII
    std::u32string foldedWanted32_;
    // The folded text is ASCII: cells are compared byte-wise, ASCII letters case-blind.
    // Only two characters beyond ASCII fold into ASCII (U+017F to "s", U+212A to "k"); a
    // wanted text with those letters compares a cell holding them the long way.
    bool foldedAscii_ = false;
    bool needsSpecialFolds_ = false;
    std::string foldedAsciiWanted_;
    std::string asciiPart_; // of a folded text beyond ASCII: its longest run of ASCII characters
    bool asciiPartNeedsSpecialFolds_ = false;
};

} // namespace zem
