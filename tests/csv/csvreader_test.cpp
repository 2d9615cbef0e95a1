#include "csvreader.h"
#include "csvtablecost.h"
#include "csvwriter.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

// The table a CSV text gives, as rows of texts, the names first.
std::vector<std::vector<QString>> imported(const QByteArray &utf8, CsvReadSettings settings = {})
{
    CsvTable csv;
    EXPECT_TRUE(readCsv(utf8, settings, csv));
    MemTable table;
    buildCsvTable(std::move(csv), table);
    table.Open();
    std::vector<std::vector<QString>> rows(1);
    for (int f = 0; f < table.FieldCount(); ++f) rows[0].push_back(table.Fields(f).FieldName());
    for (auto &row : contents(table)) rows.push_back(row);
    return rows;
}

using Rows = std::vector<std::vector<QString>>;

} // namespace

TEST(CsvReader, FieldsQuotesAndLines)
{
    const struct { const char *text; Rows rows; } cases[] = {
        {"a;b\r\n1;2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a;b\n1;2", {{"a", "b"}, {"1", "2"}}},                                  // LF, no final break
        {"a;b\r\n\"x;y\";\"say \"\"hi\"\"\"\r\n", {{"a", "b"}, {"x;y", "say \"hi\""}}},
        {"a\r\n\"two\nlines\"\r\n", {{"a"}, {"two\r\nlines"}}},                   // line break in quotes: CR LF
        {"a\r\none\x0Btwo\r\n", {{"a"}, {"one\r\ntwo"}}},                        // vertical tab: CR LF
        {"a;b\r\n   lead;  x\r\n", {{"a", "b"}, {"lead", "x"}}},                 // spaces at a field's start
        {"a;b;c\r\n1\r\n1;2;3;4\r\n", {{"a", "b", "c", "Field4"}, {"1", "", "", ""}, {"1", "2", "3", "4"}}},
        {"a;;c\r\n", {{"a", "Field2", "c"}}},                                    // header only, an empty name
    };
    for (const auto &c : cases) EXPECT_EQ(imported(c.text), c.rows) << c.text;
    CsvReadSettings noHeaders;
    noHeaders.firstRowHeaders = false;
    EXPECT_EQ(imported("a;b\r\n", noHeaders), (Rows{{"Field1", "Field2"}, {"a", "b"}}));
}

TEST(CsvReader, SizesAreTheLongestDataTextPlus16)
{
    CsvTable csv;
    ASSERT_TRUE(readCsv(QByteArray("Name;Empty\r\n") + QByteArray(40, 'x') + ";\r\nab;\r\n", {}, csv));
    MemTable table;
    buildCsvTable(std::move(csv), table);
    EXPECT_EQ(table.Fields(0).Size(), 56);
    EXPECT_EQ(table.Fields(1).Size(), 16);
    EXPECT_EQ(table.Fields(0).DataType(), FieldType::ftWideString);
}

TEST(CsvReader, RepeatedNamesAreRefusedBeforeTheTableIsTouched)
{
    MemTable table;
    createTable(table, {{"Keep", FieldType::ftWideString, 5}});
    appendRecord(table, {"kept"});
    for (const char *text : {"a;A\r\n", "Field2;x\r\n"}) {
        CsvTable csv;
        ASSERT_TRUE(readCsv(text, {}, csv));
        if (QByteArray(text).startsWith("Field2")) {
            csv.names[1].clear(); // the second column is generated as "Field2"
        }
        EXPECT_THROW(buildCsvTable(std::move(csv), table), ZemError) << text;
        EXPECT_EQ(columnTexts(table, 0), QStringList({"kept"}));
    }
}

