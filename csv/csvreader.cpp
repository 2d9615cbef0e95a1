/*
 * Turns raw CSV bytes into a table. decodeCsv makes UTF-8 text and reports the encoding it read,
 * and chooseCsvDelimiter guesses a separator from the first two lines. readCsv feeds the text in
 * slices to CsvParser, which fills a CsvTable, and buildCsvTable consumes that CsvTable to define
 * and load a MemTable. csvIsEmpty and csvMostlyMissing are checks made around a read, and
 * csvColumnName gives the names buildCsvTable uses.
 */
#include "csvreader.h"

#include "csvdecoder.h"
#include "csvparser.h"
#include "tabledefinition.h"
#include "textpool.h"
#include "zemerror.h"

#include <algorithm>
#include <array>
#include <climits>

namespace zem {

namespace {

// Example: a text column whose longest text is 40 code units is defined with size 56.
constexpr int kSizeSlack = 16; // a column's size: its longest text plus this
// The order matters: on equal counts the earlier candidate wins, since only a strictly greater
// count replaces the best one.
constexpr std::array<char, 10> kCandidates = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};

// The first two physical lines.
std::array<std::string_view, 2> firstTwoLines(const QByteArray &utf8)
{
    // A line the text does not have stays an empty view.
    std::array<std::string_view, 2> lines{};
    std::string_view rest(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    for (auto &line : lines) {
        const std::size_t end = rest.find_first_of("\r\n");
        line = rest.substr(0, end);
        if (end == std::string_view::npos) { rest = {}; break; }
        // CR LF is skipped as one break, and a lone CR or LF as one byte; for "a", CR LF, "b" the
        // first line is "a" and the rest starts at "b".
        rest.remove_prefix(end + ((rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ? 2 : 1));
    }
    return lines;
}

int countOf(std::string_view line, char c, bool outsideQuotes)
{
    int n = 0;
    // When counting outside quotes, a quotation mark or apostrophe opens a quoted stretch that
    // only the same mark closes, the marks themselves are never counted, and an unclosed quote
    // hides the rest of the line.
    char quote = 0;
    for (const char ch : line) {
        if (outsideQuotes && (ch == '"' || ch == '\'')) {
            if (!quote) quote = ch;
            else if (quote == ch) quote = 0;
            continue;
        }
        if (ch == c && !quote) ++n;
    }
    return n;
}

QString shown(char c) { return c == '\t' ? QStringLiteral("tab") : QStringLiteral("'%1'").arg(QLatin1Char(c)); }

} // namespace

QString csvEncodingName(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8Bom: return QStringLiteral("UTF-8");
    case CsvEncoding::Utf16Le: return QStringLiteral("UTF-16 LE");
    case CsvEncoding::Utf16Be: return QStringLiteral("UTF-16 BE");
    case CsvEncoding::Utf8: return QStringLiteral("UTF-8 (no byte-order mark)");
    case CsvEncoding::Ansi: return QStringLiteral("Windows-1252");
    }
    // Reached only for a value outside the named enumerators, giving an empty name.
    return {};
}

CsvText decodeCsv(QByteArray bytes, std::optional<CsvEncoding> forced)
{
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    CsvDecoder decoder(forced);
    std::string utf8;
    decoder.decode(view, true, &utf8);
    // On a restart request the whole input is decoded again as Windows-1252 into an emptied
    // output, so the result holds text of one encoding only.
    if (decoder.restartNeeded()) {
        decoder = CsvDecoder(CsvEncoding::Ansi);
        utf8.clear();
        decoder.decode(view, true, &utf8);
    }
    return {QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())), decoder.encoding(), decoder.problem(), decoder.invalidBytes()};
}

bool csvMostlyMissing(std::uint64_t cells, std::uint64_t fields)
{
    // 32 << 20 is 33,554,432 cells. Example: 40 million cells over 2 million fields gives 2.5
    // million per 16, above 2 million, so true; the same cells over 3 million fields give false.
    constexpr std::uint64_t kManyCells = std::uint64_t{32} << 20;
    constexpr std::uint64_t kCellsPerField = 16;
    return cells > kManyCells && cells / kCellsPerField > fields;
}

bool csvIsEmpty(const QByteArray &bytes)
{
    // A UTF-8 mark alone counts as empty; any byte after it is text.
    if (bytes.startsWith("\xEF\xBB\xBF")) return bytes.size() == 3;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return bytes.size() == 2; // an odd byte is told, not dropped
    return bytes.isEmpty();
}

