#include "csvreader.h"

#include "bytescan.h"
#include "codepage.h"
#include "tabledefinition.h"
#include "textpool.h"
#include "utf8.h"
#include "zemerror.h"

#include <algorithm>
#include <array>
#include <climits>

namespace zem {

namespace {

constexpr char kVerticalTab = '\x0B';
constexpr int kSizeSlack = 16;          // a column's size: its longest text plus this
constexpr std::uint32_t kRowsPerReport = 0x10000;
constexpr std::array<char, 10> kCandidates = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};

bool hasNonAscii(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    return bytescan::findNonAscii(p, 0, static_cast<std::size_t>(bytes.size())) < static_cast<std::size_t>(bytes.size());
}

// The columns grow as wider lines come. A short line's missing cells (empty texts) are
// only laid down when a later line fills the column again or at the end, so a wide first
// line costs nothing per row of the narrow ones that follow until the table is complete;
// past the cell budget the builder only counts, so a hostile shape cannot take the memory.
class ColumnsBuilder
{
public:
    // expectedRows: an upper bound from the text's line ends, so a column fills in one
    // allocation; textBytes bounds how many cells such early reservations may cover.
    ColumnsBuilder(CsvTable &out, std::size_t textBytes, std::uint64_t expectedRows, std::uint64_t cellBudget)
        : out_(out), expectedRows_(expectedRows), reserveAllowance_(textBytes + expectedRows), cellBudget_(cellBudget)
    {
        pool_.bytes().reserve(static_cast<qsizetype>(textBytes));
    }

    void field(std::string_view text)
    {
        ++column_;
        ++out_.fields;
        if (column_ > out_.width) out_.width = column_;
        if (counting_) return;
        if (column_ > out_.columns.size()) {
            out_.columns.emplace_back();
            out_.sizes.push_back(0);
        }
        ColumnData &column = out_.columns[column_ - 1];
        const std::size_t missing = out_.rows - column.cells.size();
        if (cellBudget_ && (cells_ + missing + 1 > cellBudget_ || csvMostlyMissing(cells_ + missing + 1, out_.fields))) {
            startCounting();
            return;
        }
        cells_ += missing + 1;
        if (column.cells.capacity() < column.cells.size() + missing + 1) grow(column, column.cells.size() + missing + 1);
        column.cells.resize(out_.rows, 0);
        column.nulls.resize(out_.rows, 0);
        column.cells.push_back(text.empty() ? 0 : pool_.append(text).pack());
        column.nulls.push_back(0);
        // A text has no more UTF-16 code units than bytes: only a longer one is counted.
        int &size = out_.sizes[column_ - 1];
        if (text.size() > static_cast<std::size_t>(size))
            size = std::max(size, static_cast<int>(std::min<std::size_t>(utf8::utf16Length(text), 0x7FFFFFFF)));
    }

    void endRow()
    {
        ++out_.rows;
        column_ = 0;
    }

    void finish()
    {
        // Names beyond the widest data line are columns too: empty in every row.
        const std::uint64_t cells = std::uint64_t{out_.rows} * std::max<std::uint64_t>(out_.width, out_.names.size());
        if (!counting_ && cellBudget_ && (cells > cellBudget_ || csvMostlyMissing(cells, out_.fields))) startCounting();
        out_.overBudget = counting_;
        if (counting_) return;
        for (ColumnData &column : out_.columns) {
            column.cells.resize(out_.rows, 0);
            column.nulls.resize(out_.rows, 0);
        }
        out_.pool = std::move(pool_.bytes());
    }

private:
    // Geometric growth, so a column that fills row by row copies its cells a bounded number
    // of times; the first reservation takes the expected rows at once while the reservations
    // together stay within what the text's bytes could fill.
    void grow(ColumnData &column, std::size_t needed)
    {
        std::size_t want = std::max<std::size_t>({needed, column.cells.size() * 2, 16});
        if (column.cells.capacity() == 0 && expectedRows_ >= needed && reserved_ + expectedRows_ <= reserveAllowance_)
            want = static_cast<std::size_t>(expectedRows_);
        reserved_ += want - column.cells.capacity();
        column.cells.reserve(want);
        column.nulls.reserve(want);
    }

