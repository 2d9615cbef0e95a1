#pragma once

#include "memtable.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zem {

// How a CSV file's bytes are text: by a byte-order mark, or without one as UTF-8 when the
// bytes are valid UTF-8 and hold non-ASCII text, else Windows-1252.
enum class CsvEncoding { Utf8Bom, Utf16Le, Utf16Be, Utf8, Ansi };
QString csvEncodingName(CsvEncoding encoding);

// Bytes in memory as UTF-8 text, and what they were read as (files are read in blocks by
// readCsvDevice, with the same decoding). forced: read without a mark as that. problem:
// where the bytes were not what the encoding allows, first place only (empty: none).
struct CsvText
{
    QByteArray utf8;
    CsvEncoding encoding = CsvEncoding::Ansi;
    QString problem;
    std::size_t invalidBytes = 0; // bytes that UTF-8, chosen for the file, cannot read
};
CsvText decodeCsv(QByteArray bytes, std::optional<CsvEncoding> forced = std::nullopt);
// Whether the file holds no text at all: no bytes, or a byte-order mark alone.
bool csvIsEmpty(const QByteArray &bytes);

// What one stored cell costs, its null bit rounded up: the unit of the cell budget, in which
// the texts' bytes count too.
inline constexpr std::uint64_t kCsvCellBytes = sizeof(std::uint64_t) + 1;

struct CsvReadSettings
{
    bool fixedWidth = false;
    bool automatic = false;       // choose the delimiter from the first two lines
    QChar delimiter = u';';       // when not automatic
    std::vector<int> splits;      // fixed width: cut positions, in characters from the line start
    bool firstRowHeaders = true;
    // At most this many cells are stored (0: no limit), the texts' bytes counting a cell
    // for every kCsvCellBytes; past it, or once the table would
    // be mostly cells the file's lines leave out (csvMostlyMissing), the read only counts
    // the table's shape, so a small file cannot make a huge table unasked.
    std::uint64_t cellBudget = 0;
    // Repeated short texts share one copy in the pool. Off when the kinds are to be
    // detected: turning columns into numbers then drops their texts from the pool in place,
    // which only a pool of one copy per cell allows.
    bool shareRepeatedTexts = true;
};

// The delimiter "Automatic" takes from the first two lines: comma, semicolon, number sign,
// tab, vertical bar, at sign, asterisk, hyphen, plus sign, ampersand, in this order. First
// the one found equally often in both lines (counting outside quotation marks), most often
// wins, the earlier on a tie; then the same with plain counts; then the one most frequent
// in either line. None: each line is one field. why: one line saying what was chosen.
std::optional<char> chooseCsvDelimiter(const QByteArray &utf8, QString *why = nullptr);

// What a read produced: the column names (empty where the file gave none) and the
// columns in the table's own storage form, the texts in one UTF-8 pool.
struct CsvTable
{
    std::vector<QString> names;
    std::vector<ColumnData> columns;
    std::vector<int> sizes; // longest data text of each column, in UTF-16 code units
    QByteArray pool;
    std::uint32_t rows = 0;
    std::size_t width = 0;   // fields of the widest line
    std::uint64_t fields = 0; // fields the file's data lines hold; the other cells are padding
    std::uint64_t textBytes = 0; // their texts' bytes: what the pool holds, or would
    // The table would pass the cell budget: only rows and width are known, nothing stored.
    bool overBudget = false;
    // Each column's kind once detected (applyCsvKinds); empty: every column is text.
    std::vector<FieldType> kinds;
};

// A read cell's text, valid while the table and its column stay as they are.
inline std::string_view csvText(const CsvTable &csv, const ColumnData &column, std::size_t row)
{
    return textcell::view(csv.pool.constData(), column.cells[row]);
}

// A column's name in the built table: the file's, or "Field" and its position when empty.
QString csvColumnName(const CsvTable &csv, std::size_t column);

// Whether a table of this many cells is mostly cells that the lines of a ragged file leave
// out, so many that the table takes far more than its file: over 32 million cells, and
// more than 16 for each field the file holds.
bool csvMostlyMissing(std::uint64_t cells, std::uint64_t fields);

using CsvReadProgress = std::function<bool(qint64 done, qint64 total)>; // false: stop

// Reads the text into columns: a quoted field runs to its closing quotation mark (a doubled
// one stands for one; the delimiter and line breaks inside are text, line breaks as CR LF);
// a vertical tab becomes CR LF; spaces at a field's start are dropped; as many columns as
// the widest line; no row after a final line break. Fixed width cuts each line at the
// splits and trims spaces. With a space as the delimiter, spaces at a field's start are
// kept. The first line gives the names when firstRowHeaders. At most maxRows data rows
// (0: all). Time and memory grow with the text's length whatever its shape. False when
// progress asked to stop. The text is parsed in slices by the parser that reads files in
// blocks (CsvParser), so any cut gives the same table.
bool readCsv(const QByteArray &utf8, const CsvReadSettings &settings, CsvTable &out, std::uint32_t maxRows = 0,
             const CsvReadProgress &progress = {});

// Defines the table from the read columns (text unless detected otherwise, a text column's
// size the longest text plus 16; named as csvColumnName says) and loads the records. Throws
// ZemError, before the table is touched, for a name repeated ignoring case.
void buildCsvTable(CsvTable &&csv, MemTable &table);

} // namespace zem