std::optional<char> chooseCsvDelimiter(const QByteArray &utf8, QString *why)
{
    // A one-line text gives an empty second line, so both equal-count passes fail (a count above
    // zero cannot equal zero) and the most frequent character in the first line wins.
    const auto lines = firstTwoLines(utf8);
    // The first pass counts outside quotes, so a delimiter inside a quoted field does not spoil
    // the equality; the second counts every occurrence.
    for (const bool outsideQuotes : {true, false}) {
        std::optional<char> best;
        int bestCount = 0;
        for (const char c : kCandidates) {
            const int first = countOf(lines[0], c, outsideQuotes);
            // Example: "a;b,c" and "1;2;3" give ';' counts 1 and 2 and ',' counts 1 and 0, so no
            // pass matches and the last stage picks ';' with 2.
            if (first > 0 && first == countOf(lines[1], c, outsideQuotes) && first > bestCount) {
                best = c;
                bestCount = first;
            }
        }
        if (best) {
            if (why) *why = QStringLiteral("Automatic: %1 \u2014 %2 in each of the first two lines").arg(shown(*best)).arg(bestCount);
            return best;
        }
    }
    std::optional<char> best;
    int bestCount = 0;
    for (const char c : kCandidates) {
        const int most = std::max(countOf(lines[0], c, false), countOf(lines[1], c, false));
        if (most > bestCount) {
            best = c;
            bestCount = most;
        }
    }
    if (why) {
        *why = best ? QStringLiteral("Automatic: %1 \u2014 the most frequent, %2 in one line").arg(shown(*best)).arg(bestCount)
                    : QStringLiteral("Automatic: no delimiter found \u2014 each line is one field");
    }
    // Empty only when no candidate appears in either line.
    return best;
}

bool readCsv(const QByteArray &utf8, const CsvReadSettings &settings, CsvTable &out, std::uint32_t maxRows,
             const CsvReadProgress &progress)
{
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    CsvParser parser(settings, out, maxRows, text.size());
    // 4 << 20 is 4 MiB per slice.
    constexpr std::size_t kSlice = std::size_t{4} << 20; // progress is told between slices
    for (std::size_t at = 0;;) {
        // An empty text still gets one feed of length zero with atEnd set, so the parser always
        // sees the end.
        const std::size_t piece = std::min(kSlice, text.size() - at);
        const bool atEnd = at + piece == text.size();
        parser.feed(text.substr(at, piece), atEnd);
        at += piece;
        // Stops early with success once the parser reports full; progress is never asked after the
        // final slice.
        if (atEnd || parser.full()) return true;
        if (progress && !progress(static_cast<qint64>(at), static_cast<qint64>(text.size()))) return false;
    }
}

QString csvColumnName(const CsvTable &csv, std::size_t column)
{
    // Columns past the read names and columns with empty names both fall back: an unnamed column 0
    // becomes "Field1".
    const QString name = column < csv.names.size() ? csv.names[column] : QString();
    return name.isEmpty() ? QStringLiteral("Field%1").arg(column + 1) : name;
}

void buildCsvTable(CsvTable &&csv, MemTable &table)
{
    if (csv.overBudget) throw ZemError(QStringLiteral("The file was read without its cells: the table would be too large."));
    // Names can outnumber data columns; each extra column gets zeros in its cell and null vectors
    // for every row, and a size of 0, so it is a text column of size 16.
    const std::size_t columns = std::max(csv.columns.size(), csv.names.size());
    while (csv.columns.size() < columns) {
        ColumnData empty;
        empty.cells.assign(csv.rows, 0);
        empty.nulls.assign(csv.rows, 0);
        csv.columns.push_back(std::move(empty));
        csv.sizes.push_back(0);
    }
    std::vector<FieldDef> defs;
    defs.reserve(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        const FieldType kind = c < csv.kinds.size() ? csv.kinds[c] : FieldType::ftWideString;
        // The size is clamped before the slack is added so the sum cannot overflow int; columns
        // without a detected kind are text, and other kinds get size 0.
        defs.push_back({csvColumnName(csv, c), kind, kind == FieldType::ftWideString ? std::min(csv.sizes[c], INT_MAX - kSizeSlack) + kSizeSlack : 0});
    }
    // Checked before the table is touched: a name repeated ignoring case is refused. The
    // names are hashed once; only a refusal looks again, to say which columns clash.
    try {
        defineTable(table, defs);
    } catch (const ZemError &) {
        std::vector<FieldRow> rows;
        for (const FieldDef &def : defs) rows.push_back({def.Name, kindText(def.DataType), QString::number(def.Size)});
        fieldDefsFromRows(rows);
        // When fieldDefsFromRows returns without throwing, the original ZemError goes on
        // unchanged.
        throw;
    }
    // Reached only once defineTable accepted the definitions.
    table.LoadColumns(std::move(csv.pool), std::move(csv.columns), csv.rows);
}

} // namespace zem