    void startCounting()
    {
        counting_ = true;
        out_.columns = {};
        out_.sizes = {};
        pool_.bytes() = QByteArray();
    }

    CsvTable &out_;
    std::uint64_t expectedRows_;
    std::uint64_t reserveAllowance_;
    std::uint64_t cellBudget_;
    std::uint64_t cells_ = 0;
    std::uint64_t reserved_ = 0;
    bool counting_ = false;
    TextPool pool_;
    std::size_t column_ = 0;
};

// An upper bound of the lines: every line end counts, CR LF, LF alone and CR alone alike.
std::uint64_t lineEndBound(const QByteArray &utf8)
{
    const char *p = utf8.constData();
    const auto n = static_cast<std::size_t>(utf8.size());
    const auto lf = static_cast<std::uint64_t>(std::count(p, p + n, '\n'));
    const auto cr = static_cast<std::uint64_t>(std::count(p, p + n, '\r'));
    return std::max(lf, cr) + 1;
}

// Collects one field's text, normalising line breaks and vertical tabs to CR LF.
void appendNormalised(std::string &field, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == kVerticalTab) {
            field.append("\r\n");
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            field.push_back(c);
        }
    }
}

// The first two physical lines.
std::array<std::string_view, 2> firstTwoLines(const QByteArray &utf8)
{
    std::array<std::string_view, 2> lines{};
    std::string_view rest(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    for (auto &line : lines) {
        const std::size_t end = rest.find_first_of("\r\n");
        line = rest.substr(0, end);
        if (end == std::string_view::npos) { rest = {}; break; }
        rest.remove_prefix(end + ((rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ? 2 : 1));
    }
    return lines;
}

int countOf(std::string_view line, char c, bool outsideQuotes)
{
    int n = 0;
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

void readFixed(const QByteArray &utf8, const CsvReadSettings &settings, ColumnsBuilder &builder, CsvTable &out,
               std::uint32_t maxRows, bool &headerPending)
{
    std::vector<int> splits = settings.splits;
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    const QString text = QString::fromUtf8(utf8);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n') ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        std::vector<QString> pieces;
        qsizetype from = 0;
        for (int split : splits) {
            if (split <= from) continue;
            pieces.push_back(line.mid(from, split - from).trimmed().toString());
            from = std::min<qsizetype>(split, line.size());
        }
        pieces.push_back(line.mid(std::min(from, line.size())).trimmed().toString());
        if (headerPending) {
            for (const QString &piece : pieces) out.names.push_back(piece);
            headerPending = false;
        } else {
            for (const QString &piece : pieces) {
                const QByteArray bytes = piece.toUtf8();
                builder.field(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            }
            builder.endRow();
            if (maxRows && out.rows >= maxRows) return;
        }
        start = end;
        if (start < text.size() && text.at(start) == u'\r') ++start;
        if (start < text.size() && text.at(start) == u'\n') ++start;
    }
}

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
    return {};
}

namespace {

// UTF-16 text as UTF-8: a lone surrogate becomes U+FFFD and an odd last byte is left out,
// and the first such place is told by its byte offset in the file.
QByteArray utf16ToUtf8(const QByteArray &bytes, bool little, QString &problem)
{
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    const auto unitAt = [&](qsizetype i) {
        const auto a = static_cast<unsigned char>(bytes[2 + 2 * i]);
        const auto b = static_cast<unsigned char>(bytes[3 + 2 * i]);
        return little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    };
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        const bool high = QChar::isHighSurrogate(unit);
        const bool paired = high ? i + 1 < units && QChar::isLowSurrogate(unitAt(i + 1)) : !QChar::isLowSurrogate(unit);
        if (paired) {
            text[i] = QChar(unit);
            if (high) { ++i; text[i] = QChar(unitAt(i)); }
            continue;
        }
        text[i] = QChar(QChar::ReplacementCharacter);
        if (problem.isEmpty())
            problem = QStringLiteral("Invalid UTF-16 at byte %1: a lone surrogate (U+%2), read as U+FFFD.")
                          .arg(2 + 2 * i)
                          .arg(QString::number(unit, 16).toUpper().rightJustified(4, u'0'));
    }
    if (bytes.size() % 2 != 0 && problem.isEmpty())
        problem = QStringLiteral("Invalid UTF-16 at byte %1: the file ends in half a character, which is left out.").arg(bytes.size() - 1);
    return text.toUtf8();
}

} // namespace

CsvText decodeCsv(QByteArray bytes, std::optional<CsvEncoding> forced)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        CsvText text{std::move(bytes.remove(0, 3)), CsvEncoding::Utf8Bom, {}}; // no second copy
        const std::string_view view(text.utf8.constData(), static_cast<std::size_t>(text.utf8.size()));
        if (const auto bad = utf8::findInvalid(view)) {
            // The texts must be well formed: what is not becomes U+FFFD, and the place is told.
            text.problem = QStringLiteral("Invalid UTF-8 at byte %1, read as U+FFFD.").arg(*bad + 3);
            text.utf8 = QString::fromUtf8(text.utf8).toUtf8();
        }
        return text;
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        CsvText text{{}, little ? CsvEncoding::Utf16Le : CsvEncoding::Utf16Be, {}};
        text.utf8 = utf16ToUtf8(bytes, little, text.problem);
        return text;
    }
    // Without a mark: UTF-8 when the bytes are valid UTF-8 holding non-ASCII text; a file
    // in the code page almost never is (its non-ASCII bytes rarely form UTF-8 sequences).
    CsvEncoding encoding = forced.value_or(CsvEncoding::Ansi);
    if (!forced) encoding = hasNonAscii(bytes) && !utf8::findInvalid(view) ? CsvEncoding::Utf8 : CsvEncoding::Ansi;
    if (encoding == CsvEncoding::Utf8) {
        // Chosen as UTF-8 though it is not: read as chosen, each bad byte as U+FFFD, and told.
        if (const auto bad = utf8::findInvalid(view)) {
            CsvText text{QString::fromUtf8(bytes).toUtf8(), CsvEncoding::Utf8,
                         QStringLiteral("Not valid UTF-8 at byte %1 (shown as \uFFFD)").arg(*bad)};
            for (std::size_t at = *bad; at < view.size(); ++text.invalidBytes) {
                const auto next = utf8::findInvalid(view.substr(at + 1));
                if (!next) break;
                at += 1 + *next;
            }
            ++text.invalidBytes;
            return text;
        }
        return {bytes, CsvEncoding::Utf8, {}};
    }
    return {ansiToUtf8(view), CsvEncoding::Ansi, {}};
}

