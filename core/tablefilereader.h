#pragma once

#include "fileidentity.h"

#include "fieldtype.h"
#include "tablefileinput.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zem {

class MemTable;

// Why a read failed. The numbers are the reasons the format's readers record.
enum ReadFailure : std::uint8_t {
    rfNone = 0,
    rfNoArray = 1,            // no "Array" in the text
    rfNoOpenParenthesis = 2,  // no "(" after it
    rfNoCloseParenthesis = 3, // no ")" after that
    rfEmptyItem = 4,          // nothing between two commas
    rfUnknownItem = 5,        // an unquoted item that is no number, truth value or null
    rfBadColumnCount = 6,     // the last item is no column count of 1 or more
    rfNameNotText = 7,        // one of the first items (the names) is not quoted text
    rfRaggedValues = 8,       // the values do not fill whole rows
};

// A sentence for each reason, for messages.
QString readFailureText(ReadFailure reason);

// What a read found wrong: the reason (rfNone when the layout was good but the table
// could not be built from it), the offending item's text where there is one, the byte
// offset in the decoded text where reading stopped (-1: none), and a sentence for people.
struct ReadOutcome
{
    ReadFailure reason = rfNone;
    QString detail;
    qint64 offset = -1;
    QString message;
    TextEncoding encoding = TextEncoding::Utf8; // what the text was read as
    // The file read, as identifyFile tells it, its hash taken from the bytes as they were
    // read (exists false when the file changed meanwhile or was no plain file).
    FileIdentity identity;

    bool ok() const { return reason == rfNone && message.isEmpty(); }
};

// Why the last read failed in the item stage: reason 0 until the first such failure. Kept
// for TableFileReader's callers, which get only a bool; readTableFile tells it directly.
using TableReadStatusRecord = ReadOutcome;
extern TableReadStatusRecord TableReadStatus;

// Reads the file into the table and leaves it closed, telling what went wrong (ok() on
// success) and the encoding used; throws ZemError when the file cannot be read or is not
// valid UTF-8 as UTF-8.
ReadOutcome readTableFile(const QString &fileName, TextEncoding encoding, MemTable &table,
                          const ReadProgress &progress = {});

// The same read as a bool, the reason of an item-stage failure left in TableReadStatus.
bool TableFileReader(const QString &fileName, TextEncoding encoding, MemTable &table,
                     const ReadProgress &progress = {});

// Reads already decoded UTF-8 text into the table, as TableFileReader does after decoding.
ReadOutcome readTableText(QByteArray text, MemTable &table, const ReadProgress &progress = {});

// The file reader's work on a file's bytes held in memory, read in blocks of blockSize as
// the file is: the same table or the same failure for every block size.
ReadOutcome readTableBytes(std::string_view bytes, TextEncoding &encoding, MemTable &table, std::size_t blockSize,
                           const ReadProgress &progress = {});

} // namespace zem
