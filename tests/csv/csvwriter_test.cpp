#include "codepage.h"
#include "csvwriter.h"
#include "numbertext.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

struct Boxes
{
    bool all = false;
    bool empty = false;
    bool multi = false;
};

std::string field(std::string_view text, Boxes boxes, std::string_view delimiter = ";")
{
    CsvWriteSettings settings;
    settings.alwaysQuotes = boxes.all;
    settings.quoteEmptyCells = boxes.empty;
    settings.multiLineCells = boxes.multi;
    std::string out;
    appendCsvField(out, text, delimiter, settings);
    return out;
}

std::string csv(MemTable &table, CsvWriteSettings settings)
{
    std::string text;
    writeCsvText(table, settings, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

} // namespace

TEST(CsvField, StepsInTheirOrder)
{
    const Boxes none;
    const Boxes all{true, false, false};
    const Boxes empty{false, true, false};
    const Boxes multi{false, false, true};
    const Boxes allMulti{true, false, true};
    const struct { std::string_view text; Boxes boxes; std::string_view expected; } cases[] = {
        {"plain", none, "plain"},
        {"a;b", none, "\"a;b\""},                          // the delimiter encloses
        {"say \"hi\"", none, "\"say \"\"hi\"\"\""},        // a quotation mark encloses, doubled
        {"say \"hi\";x", none, "\"say \"\"hi\"\";x\""},    // with the delimiter: enclosed once, at step 4
        {"", none, ""},
        {"", empty, "\"\""},
        {"", all, "\"\""},                                  // enclosed even when empty
        {"x", all, "\"x\""},
        {"a;b", all, "\"a;b\""},
        {"a\r\nb", none, "\"a\x0B" "b\""},                  // a line break: vertical tab, enclosed
        {"a\r\nb", multi, "\"a\r\nb\""},                    // kept, enclosed
        {"a;\r\nb", allMulti, "\"a;\r\nb\""},               // enclosed once
        {"a\r\nb", all, "\"a\nb\""},                        // enclosed already: a line feed
        {"q\"\r\nb", none, "\"q\"\"\nb\""},                // quotation mark and line break, no delimiter
        // Every line break counts, so no record is split across lines.
        {"end\r\n", none, "\"end\x0B\""},
        {"end\r\n", multi, "\"end\r\n\""},
        {"lone\rcr", none, "\"lone\x0B" "cr\""},
        {"lone\nlf", none, "\"lone\x0B" "lf\""},
        {"lone\nlf", all, "\"lone\nlf\""},
        {"lone\rcr", multi, "\"lone\rcr\""},
        {"\xC3\xA4;", none, "\"\xC3\xA4;\""},
        // A blank at either end is enclosed, so a reader that drops leading blanks keeps it.
        {" lead", none, "\" lead\""},
        {"trail\t", none, "\"trail\t\""},
        {" ", none, "\" \""},
        {"in side", none, "in side"},
        {" a;b", none, "\" a;b\""},                         // enclosed once
        {" a\r\nb", none, "\" a\x0B" "b\""},                // the line-break rule is unchanged
        {" \"q\"", none, "\" \"\"q\"\"\""},
    };
    for (const auto &c : cases) EXPECT_EQ(field(c.text, c.boxes), c.expected) << c.text;
    // A delimiter beyond ASCII, and a text holding only its first byte.
    EXPECT_EQ(field("a\xC2\xA7" "b", none, "\xC2\xA7"), "\"a\xC2\xA7" "b\"");
    EXPECT_EQ(field("\xC2\xA8", none, "\xC2\xA7"), "\xC2\xA8");
}

TEST(CsvWriter, LinesFollowTheTableAndItsOrder)
{
    MemTable table;
    createTable(table, {{"Name", FieldType::ftWideString, 20}, {"N", FieldType::ftFloat}, {"Ok", FieldType::ftBoolean}});
    CsvWriteSettings settings;
    EXPECT_EQ(csv(table, settings), "\xEF\xBB\xBFName;N;Ok\r\n");
    settings.firstRowHeaders = false;
    EXPECT_EQ(csv(table, settings), "\xEF\xBB\xBF;;\r\n") << "never less than one line";
    settings.quoteEmptyCells = true;
    EXPECT_EQ(csv(table, settings), "\xEF\xBB\xBF\"\";\"\";\"\"\r\n");

    appendRecord(table, {"b", "0.1", "Wahr"});
    appendRecord(table, {"a", std::nullopt, "Falsch"});
    appendRecord(table, {QStringLiteral("\u20ac\u0100"), "1E20", std::nullopt});
    table.AddIndex("NameIndex", "Name");
    table.SetIndexName("NameIndex");
    table.First();
    table.Edit();
    table.Fields(1).SetAsFloat(2.5);
    settings = {};
    EXPECT_THROW(csv(table, settings), ZemError) << "an edit in progress is never silently left out";
    table.Post();
    // By Name in the collation: the currency sign before the letters.
    EXPECT_EQ(csv(table, settings), "\xEF\xBB\xBFName;N;Ok\r\n\xE2\x82\xAC\xC4\x80;2.5;\r\na;;Falsch\r\nb;0.1;Wahr\r\n");
    EXPECT_EQ(table.RecNo(), 0) << "the table is only read";
    settings.encoding = TextEncoding::Ansi;
    settings.delimiter = u',';
    settings.firstRowHeaders = false;
    EXPECT_EQ(csv(table, settings), "\x80?,2.5,\r\na,,Falsch\r\nb,0.1,Wahr\r\n");
}

TEST(CsvWriter, DelimitersThatCannotServeAreRefused)
{
    for (const QString &bad : {QString(), QStringLiteral("\""), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral(";;"),
                               QStringLiteral("\U0001F600")})
        EXPECT_FALSE(csvDelimiterProblem(bad).isEmpty()) << bad.toStdString();
    for (const QString &good : {QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral("\u00a7"), QStringLiteral(" ")})
        EXPECT_TRUE(csvDelimiterProblem(good).isEmpty()) << good.toStdString();
}

namespace {

// The file as a walk of the cursor writes it, one record at a time through the fields.
std::string recordAtATime(MemTable &table, const CsvWriteSettings &settings)
{
    const std::string delimiter = QString(settings.delimiter).toStdString();
    std::string out;
    const auto line = [&](const std::vector<std::string> &cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) out += delimiter;
            appendCsvField(out, cells[i], delimiter, settings);
        }
        out += "\r\n";
    };
    std::vector<std::string> cells(static_cast<std::size_t>(table.FieldCount()));
    if (settings.firstRowHeaders) {
        for (int f = 0; f < table.FieldCount(); ++f) cells[static_cast<std::size_t>(f)] = table.Fields(f).FieldName().toStdString();
        line(cells);
    }
    if (table.RecordCount() == 0 && !settings.firstRowHeaders) line(std::vector<std::string>(cells.size()));
    for (table.First(); !table.Eof(); table.Next()) {
        for (int f = 0; f < table.FieldCount(); ++f) {
            const Field &field = table.Fields(f);
            std::string &cell = cells[static_cast<std::size_t>(f)];
            cell.clear();
            if (field.IsNull()) continue;
            if (field.DataType() == FieldType::ftFloat) appendNumber(cell, field.AsFloat());
            else if (field.DataType() == FieldType::ftInteger) cell = std::to_string(field.AsInteger());
            else cell = field.AsString().toStdString(); // truth values as "Wahr" and "Falsch"
        }
        line(cells);
    }
    if (settings.encoding == TextEncoding::Ansi) return utf8ToAnsi(out).toStdString();
    return "\xEF\xBB\xBF" + out;
}

} // namespace

