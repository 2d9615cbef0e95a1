// Feeds arbitrary bytes to the CSV reader under every setting. Read from a device in small
// blocks it must give what the whole text at once gives; whatever it reads must survive a
// round trip: the read cells written by the CSV writer (line breaks kept inside
// quoted fields) and read again give the same cells, and the table built from them (when
// its names are good) holds them.
#include "csvfilereader.h"
#include "csvfuzzsettings.h"
#include "csvreader.h"
#include "csvwriter.h"
#include "memtable.h"
#include "zemerror.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::vector<std::vector<QByteArray>> cells(const zem::CsvTable &csv)
{
    std::vector<std::vector<QByteArray>> rows(csv.rows);
    for (std::uint32_t r = 0; r < csv.rows; ++r)
        for (const zem::ColumnData &column : csv.columns) {
            const std::string_view text = zem::csvText(csv, column, r);
            rows[r].emplace_back(text.data(), static_cast<qsizetype>(text.size()));
        }
    return rows;
}

void check(bool ok, const char *what)
{
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1) return 0;
    const std::uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const zem::CsvText text = zem::decodeCsv(bytes);
    const zem::CsvReadSettings settings = csvFuzzSettings(mode);
    zem::CsvTable first;
    zem::readCsv(text.utf8, settings, first);
    for (const zem::ColumnData &column : first.columns) check(column.cells.size() == first.rows, "every column has every row");
    {
        // The same bytes from a device in blocks of a size the input picks (a cut anywhere).
        QByteArray copy = bytes;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        zem::CsvTable blocks;
        zem::CsvDecoding decoding;
        zem::CsvFileReadOptions options;
        options.blockSize = 1 + (size > 1 ? data[size - 1] % 61 : 0);
        zem::readCsvDevice(device, QStringLiteral("fuzz"), settings, blocks, &decoding, options);
        check(blocks.rows == first.rows && blocks.width == first.width && blocks.names == first.names && cells(blocks) == cells(first),
              "blocks give the table the whole text gives");
        check(decoding.encoding == text.encoding && decoding.problem == text.problem && decoding.invalidBytes == text.invalidBytes,
              "blocks meet what the whole text meets");
    }
    check(first.columns.size() == first.width, "as many columns as the widest line");
    if (mode & 0x40) {
        // A small cell budget: the read stops storing exactly when the table passes it.
        zem::CsvReadSettings budgeted = settings;
        budgeted.cellBudget = 64;
        zem::CsvTable counted;
        zem::readCsv(text.utf8, budgeted, counted);
        check(counted.rows == first.rows && counted.width == first.width, "the budget keeps the shape");
        const std::uint64_t width = std::max<std::uint64_t>(first.width, first.names.size()); // names are columns too
        check(counted.overBudget == (std::uint64_t{first.rows} * width + first.textBytes / zem::kCsvCellBytes > 64),
              "over budget exactly past it");
        check(counted.overBudget ? counted.columns.empty() : cells(counted) == cells(first), "within budget the same cells");
    }
    if (settings.fixedWidth || settings.automatic || first.rows == 0) return 0;

    // Round trip through the writer, every field in quotation marks, line breaks kept.
    zem::MemTable table;
    zem::CsvTable copy = first;
    copy.names.clear();
    try {
        zem::buildCsvTable(std::move(copy), table);
    } catch (const zem::ZemError &) {
        return 0;
    }
    table.Open();
    zem::CsvWriteSettings write;
    write.firstRowHeaders = false;
    write.delimiter = settings.delimiter;
    write.alwaysQuotes = true;
    write.multiLineCells = true;
    std::string written;
    zem::writeCsvText(table, write, [&written](std::string_view piece) { written.append(piece); });
    zem::CsvReadSettings again = settings;
    again.firstRowHeaders = false;
    zem::CsvTable second;
    zem::readCsv(zem::decodeCsv(QByteArray::fromStdString(written)).utf8, again, second);
    // The reader normalises line breaks and drops leading spaces of fields, which the
    // quotes now keep: compare what survives both.
    const auto a = cells(first);
    const auto b = cells(second);
    check(a.size() == b.size(), "same number of rows");
    for (std::size_t r = 0; r < a.size(); ++r)
        for (std::size_t c = 0; c < a[r].size() && c < b[r].size(); ++c) check(a[r][c] == b[r][c], "same cell");
    return 0;
}