TEST(CsvReader, EncodingsByMarkOrByContent)
{
    const struct { QByteArray bytes; CsvEncoding encoding; const char16_t *text; } cases[] = {
        {"\xEF\xBB\xBF\xC3\xA4", CsvEncoding::Utf8Bom, u"\u00e4"},
        {QByteArray::fromHex("fffee400ac20"), CsvEncoding::Utf16Le, u"\u00e4\u20ac"},
        {QByteArray::fromHex("feff00e420ac"), CsvEncoding::Utf16Be, u"\u00e4\u20ac"},
        {"\xC3\xA4 and \xE2\x82\xAC", CsvEncoding::Utf8, u"\u00e4 and \u20ac"},   // UTF-8 without a mark
        {"\xE4\x80", CsvEncoding::Ansi, u"\u00e4\u20ac"},                         // not UTF-8: the code page
        {"plain", CsvEncoding::Ansi, u"plain"},
    };
    for (const auto &c : cases) {
        const CsvText text = decodeCsv(c.bytes);
        EXPECT_EQ(text.encoding, c.encoding) << c.bytes.toHex().toStdString();
        EXPECT_EQ(QString::fromUtf8(text.utf8), QString::fromUtf16(c.text)) << c.bytes.toHex().toStdString();
    }
    EXPECT_EQ(decodeCsv("\xC3\xA4", CsvEncoding::Ansi).utf8, "\xC3\x83\xC2\xA4") << "read as the user chose";
    for (const QByteArray &empty : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray::fromHex("fffe")})
        EXPECT_TRUE(csvIsEmpty(empty) && decodeCsv(empty).utf8.isEmpty()) << empty.toHex().toStdString();
    EXPECT_FALSE(csvIsEmpty("\r\n"));
}

// Bytes the encoding does not allow are read as U+FFFD (or left out, for half a UTF-16
// character), and the first place is told in bytes from the file's start.
TEST(CsvReader, BytesTheEncodingDoesNotAllowAreToldByTheirPlace)
{
    struct Case
    {
        QByteArray bytes;
        std::u16string text;
        const char *problem;
    };
    const std::vector<Case> cases = {
        {QByteArray::fromHex("fffe 6100 00d8 3b00 6200"), u"a\ufffd;b", "Invalid UTF-16 at byte 4: a lone surrogate (U+D800), read as U+FFFD."},
        {QByteArray::fromHex("feff 0061 dc00"), u"a\ufffd", "Invalid UTF-16 at byte 4: a lone surrogate (U+DC00), read as U+FFFD."},
        {QByteArray::fromHex("fffe 3dd8 00de"), u"\U0001F600", ""}, // a pair is one character
        {QByteArray::fromHex("fffe 41"), u"", "Invalid UTF-16 at byte 2: the file ends in half a character, which is left out."},
        {QByteArray::fromHex("feff 0041 00"), u"A", "Invalid UTF-16 at byte 4: the file ends in half a character, which is left out."},
        {QByteArray::fromHex("efbbbf 61ff62"), u"a\ufffdb", "Invalid UTF-8 at byte 4, read as U+FFFD."},
    };
    // UTF-8 chosen for bytes that are not: read as chosen, each bad byte shown as U+FFFD.
    const CsvText forced = decodeCsv("\xC4pfel;\xFC\r\n", CsvEncoding::Utf8);
    EXPECT_EQ(forced.encoding, CsvEncoding::Utf8);
    EXPECT_EQ(QString::fromUtf8(forced.utf8), QStringLiteral("\uFFFDpfel;\uFFFD\r\n"));
    EXPECT_EQ(forced.problem, QStringLiteral("Not valid UTF-8 at byte 0 (shown as \uFFFD)"));
    EXPECT_EQ(forced.invalidBytes, 2u);
    for (const Case &c : cases) {
        EXPECT_FALSE(csvIsEmpty(c.bytes)) << c.bytes.toHex().toStdString();
        const CsvText text = decodeCsv(c.bytes);
        EXPECT_EQ(QString::fromUtf8(text.utf8), QString::fromStdU16String(c.text)) << c.bytes.toHex().toStdString();
        EXPECT_EQ(text.problem, QString::fromUtf8(c.problem)) << c.bytes.toHex().toStdString();
    }
}

