#pragma once

#include "fieldtype.h"
#include "zemerror.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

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

    bool ok() const { return reason == rfNone && message.isEmpty(); }
};

// Why the last read failed in the item stage: reason 0 until the first such failure.
using TableReadStatusRecord = ReadOutcome;
extern TableReadStatusRecord TableReadStatus;

using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// Reads the file into the table and leaves it closed. False when the content is rejected
// (TableReadStatus tells why for the item stage) or the table cannot be built from it;
// throws ZemError when the file cannot be read or is not valid UTF-8 as UTF-8.
bool TableFileReader(const QString &fileName, TextEncoding encoding, MemTable &table,
                     const ReadProgress &progress = {});

// The same read, telling what went wrong (ok() on success) and the encoding used.
ReadOutcome readTableFile(const QString &fileName, TextEncoding encoding, MemTable &table,
                          const ReadProgress &progress = {});

// All of a device's bytes; throws ZemError naming the file once they reach limit bytes,
// also for a pipe or a device without end.
QByteArray readWholeDevice(QIODevice &device, const QString &shownName, qint64 limit);

// All of a file's bytes, within the limit the text pool sets; throws ZemError naming the
// file when it cannot be opened or read, or is too large.
QByteArray readWholeFile(const QString &fileName);

// A table file read as UTF-8 that is not: cut off inside a character at its end, or in
// another encoding (most likely ANSI, which the user may choose instead).
class NotUtf8Error : public ZemError
{
public:
    NotUtf8Error(QString message, bool endsInsideCharacter) : ZemError(std::move(message)), cutOff_(endsInsideCharacter) {}
    bool endsInsideCharacter() const { return cutOff_; }

private:
    bool cutOff_;
};

// The decoded text of a table file, as UTF-8; throws ZemError as TableFileReader does. A
// file that starts with a UTF-8 byte-order mark is read as UTF-8, and encoding says so.
// progress hears of the bytes read of a large file and may throw to end the read.
QByteArray readTableFileText(const QString &fileName, TextEncoding &encoding, const ReadProgress &progress = {});

// Reads already decoded UTF-8 text into the table, as TableFileReader does after decoding.
ReadOutcome readTableText(QByteArray text, MemTable &table, const ReadProgress &progress = {});

} // namespace zem
