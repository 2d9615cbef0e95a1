#include "tablefilereader.h"

#include "tabledefinition.h"
#include "tableitems.h"

#include "memtable.h"
#include "parallel.h"
#include "textpool.h"
#include "utf8.h"
#include "zemerror.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>

namespace zem {

TableReadStatusRecord TableReadStatus;

namespace {

// A text column's size: the longest text plus this; a column of nulls only gets it too.
constexpr std::size_t kTextSizeSlack = 16;
constexpr std::size_t kMaxFieldSize = 0x7FFFFFFF; // sizes are ints
constexpr std::size_t kNullTextLength = 4;        // a null counts as the text "null" in a text column

// A column's kind and text size (UTF-16 code units) from its items, the kinds in the null
// flags and the spans in the cells.
std::pair<FieldType, int> inferColumnType(const QByteArray &text, const ColumnData &column)
{
    FieldType columnKind = FieldType::ftUnknown;
    std::size_t longest = 0; // longest non-null item text so far
    std::size_t size = 0;
    for (std::size_t row = 0; row < column.cells.size(); ++row) {
        const auto kind = static_cast<FieldType>(column.nulls[row]);
        const std::string_view item = spanView(text, column.cells[row]);
        const bool null = kind == FieldType::ftUnknown;
        // A text's UTF-16 length never exceeds its UTF-8 byte count, so it is counted only
        // when that count could raise a maximum; the others are ASCII, their length exact.
        std::optional<std::size_t> exact;
        const auto length = [&] {
            if (!exact) exact = kind == FieldType::ftWideString ? utf8::utf16Length(item) : item.size();
            return *exact;
        };
        const auto raise = [&](std::size_t &maximum, std::size_t bound) {
            if (bound > maximum) maximum = std::max(maximum, length());
        };
        if (!null) raise(longest, item.size());
        if (columnKind == FieldType::ftWideString) {
            if (null) size = std::max(size, kNullTextLength);
            else raise(size, item.size());
        }
        if (columnKind == FieldType::ftUnknown) {
            columnKind = kind;
            if (kind == FieldType::ftWideString) raise(size, item.size());
        } else if (!null && kind != columnKind) {
            columnKind = FieldType::ftWideString;
            size = std::max(size, longest);
        }
    }
    if (columnKind == FieldType::ftUnknown) {
        columnKind = FieldType::ftWideString;
        size = kTextSizeSlack;
    }
    if (columnKind == FieldType::ftWideString) size += kTextSizeSlack;
    return {columnKind, static_cast<int>(std::min(size, kMaxFieldSize))};
}

} // namespace

ReadOutcome readTableText(QByteArray text, MemTable &table, const ReadProgress &progress)
{
    auto sink = std::make_unique<ColumnSink>(guessColumnCount({text.constData(), static_cast<std::size_t>(text.size())}));
    std::size_t n = 0;
    ReadOutcome outcome = parseItems(text, *sink, n, progress);
    sink->finish();
    if (!outcome.ok()) {
        TableReadStatus = outcome;
        return outcome;
    }
    if (n != sink->columnCount()) {
        // The end of the array misled the guess: lay the items out by the real count.
        auto laidOut = std::make_unique<ColumnSink>(n);
        laidOut->reserve(sink->count());
        for (std::size_t i = 0; i < sink->count(); ++i) laidOut->add(sink->spanAt(i), sink->kindAt(i));
        sink = std::move(laidOut);
    }
    std::vector<ColumnData> &columns = sink->columns();
    const std::size_t rows = columns.front().cells.size();

    // Failures past the layout leave TableReadStatus alone and tell their cause here.
    const auto failBuild = [&table](QString message) {
        table.Close();
        ReadOutcome failed;
        failed.message = std::move(message);
        return failed;
    };

    // Everything that can fail is checked before the table is touched; a failure leaves it
    // closed with what it held.
    std::vector<FieldDef> defs;
    defs.reserve(n);
    QHash<QString, std::size_t> folded; // each name case-folded, so wide tables check in linear time
    for (std::size_t c = 0; c < n; ++c) {
        const QString name = utf8::toQString(spanView(text, sink->spanAt(c)));
        if (name.isEmpty()) return failBuild(QStringLiteral("Column %1 has an empty name.").arg(c + 1));
        const QString key = name.toCaseFolded();
        if (const auto it = folded.constFind(key); it != folded.cend())
            return failBuild(QStringLiteral("The column name \"%1\" is used twice (columns %2 and %3), ignoring case.")
                                 .arg(name.left(200)).arg(*it + 1).arg(c + 1));
        folded.insert(key, c);
        defs.push_back({name, FieldType::ftUnknown, 0});
    }

    // Column by column, on both cores: the kind from the items, then in place a span becomes
    // the stored value and a kind the null flag. A number that cannot be read is told by its
    // first row, as a walk row by row would meet it.
    std::vector<std::size_t> textBytes(n, 0);
    std::vector<std::size_t> badRow(n, rows); // rows: none
    const auto buildColumn = [&](std::size_t c) {
        ColumnData &column = columns[c];
        const auto [kind, size] = inferColumnType(text, column);
        defs[c].DataType = kind;
        defs[c].Size = size;
        for (std::size_t row = 0; row < rows; ++row) {
            std::uint64_t &cell = column.cells[row];
            std::uint8_t &null = column.nulls[row];
            if (static_cast<FieldType>(null) == FieldType::ftUnknown) {
                null = 1;
                cell = 0;
                continue;
            }
            switch (kind) {
            case FieldType::ftFloat: {
                const auto value = numberItemValue(spanView(text, cell));
                if (!value) { badRow[c] = row; return; }
                cell = std::bit_cast<std::uint64_t>(*value);
                break;
            }
            case FieldType::ftBoolean: cell = spanView(text, cell) == "true" ? 1 : 0; break;
            default: textBytes[c] += TextRef::unpack(cell).length; break;
            }
            null = 0;
        }
    };
    if (progress) progress(0, static_cast<qint64>(n));
    parallelFor(n, buildColumn);
    if (progress) progress(static_cast<qint64>(n), static_cast<qint64>(n));
    if (const auto first = std::min_element(badRow.begin(), badRow.end()); first != badRow.end() && *first < rows) {
        const auto c = static_cast<std::size_t>(first - badRow.begin());
        const std::string_view item = spanView(text, columns[c].cells[*first]);
        return failBuild(QStringLiteral("The number %1 in row %2 of column \"%3\" cannot be read as a number.")
                             .arg(utf8::toQString(item).left(200))
                             .arg(*first + 1).arg(defs[c].Name.left(200)));
    }
    const std::size_t allTextBytes = std::accumulate(textBytes.begin(), textBytes.end(), std::size_t{0});

    // The file's bytes become the text pool; when texts are a small part of them, copy the
    // texts out so the rest of the file is not kept in memory.
    QByteArray pool = std::move(text);
    if (allTextBytes * 2 < static_cast<std::size_t>(pool.size())) {
        TextPool compact;
        compact.bytes().reserve(static_cast<qsizetype>(allTextBytes));
        for (std::size_t c = 0; c < n; ++c) {
            if (defs[c].DataType != FieldType::ftWideString) continue;
            ColumnData &column = columns[c];
            for (std::size_t row = 0; row < rows; ++row)
                if (!column.nulls[row]) column.cells[row] = compact.append(spanView(pool, column.cells[row])).pack();
        }
        pool = std::move(compact.bytes());
    }

    try {
        defineTable(table, defs);
    } catch (const ZemError &error) {
        return failBuild(error.message());
    }
    table.LoadColumns(std::move(pool), std::move(columns), static_cast<std::uint32_t>(rows));
    table.Close();
    return {};
}

ReadOutcome readTableFile(const QString &fileName, TextEncoding encoding, MemTable &table, const ReadProgress &progress)
{
    ReadOutcome outcome = readTableText(readTableFileText(fileName, encoding, progress), table, progress);
    outcome.encoding = encoding;
    return outcome;
}

bool TableFileReader(const QString &fileName, TextEncoding encoding, MemTable &table, const ReadProgress &progress)
{
    return readTableFile(fileName, encoding, table, progress).ok();
}

QString readFailureText(ReadFailure reason)
{
    switch (reason) {
    case rfNone: return {};
    case rfNoArray: return QStringLiteral("The text holds no \"Array\", so it holds no table.");
    case rfNoOpenParenthesis: return QStringLiteral("No \"(\" follows \"Array\".");
    case rfNoCloseParenthesis: return QStringLiteral("The array is not closed with \")\".");
    case rfEmptyItem: return QStringLiteral("Two commas follow each other with no item between them.");
    case rfUnknownItem: return QStringLiteral("An unquoted item is no number, true, false or null.");
    case rfBadColumnCount: return QStringLiteral("The array does not end with a column count of 1 or more.");
    case rfNameNotText: return QStringLiteral("The column names at the start of the array are not all quoted texts.");
    case rfRaggedValues: return QStringLiteral("The values do not fill whole rows of the given column count.");
    }
    return {};
}

} // namespace zem
