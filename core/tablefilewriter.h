#pragma once

#include "fieldtype.h"
#include "fileidentity.h"

#include <QChar>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace zem {

class MemTable;

// Writes the table as a table file: the header comment, the array statement, the names
// line, one line per record in the table's current order and field order, and the column
// count. The table is only read: an edit in progress must be posted first, or the write is
// refused. Any failure throws ZemError naming the file and the reason, and the old file
// stays whole, since the new text goes to a temporary file that replaces it only once
// complete. progress hears of the records written and may throw to end the save: the old
// file stays. Returns the written file's identity, its hash taken from the bytes written.
using WriteProgress = std::function<void(long long done, long long total)>;
FileIdentity TableFileWriter(const QString &fileName, TextEncoding encoding, QChar quote, const MemTable &table,
                     const WriteProgress &progress = {});

// Produces the file's bytes in pieces that end at line ends, as TableFileWriter writes
// them: the table is walked once, on both cores, without holding the whole text in memory.
void writeTableFileText(const MemTable &table, TextEncoding encoding, QChar quote,
                        const std::function<void(std::string_view)> &sink, const WriteProgress &progress = {});

// The file's whole bytes in one string.
std::string buildTableFileText(const MemTable &table, TextEncoding encoding, QChar quote);

// Appends the escaped form of UTF-8 text (backslash, quote, line breaks) to out.
void appendEscaped(std::string &out, std::string_view text, std::string_view quote);

} // namespace zem
