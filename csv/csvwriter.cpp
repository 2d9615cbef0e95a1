/*
 * Writes a MemTable as CSV text. appendCsvField decides each field's quoting and line-break
 * handling. writeCsvText sends a first piece (byte-order mark, names line, or an empty record
 * line) to a sink, then each block of records built by appendCsvLines, converting every piece to
 * ANSI when asked. CsvFileWriter checks the delimiter, streams the pieces into a CheckedSaveFile
 * and commits it. The delimiter travels as its UTF-8 bytes throughout, and conversion happens only
 * on finished pieces.
 */
#include "csvwriter.h"

#include "blockwriter.h"
#include "bytescan.h"
#include "codepage.h"
#include "csvlines.h"
#include "memtable.h"
#include "savefile.h"
#include "zemerror.h"

namespace zem {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// Replaces each line break of a field that is enclosed only for its delimiter or breaks, when
// multiLineCells is off.
constexpr char kVerticalTab = '\x0B';

void enclose(std::string &text)
{
    text.insert(text.begin(), '"');
    text.push_back('"');
}

// Each line break (CR LF, a lone CR or a lone LF) becomes the one character.
void replaceLineBreaks(std::string &text, char by)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out.push_back(by);
            // CR LF collapses into one character: "a", CR LF, LF, "b" with a line feed gives "a",
            // LF, LF, "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    text.swap(out);
}

} // namespace

QString csvDelimiterProblem(const QString &delimiter)
{
    if (delimiter.isEmpty()) return QStringLiteral("Please enter a separator: one character between the fields.");
    // A surrogate is only half of a character beyond the Basic Multilingual Plane, which one QChar
    // cannot carry.
    if (delimiter.size() > 1 || delimiter.at(0).isSurrogate()) return QStringLiteral("The separator is one character.");
    if (delimiter == u"\"") return QStringLiteral("A quotation mark cannot be the separator: it encloses fields.");
    if (delimiter == u"\r" || delimiter == u"\n") return QStringLiteral("A line break cannot be the separator: it ends lines.");
    return {};
}

QString csvDelimiterProblem(const QString &delimiter, TextEncoding encoding)
{
    if (QString problem = csvDelimiterProblem(delimiter); !problem.isEmpty()) return problem;
    if (encoding == TextEncoding::Ansi && !ansiCanHold(delimiter.at(0).unicode()))
        return QStringLiteral("ANSI cannot hold the separator \"%1\": choose another one, or Unicode.").arg(delimiter);
    return {};
}

void appendCsvField(std::string &out, std::string_view text, std::string_view delimiter, const CsvWriteSettings &settings)
{
    // Most cells need no care: no quotation mark, delimiter or line break.
    const char first = delimiter.empty() ? '"' : delimiter.front();
    // Only the delimiter's first UTF-8 byte is scanned for; a match on it alone sends the field to
    // the careful path, where the whole delimiter is searched. A result equal to the text's size
    // means none of the bytes occur.
    const std::size_t special = bytescan::findAny(text.data(), 0, text.size(), '"', '\r', '\n', first);
    // Readers drop blanks at a field's start: a blank at either end is kept only enclosed.
    const bool blankEdge = !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
    // Example with ';': "abc" is written as it is, and an empty text as nothing, or as two
    // quotation marks with quoteEmptyCells.
    if (!settings.alwaysQuotes && special == text.size() && !blankEdge) {
        if (text.empty() && settings.quoteEmptyCells) out.append("\"\"");
        else out.append(text);
        return;
    }
    std::string field;
    field.reserve(text.size() + 8);
    bool hasQuote = false;
    // Example: a"b becomes a""b, which is then enclosed as "a""b" when it holds no delimiter.
    for (const char c : text) {
        field.push_back(c);
        if (c == '"') {
            field.push_back('"');
            hasQuote = true;
        }
    }
    const bool hasDelimiter = !delimiter.empty() && field.find(delimiter) != std::string::npos;
    // A field holding both a quotation mark and the delimiter is not enclosed here; the delimiter
    // branch below encloses it, so no field is enclosed twice.
    const bool enclosed = settings.alwaysQuotes || (hasQuote && !hasDelimiter);
    if (enclosed) enclose(field);
    if (field.empty()) {
        if (settings.quoteEmptyCells) out.append("\"\"");
        return;
    }
    // Any line break makes the field span lines: written raw it would split the record.
    const bool spansLines = field.find_first_of("\r\n") != std::string::npos;
    // A value whose only concern is a blank at an edge, such as " x", is enclosed here alone.
    if (!enclosed && !hasDelimiter && !spansLines && blankEdge) enclose(field);
    // Example with ';' and multiLineCells off: x;y becomes "x;y", and a CR LF b becomes a,
    // vertical tab, b in quotation marks; under alwaysQuotes the break becomes a lone line feed
    // inside the quotes instead.
    if (hasDelimiter || spansLines) {
        if (settings.multiLineCells) {
            if (!enclosed) enclose(field);
        } else if (enclosed) {
            replaceLineBreaks(field, '\n');
        } else {
            replaceLineBreaks(field, kVerticalTab);
            enclose(field);
        }
    }
    out.append(field);
}

