#pragma once

#include "csvreader.h"

#include <QString>

#include <optional>

class QIODevice;

namespace zem {

// What reading a CSV file's bytes met: the encoding it was read as (a byte-order mark wins
// over forced), the first place the bytes were not what it allows, and the bytes UTF-8
// chosen without a mark could not read.
struct CsvDecoding
{
    CsvEncoding encoding = CsvEncoding::Ansi;
    QString problem;
    std::size_t invalidBytes = 0;
    std::uint64_t textBytes = 0; // the text's length in UTF-8
};

struct CsvFileReadOptions
{
    std::optional<CsvEncoding> forced; // the encoding of a file without a mark
    std::uint32_t maxRows = 0;         // at most this many data rows (0: all)
    std::size_t blockSize = std::size_t{1} << 20;
};

// Reads a CSV file from the device's position in blocks: each block decoded (on a second
// thread while the one before is parsed) and parsed as readCsv says, so memory holds the
// table and a few blocks, never the file. Without a mark or forced encoding, bytes that
// turn out not to be UTF-8 after non-ASCII text make it read again as Windows-1252. Throws
// ZemError naming shownName when the device cannot be read, is too large, or ends before
// its size (a file shortened meanwhile). False when progress asked to stop.
bool readCsvDevice(QIODevice &device, const QString &shownName, const CsvReadSettings &settings, CsvTable &out,
                   CsvDecoding *decoding = nullptr, const CsvFileReadOptions &options = {}, const CsvReadProgress &progress = {});

// A whole file's encoding and what reading it would meet, read once in blocks without
// keeping them, for the choice before the import: the mark's encoding, or without one
// UTF-8 when the bytes are valid UTF-8 holding non-ASCII text, else Windows-1252.
struct CsvFileScan
{
    bool marked = false;
    CsvEncoding chosen = CsvEncoding::Ansi;
    QString problem;              // with a mark: reading in its encoding; without: as UTF-8
    std::size_t invalidBytes = 0; // without a mark, as UTF-8
    // What a read gives with the user's choice for a file without a mark.
    CsvDecoding readAs(CsvEncoding choice) const;
};
// Nothing when progress asked to stop.
std::optional<CsvFileScan> scanCsvDevice(QIODevice &device, const QString &shownName, const CsvReadProgress &progress = {});

} // namespace zem
