/*
 * Tests that reading a CSV file gives each column a kind only when no value would change. The
 * first test checks single texts against the number and truth rules. The second follows one small
 * table through detection, applying the kinds, and building a MemTable. The last test writes a
 * table with every delimiter and quoting option, then reads it back with detection.
 */
#include "csvkinds.h"
#include "csvreader.h"
#include "csvwriter.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

// Ignores whether the read succeeded. The default settings take the first line as names and split
// at ';', as the table below relies on.
CsvTable read(const QByteArray &text)
{
    CsvTable csv;
    readCsv(text, CsvReadSettings{}, csv);
    return csv;
}

} // namespace

// Detection never changes a value: a field is a number only when the table file would
// write the number back as the very same text.
TEST(CsvKinds, AFieldIsANumberOnlyWhenItsTextComesBack)
{
    // A number must come back as the same text: "1.50" and "007" would be written as "1.5" and
    // "7", but "1E20" comes back unchanged. Truth words match in either case and in English or
    // German, so "FALSE" and "falsch" count.
    const struct { const char *text; bool number; bool truth; } cases[] = {
        {"1.5", true, false},   {"-2", true, false},      {"0", true, false},        {"1000", true, false},
        {"007", false, false},  {"1.50", false, false},   {"1,5", false, false},      {"+3", false, false},
        {"1e3", false, false},  {"-0", false, false},     {"1E20", true, false},      {"12345678901234567890", false, false},
        {" 1", false, false},   {"1 ", false, false},     {"NaN", false, false},      {"inf", false, false},
        {"true", false, true},  {"FALSE", false, true},   {"Wahr", false, true},      {"falsch", false, true},
        {"yes", false, false},  {"1x", false, false},     {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(csvNumberKeepsText(c.text), c.number) << c.text;
        EXPECT_EQ(csvTruthText(c.text), c.truth) << c.text;
    }
}

TEST(CsvKinds, ColumnsTakeAKindOnlyWhenEveryNonEmptyFieldHasIt)
{
    // Price is a number even with an empty field in row 2. Paid mixes Wahr and false. Code fails
    // on "007", so the whole column stays text. Note has a "1" beside longer texts. Blank has no
    // non-empty field, so it takes no kind.
    CsvTable csv = read("Price;Paid;Code;Note;Blank\r\n"
                        "1234567.25;Wahr;007;a note of many words;\r\n"
                        ";false;12;;\r\n"
                        "-2;;3;1;\r\n");
    const std::vector<FieldType> kinds = detectCsvKinds(csv);
    EXPECT_EQ(kinds, (std::vector<FieldType>{FieldType::ftFloat, FieldType::ftBoolean, FieldType::ftWideString,
                                             FieldType::ftWideString, FieldType::ftWideString}));
    applyCsvKinds(csv, kinds);
    // Only the converted columns are named.
    EXPECT_EQ(detectedKindsText(csv), "Price: Number, Paid: Boolean");
    // Texts of up to 8 bytes are held in their cells; the longer ones move to the pool's start.
    EXPECT_EQ(csv.pool, "a note of many words") << "the converted columns' texts leave the pool";
    MemTable table;
    buildCsvTable(std::move(csv), table);
    table.Open();
    EXPECT_EQ(table.Fields(0).DataType(), FieldType::ftFloat);
    EXPECT_EQ(table.Fields(1).DataType(), FieldType::ftBoolean);
    // The longest data text, "007", has 3 bytes; the 16 is added to it.
    EXPECT_EQ(table.Fields(2).Size(), 3 + 16);
    EXPECT_EQ(columnTexts(table, 0), (QStringList{"1234567.25", "<null>", "-2"})) << "an empty field of a detected column is null";
    EXPECT_TRUE(table.Fields(1).booleanAt(table.slotAt(0)));
    EXPECT_FALSE(table.Fields(1).booleanAt(table.slotAt(1)));
    EXPECT_TRUE(table.Fields(1).isNullAt(table.slotAt(2)));
    EXPECT_EQ(columnTexts(table, 2), (QStringList{"007", "12", "3"}));
    EXPECT_EQ(columnTexts(table, 3), (QStringList{"a note of many words", "", "1"})) << "a text column keeps its empty texts";
}

// The program's own round trip: awkward texts, numbers and truth values with nulls, written
// with every export option and read back with detection, come back cell for cell (a text
// column's null as an empty text, which CSV cannot tell apart).
TEST(CsvKinds, WhatTheExportWritesComesBackWithItsKinds)
{
    // These texts test the quoting and line-break rules. "Wahr", "Falsch" and "007" keep the Text
    // column text. The final QString() is a null.
    const std::vector<QString> texts = {QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("\ttab"), QStringLiteral("a\tb"),
                                        QStringLiteral("q\"uote"), QStringLiteral("two\r\nlines"), QStringLiteral("Wahr"),
                                        QStringLiteral("Falsch"), QStringLiteral("a;b,c"), QStringLiteral("007"), QString()};
    MemTable table;
    createTable(table, {{"Text", FieldType::ftWideString, 40}, {"Price", FieldType::ftFloat}, {"Paid", FieldType::ftBoolean}});
    // The loop runs one past the last text to add a row that is all nulls.
    for (std::size_t i = 0; i <= texts.size(); ++i) {
        const bool last = i == texts.size(); // a row of nulls
        // For i=1, Price is 1*1.25-3 = -1.75 and Paid is "Wahr" (odd i). Price is null when
        // i%3==2; Paid is null when i%4==3.
        appendRecord(table, {last ? Cell{} : Cell{texts[i]}, i % 3 == 2 || last ? Cell{} : Cell{QString::number(static_cast<double>(i) * 1.25 - 3)},
                             i % 4 == 3 || last ? Cell{} : Cell{i % 2 ? QStringLiteral("Wahr") : QStringLiteral("Falsch")}});
    }
    std::vector<std::vector<QString>> expected = contents(table);
    // A null in the text column is read back as an empty text, because CSV cannot tell the two
    // apart.
    for (auto &row : expected)
        if (row[0] == "<null>") row[0].clear();
    for (const QChar delimiter : {QChar(u';'), QChar(u','), QChar(u'\t'), QChar(u' ')}) {
        // Bit 1 sets alwaysQuotes, bit 2 quoteEmptyCells and bit 4 multiLineCells. Eight
        // combinations times four delimiters give 32 round trips.
        for (int options = 0; options < 8; ++options) {
            CsvWriteSettings out;
            out.delimiter = delimiter;
            out.alwaysQuotes = options & 1;
            out.quoteEmptyCells = options & 2;
            out.multiLineCells = options & 4;
            std::string bytes;
            writeCsvText(table, out, [&bytes](std::string_view piece) { bytes.append(piece); });
            CsvReadSettings in;
            in.delimiter = delimiter;
            CsvTable csv;
            // decodeCsv turns the written bytes into UTF-8 text for readCsv.
            readCsv(decodeCsv(QByteArray::fromStdString(bytes)).utf8, in, csv);
            applyCsvKinds(csv, detectCsvKinds(csv));
            MemTable back;
            buildCsvTable(std::move(csv), back);
            back.Open();
            EXPECT_EQ(back.Fields(1).DataType(), FieldType::ftFloat);
            EXPECT_EQ(back.Fields(2).DataType(), FieldType::ftBoolean);
            EXPECT_EQ(contents(back), expected) << "delimiter " << int(delimiter.unicode()) << ", options " << options;
        }
    }
}