bool csvMostlyMissing(std::uint64_t cells, std::uint64_t fields)
{
    constexpr std::uint64_t kManyCells = std::uint64_t{32} << 20;
    constexpr std::uint64_t kCellsPerField = 16;
    return cells > kManyCells && cells / kCellsPerField > fields;
}

bool csvIsEmpty(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return bytes.size() == 3;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return bytes.size() == 2; // an odd byte is told, not dropped
    return bytes.isEmpty();
}

std::optional<char> chooseCsvDelimiter(const QByteArray &utf8, QString *why)
{
    const auto lines = firstTwoLines(utf8);
    for (const bool outsideQuotes : {true, false}) {
        std::optional<char> best;
        int bestCount = 0;
        for (const char c : kCandidates) {
            const int first = countOf(lines[0], c, outsideQuotes);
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
    return best;
}

bool readCsv(const QByteArray &utf8, const CsvReadSettings &settings, CsvTable &out, std::uint32_t maxRows,
             const CsvReadProgress &progress)
{
    out = CsvTable{};
    const std::uint64_t expected = maxRows ? maxRows : lineEndBound(utf8);
    ColumnsBuilder builder(out, maxRows ? 0 : static_cast<std::size_t>(utf8.size()), expected, settings.cellBudget);
    bool headerPending = settings.firstRowHeaders;
    if (settings.fixedWidth) {
        readFixed(utf8, settings, builder, out, maxRows, headerPending);
        builder.finish();
        return true;
    }
    std::optional<char> single;
    QByteArray delimiterBytes;
    if (settings.automatic) {
        single = chooseCsvDelimiter(utf8);
        if (single) delimiterBytes = QByteArray(1, *single);
    } else {
        delimiterBytes = QString(settings.delimiter).toUtf8();
    }
    const std::string_view delimiter(delimiterBytes.constData(), static_cast<std::size_t>(delimiterBytes.size()));
    const char first = delimiter.empty() ? '\r' : delimiter.front();
    const char *p = utf8.constData();
    const std::size_t n = static_cast<std::size_t>(utf8.size());
    std::size_t i = 0;
    std::string field;
    std::vector<QString> header;
    std::uint32_t nextReport = kRowsPerReport;

    const auto emitField = [&](std::string_view text) {
        if (headerPending) header.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        else builder.field(text);
    };
    const auto endLine = [&] {
        if (headerPending) {
            out.names = std::move(header);
            headerPending = false;
        } else {
            builder.endRow();
        }
    };
    while (i < n) {
        // One line: fields up to its end.
        for (;;) {
            // Spaces at a field's start are dropped, unless a space is what separates fields.
            if (first != ' ')
                while (i < n && p[i] == ' ') ++i;
            field.clear();
            if (i < n && p[i] == '"') {
                ++i;
                for (;;) {
                    const std::size_t stop = bytescan::findAny(p, i, n, '"', '\r', '\n', kVerticalTab);
                    field.append(p + i, stop - i);
                    i = stop;
                    if (i >= n) break;
                    if (p[i] == '"') {
                        if (i + 1 < n && p[i + 1] == '"') { field.push_back('"'); i += 2; continue; }
                        ++i;
                        break;
                    }
                    // A line break or vertical tab inside quotes: CR LF.
                    const std::size_t breakLength = (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
                    field.append("\r\n");
                    i += breakLength;
                }
                // Text after the closing quotation mark belongs to the field.
                const std::size_t stop = delimiter.empty() ? bytescan::findAny(p, i, n, '\r', '\n')
                                                           : bytescan::findAny(p, i, n, first, '\r', '\n');
                appendNormalised(field, std::string_view(p + i, stop - i));
                i = stop;
            } else {
                std::size_t stop = i;
                for (;;) {
                    stop = delimiter.empty() ? bytescan::findAny(p, stop, n, '\r', '\n')
                                             : bytescan::findAny(p, stop, n, first, '\r', '\n');
                    if (stop >= n || p[stop] != first || delimiter.size() == 1 ||
                        std::string_view(p + stop, n - stop).substr(0, delimiter.size()) == delimiter)
                        break;
                    ++stop; // the first byte of a longer delimiter without the rest: text
                }
                const std::string_view raw(p + i, stop - i);
                if (raw.find(kVerticalTab) != std::string_view::npos) appendNormalised(field, raw);
                else field.assign(raw);
                i = stop;
            }
            emitField(field);
            if (i < n && !delimiter.empty() && p[i] == first &&
                (delimiter.size() == 1 || std::string_view(p + i, n - i).substr(0, delimiter.size()) == delimiter)) {
                i += delimiter.size();
                continue;
            }
            break;
        }
        // The line's end: no row follows a final line break.
        if (i < n && p[i] == '\r') ++i;
        if (i < n && p[i] == '\n') ++i;
        endLine();
        if (maxRows && out.rows >= maxRows) break;
        if (out.rows >= nextReport) {
            nextReport += kRowsPerReport;
            if (progress && !progress(static_cast<qint64>(i), static_cast<qint64>(n))) return false;
        }
    }
    builder.finish();
    return true;
}

QString csvColumnName(const CsvTable &csv, std::size_t column)
{
    const QString name = column < csv.names.size() ? csv.names[column] : QString();
    return name.isEmpty() ? QStringLiteral("Field%1").arg(column + 1) : name;
}

void buildCsvTable(CsvTable &&csv, MemTable &table)
{
    if (csv.overBudget) throw ZemError(QStringLiteral("The file was read without its cells: the table would be too large."));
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
        throw;
    }
    table.LoadColumns(std::move(csv.pool), std::move(csv.columns), csv.rows);
}

} // namespace zem
