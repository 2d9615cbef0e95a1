#pragma once

#include "fieldtype.h"

#include <QChar>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace zem {

class MemTable;

// What a CSV export writes, as the export settings dialog holds it.
struct CsvWriteSettings
{
    bool firstRowHeaders = true; // the first line holds the column names
    QChar delimiter = u';';
    bool alwaysQuotes = false;    // every field in quotation marks
    bool quoteEmptyCells = false; // an empty field as two quotation marks
    bool multiLineCells = false;  // a field keeps its line breaks, in quotation marks
    TextEncoding encoding = TextEncoding::Utf8;
    bool shownOnly = false; // only the records a filtered view shows, else every record
};

// Why a delimiter cannot serve, or an empty text when it can: it must be one character,
// and neither a quotation mark nor a line break.
QString csvDelimiterProblem(const QString &delimiter);
// The same, and in ANSI the code page must hold it: else it would be written as "?".
QString csvDelimiterProblem(const QString &delimiter, TextEncoding encoding);

// Appends one cell's text (UTF-8) as a field: quotation marks doubled; enclosed when every
// field is, when it holds a quotation mark but no delimiter, or starts or ends with a blank
// (space or tab); an empty field as two
// quotation marks when asked; a field holding the delimiter or a line break (CR LF, CR or
// LF) enclosed once, its line breaks kept with multiLineCells, else each a line feed in an
// enclosed field or a vertical tab in one enclosed for that reason.
void appendCsvField(std::string &out, std::string_view text, std::string_view delimiter, const CsvWriteSettings &settings);

using CsvProgress = std::function<void(qint64 done, qint64 total)>;

// Produces the CSV text of the table in pieces that end at line ends: the names line when
// asked, then one line per record in the table's current order (truth values "Wahr" and
// "Falsch", numbers in the number text, nulls empty), at least one line, each ended by
// CR LF; UTF-8 with a byte-order mark or ANSI without. The table is only read, on both
// cores: an edit in progress must be posted first, or the export is refused.
void writeCsvText(const MemTable &table, const CsvWriteSettings &settings, const std::function<void(std::string_view)> &sink,
                  const CsvProgress &progress = {});

// Writes the CSV file; an existing file is replaced only once the new one is complete.
// Throws ZemError naming the file and the reason when it cannot be written.
void CsvFileWriter(const QString &fileName, const MemTable &table, const CsvWriteSettings &settings,
                   const CsvProgress &progress = {});

} // namespace zem
