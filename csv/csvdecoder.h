#pragma once

#include "csvreader.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace zem {

// A CSV file's bytes to UTF-8, a block at a time: the byte-order mark and a character cut
// at a block's end are carried to the next block, so any cut gives the text that decoding
// the whole file at once gives. Without a mark and without a forced encoding the bytes are
// taken as UTF-8 while they are valid; the first invalid byte turns the rest to
// Windows-1252, which is only sound when no non-ASCII text passed before (restartNeeded()
// otherwise: read again, forced to Windows-1252).
class CsvDecoder
{
public:
    explicit CsvDecoder(std::optional<CsvEncoding> forced = std::nullopt) : forced_(forced) {}

    // Appends the text of the next bytes to out; the last call passes atEnd. out may stay
    // empty when only a mark or part of a character came. Without out, only checks.
    void decode(std::string_view bytes, bool atEnd, std::string *out);

    CsvEncoding encoding() const;
    bool restartNeeded() const { return restart_; }
    // Where the bytes first were not what the encoding allows (empty: nowhere).
    const QString &problem() const { return problem_; }
    // Bytes that UTF-8 chosen without a mark cannot read (each read as U+FFFD).
    std::size_t invalidBytes() const { return invalid_; }
    // Whether valid non-ASCII UTF-8 has been met.
    bool sawNonAscii() const { return nonAscii_; }
    std::uint64_t bytesIn() const { return offset_; }

private:
    enum class Mode { Start, Undecided, Utf8, Utf8Bom, Utf16Le, Utf16Be, Ansi };
    // Passes valid UTF-8 through; returns how far it got (a cut character or a switch to
    // the code page stops it early).
    std::size_t decodeUtf8(std::string_view view, bool atEnd, std::string *out, std::uint64_t base);
    void decodeUtf16(std::string_view view, bool atEnd, std::string *out, std::uint64_t base);
    void invalidUtf8(std::uint64_t at);

    std::optional<CsvEncoding> forced_;
    Mode mode_ = Mode::Start;
    std::string carry_;        // bytes of a character (or mark) that the block cut
    std::uint64_t offset_ = 0; // bytes taken so far, carry_ included
    bool nonAscii_ = false;
    bool restart_ = false;
    QString problem_;
    std::size_t invalid_ = 0;
};

} // namespace zem