// The work grows with the text's length whatever its shape: carriage returns alone, a
// first line longer than any sample, a line of nothing but delimiters, ragged lines.
TEST(CsvReader, ShapesThatOnceCostQuadraticTimeOrHugeMemoryReadCorrectly)
{
    CsvReadSettings settings;
    CsvTable csv;
    readCsv(QByteArray("a;b\r") + QByteArray("1;2\r").repeated(100000), settings, csv);
    EXPECT_EQ(csv.rows, 100000u);
    EXPECT_EQ(csv.columns.at(1).cells.size(), 100000u);

    settings.firstRowHeaders = false;
    readCsv(QByteArray(200000, ';'), settings, csv);
    EXPECT_EQ(csv.rows, 1u);
    EXPECT_EQ(csv.width, 200001u);
    EXPECT_LE(csv.columns.at(5).cells.capacity(), 16u) << "a column of one row reserves no more";

    // Short lines after a wide one: their missing cells are empty texts, laid down at the end.
    const QByteArray ragged = QByteArray("x;y;z\n") + QByteArray("1\n").repeated(3) + "p;q\n";
    readCsv(ragged, settings, csv);
    ASSERT_EQ(csv.columns.size(), 3u);
    for (const ColumnData &column : csv.columns) {
        EXPECT_EQ(column.cells.size(), 5u);
        EXPECT_EQ(column.nulls, BitVector(5, false));
    }
    EXPECT_EQ(csv.columns[2].cells[3], 0u);

    // Past the cell budget the read only counts: nothing of the huge table is stored.
    settings.cellBudget = 12;
    readCsv(ragged, settings, csv);
    EXPECT_TRUE(csv.overBudget);
    EXPECT_EQ(csv.rows, 5u);
    EXPECT_EQ(csv.width, 3u);
    EXPECT_TRUE(csv.columns.empty());
    EXPECT_EQ(csvTableSizeText(csv), QStringLiteral("This file makes a table of 5 \u00D7 3 cells, about 0.0 MB."));
    MemTable table;
    EXPECT_THROW(buildCsvTable(std::move(csv), table), ZemError);
    // A table made mostly of cells that short lines leave out is only counted too, however
    // much memory there is: 20,001 × 2,001 cells from 22,000 fields.
    settings.cellBudget = std::uint64_t{1} << 40;
    readCsv(QByteArray(20000, ';') + '\n' + QByteArray("x\n").repeated(2000), settings, csv);
    EXPECT_TRUE(csv.overBudget);
    EXPECT_EQ(csv.fields, 22001u);
    EXPECT_TRUE(csvTableNeedsConsent(csv, std::uint64_t{1} << 40));
    EXPECT_EQ(csvTableConsentReason(csv, std::uint64_t{1} << 40),
              "Most of its cells are missing from the file's short lines and would be made empty.");
    settings.firstRowHeaders = true; // the wide line as the names: the same table
    readCsv(QByteArray(20000, ';') + '\n' + QByteArray("x\n").repeated(2000), settings, csv);
    EXPECT_TRUE(csv.overBudget);
    EXPECT_EQ(csvTableSizeText(csv), QStringLiteral("This file makes a table of 2,001 \u00D7 20,001 cells, about 0.3 GB."));
    settings.firstRowHeaders = false;
    settings.cellBudget = 15; // exactly the table
    readCsv(ragged, settings, csv);
    EXPECT_FALSE(csv.overBudget);
    EXPECT_FALSE(csvTableNeedsConsent(csv, std::uint64_t{1} << 30));
    EXPECT_TRUE(csvTableNeedsConsent(csv, 4 * csvTableBytes(csv) - 1));
}

// With a space between fields the spaces are the fields' borders: none is dropped.
TEST(CsvReader, ASpaceDelimiterKeepsEmptyLeadingFields)
{
    CsvReadSettings settings;
    settings.delimiter = u' ';
    settings.firstRowHeaders = false;
    CsvTable csv;
    readCsv(" b c\nx  z\n", settings, csv);
    ASSERT_EQ(csv.columns.size(), 3u);
    const auto text = [&](std::size_t c, std::size_t r) {
        const std::string_view t = csvText(csv, csv.columns[c], r);
        return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
    };
    EXPECT_EQ(text(0, 0), "");
    EXPECT_EQ(text(1, 0), "b");
    EXPECT_EQ(text(2, 0), "c");
    EXPECT_EQ(text(1, 1), "");
    EXPECT_EQ(text(2, 1), "z");
}