TEST(CsvWriter, BlocksOnBothCoresWriteTheBytesOfARecordAtATime)
{
    // Settings that quote, keep line breaks and change the delimiter; the largest table
    // quotes only when sorted by its text.
    CsvWriteSettings plain;
    CsvWriteSettings quoting;
    quoting.alwaysQuotes = quoting.quoteEmptyCells = quoting.multiLineCells = true;
    quoting.delimiter = u',';
    quoting.encoding = TextEncoding::Ansi;
    CsvWriteSettings bare;
    bare.firstRowHeaders = false;
    bare.quoteEmptyCells = true;
    bare.delimiter = u'\u00a7';
    forRandomTablesInEveryOrder(1, [&](MemTable &table, int field, bool) {
        for (const CsvWriteSettings &settings : {plain, quoting, bare}) {
            if (table.RecordCount() >= 40000 && settings.alwaysQuotes != (field == 0)) continue;
            const std::string blocks = csv(table, settings);
            const std::string reference = recordAtATime(table, settings);
            ASSERT_TRUE(blocks == reference) << firstDifference(blocks, reference);
        }
    });
}

TEST(CsvWriter, FieldsCopiedAsTheyAreKeepTheFieldRules)
{
    // Texts with nothing that needs care but blanks at their ends, and delimiters that
    // occur in number and truth texts: every field must still follow the field rules.
    MemTable table;
    createTable(table, {{"T", FieldType::ftWideString, 20}, {"N", FieldType::ftFloat}, {"I", FieldType::ftInteger}, {"B", FieldType::ftBoolean}});
    const std::optional<QString> texts[] = {QStringLiteral(" lead"), QStringLiteral("plain"), QStringLiteral("trail\t"), QString(), std::nullopt};
    const std::optional<QString> numbers[] = {QStringLiteral("-12.5"), QStringLiteral("1E-7"), QStringLiteral("0.1"), std::nullopt};
    const std::optional<QString> truths[] = {QStringLiteral("Wahr"), QStringLiteral("Falsch"), std::nullopt};
    for (int r = 0; r < 5000; ++r)
        appendRecord(table, {texts[r % 5], numbers[r % 4], QString::number(r % 7 - 3), truths[r % 3]});
    for (const QChar delimiter : {u';', u'.', u'-', u'a', u'E', u'1', u'F'}) {
        for (const bool quoteEmpty : {false, true}) {
            CsvWriteSettings settings;
            settings.delimiter = delimiter;
            settings.quoteEmptyCells = quoteEmpty;
            const std::string blocks = csv(table, settings);
            const std::string reference = recordAtATime(table, settings);
            ASSERT_TRUE(blocks == reference) << QString(delimiter).toStdString() << " " << firstDifference(blocks, reference);
        }
    }
}