void writeCsvText(const MemTable &table, const CsvWriteSettings &settings, const std::function<void(std::string_view)> &sink,
                  const CsvProgress &progress)
{
    // A QChar delimiter can take up to three UTF-8 bytes, so the field code compares byte strings,
    // not characters.
    const QByteArray delimiterBytes = QString(settings.delimiter).toUtf8();
    const std::string_view delimiter(delimiterBytes.constData(), static_cast<std::size_t>(delimiterBytes.size()));
    const auto toFile = [&settings](std::string &utf8) {
        // Conversion runs on each finished piece, so every length and search before it is in
        // UTF-8.
        if (settings.encoding == TextEncoding::Ansi) {
            const QByteArray ansi = utf8ToAnsi(utf8);
            utf8.assign(ansi.constData(), static_cast<std::size_t>(ansi.size()));
        }
    };
    std::string head;
    // Only UTF-8 output begins with a byte-order mark; ANSI output has none.
    if (settings.encoding == TextEncoding::Utf8) head.append(kBom);

    const int fieldCount = table.FieldCount();
    if (settings.firstRowHeaders) {
        for (int f = 0; f < fieldCount; ++f) {
            if (f > 0) head.append(delimiter);
            const QByteArray name = table.Fields(f).FieldName().toUtf8();
            appendCsvField(head, std::string_view(name.constData(), static_cast<std::size_t>(name.size())), delimiter, settings);
        }
        head.append(kLineEnd);
    }
    const WrittenRecords which = settings.shownOnly ? WrittenRecords::Shown : WrittenRecords::All;
    const std::size_t records = which == WrittenRecords::Shown ? table.viewOrder().size() : table.recordOrder().size();
    // With no record and no names line the output still gets one line; a table without fields then
    // writes CR LF alone.
    if (records == 0 && !settings.firstRowHeaders) {
        // At least one line: the fields of a record with every cell empty.
        for (int f = 0; f < fieldCount; ++f) {
            if (f > 0) head.append(delimiter);
            appendCsvField(head, {}, delimiter, settings);
        }
        head.append(kLineEnd);
    }
    toFile(head);
    // The head is sent even when it is empty, as in ANSI with names off and records present.
    sink(head);

    // The record selection chosen above decides which records writeRecordBlocks visits; each block
    // is turned into lines and converted before the sink gets it.
    writeRecordBlocks(
        table,
        [&](const RecordBlock &block, std::string &out) {
            appendCsvLines(block, delimiter, settings, out);
            toFile(out);
        },
        sink, progress, which);
}

void CsvFileWriter(const QString &fileName, const MemTable &table, const CsvWriteSettings &settings, const CsvProgress &progress)
{
    // The delimiter is checked before the save file is created, so a bad one stops the export
    // before any file is opened.
    if (const QString problem = csvDelimiterProblem(settings.delimiter, settings.encoding); !problem.isEmpty()) throw ZemError(problem);
    CheckedSaveFile file(fileName);
    writeCsvText(table, settings, [&file](std::string_view piece) { file.write(piece); }, progress);
    // Reached only when every piece was written without throwing.
    file.commit();
}

} // namespace zem