TEST(CsvReader, AutomaticChoosesTheDelimiter)
{
    const struct { const char *text; std::optional<char> chosen; const char16_t *why; } cases[] = {
        {"a,b;c\r\n1,2;3\r\n", ',', u"Automatic: ',' \u2014 1 in each of the first two lines"},           // tie: earlier
        {"a;b;c\r\n1;2;3\r\n", ';', u"Automatic: ';' \u2014 2 in each of the first two lines"},
        {"\"a,b\";c;d\r\n1;2;3\r\n", ';', u"Automatic: ';' \u2014 2 in each of the first two lines"},       // commas in quotes
        {"\"a,b\"\r\n\"1,2\"\r\n", ',', u"Automatic: ',' \u2014 1 in each of the first two lines"},          // second pass
        {"a|b|c\r\n1\r\n", '|', u"Automatic: '|' \u2014 the most frequent, 2 in one line"},                   // third pass
        {"abc\r\ndef\r\n", std::nullopt, u"Automatic: no delimiter found \u2014 each line is one field"},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_EQ(chooseCsvDelimiter(c.text, &why), c.chosen) << c.text;
        EXPECT_EQ(why, QString::fromUtf16(c.why)) << c.text;
    }
    CsvReadSettings automatic;
    automatic.automatic = true;
    EXPECT_EQ(imported("abc\r\ndef\r\n", automatic), (Rows{{"abc"}, {"def"}}));
    EXPECT_EQ(imported("a\tb\r\n1\t2\r\n", automatic), (Rows{{"a", "b"}, {"1", "2"}}));
}

TEST(CsvReader, FixedWidthCutsAtTheSplits)
{
    CsvReadSettings fixed;
    fixed.fixedWidth = true;
    fixed.splits = {4, 9};
    EXPECT_EQ(imported("Id  Name Town\r\n1   Ann  Bonn\r\n22  Bo   K\xC3\xB6ln\r\n", fixed),
              (Rows{{"Id", "Name", "Town"}, {"1", "Ann", "Bonn"}, {"22", "Bo", QStringLiteral("K\u00f6ln")}}));
}

TEST(CsvReader, WhatTheExportWritesReadsBack)
{
    MemTable table;
    createTable(table, {{"Name", FieldType::ftWideString, 0}, {"N", FieldType::ftFloat}, {"Ok", FieldType::ftBoolean}});
    appendRecord(table, {"two\r\nlines; \"q\"", "1.5", "Wahr"});
    appendRecord(table, {"", std::nullopt, "Falsch"});
    for (const bool multiLine : {false, true}) {
        CsvWriteSettings settings;
        settings.multiLineCells = multiLine;
        std::string text;
        writeCsvText(table, settings, [&text](std::string_view piece) { text.append(piece); });
        const CsvText decoded = decodeCsv(QByteArray::fromStdString(text));
        EXPECT_EQ(imported(decoded.utf8), (Rows{{"Name", "N", "Ok"}, {"two\r\nlines; \"q\"", "1.5", "Wahr"}, {"", "", "Falsch"}}))
            << multiLine;
    }
}

TEST(CsvReader, RepeatedTextsShareTheirBytesAndStayTheirCellsOwn)
{
    // Repeated cities of every short length (up to 8 bytes held in their cells, longer ones
    // shared), a column of unique codes (looked up no more once it shows it does not repeat)
    // and texts too long to share.
    const char *cities[] = {"Graz", "Braunschweig", "M\xC3\xBCnchen", "Frankfurt a.M.", "Lyon-Villeurbanne",
                            "A",    "12345678",     "Berlin",         "Saint-\xC3\x89tienne"};
    QByteArray text = "City;Code;Note\r\n";
    for (int r = 0; r < 40000; ++r)
        text += QByteArray(cities[r % 9]) + ";C" + QByteArray::number(r * 7919) + ";" + (r % 3 ? "a note of some length " : "") +
                QByteArray::number(r % 11) + "\r\n";
    CsvReadSettings copying;
    copying.shareRepeatedTexts = false;
    CsvTable shared;
    CsvTable copied;
    ASSERT_TRUE(readCsv(text, {}, shared));
    ASSERT_TRUE(readCsv(text, copying, copied));
    EXPECT_GT(copied.pool.size() - shared.pool.size(), 40000 / 9 * (12 + 14 + 14) - 100) << "the cities of 9 to 16 bytes are stored once";
    EXPECT_EQ(imported(text), imported(text, copying));

    // A shared text is each cell's own: changing one cell leaves the others as they were.
    MemTable table;
    buildCsvTable(std::move(shared), table);
    table.Open();
    table.MoveTo(10); // the second Braunschweig
    table.Edit();
    table.Fields(0).SetAsString(QStringLiteral("Bern"));
    table.Post();
    EXPECT_EQ(table.Fields(0).stringAt(table.slotAt(1)), QStringLiteral("Braunschweig"));
    EXPECT_EQ(table.Fields(0).stringAt(table.slotAt(10)), QStringLiteral("Bern"));
    EXPECT_EQ(table.Fields(0).stringAt(table.slotAt(19)), QStringLiteral("Braunschweig"));
}
