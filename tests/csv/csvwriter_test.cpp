#include "csvwriter.h"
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
    table.Fields(1).SetAsFloat(2.5); // an edit in progress goes into the file
    settings = {};
    EXPECT_EQ(csv(table, settings), "\xEF\xBB\xBFName;N;Ok\r\na;2.5;Falsch\r\nb;0.1;Wahr\r\n\xE2\x82\xAC\xC4\x80;1E20;\r\n");
    EXPECT_EQ(table.RecNo(), 2) << "the last record is current afterwards";
    EXPECT_EQ(table.State(), DataSetState::dsBrowse);
    settings.encoding = TextEncoding::Ansi;
    settings.delimiter = u',';
    settings.firstRowHeaders = false;
    EXPECT_EQ(csv(table, settings), "a,2.5,Falsch\r\nb,0.1,Wahr\r\n\x80?,1E20,\r\n");
}

TEST(CsvWriter, DelimitersThatCannotServeAreRefused)
{
    for (const QString &bad : {QString(), QStringLiteral("\""), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral(";;"),
                               QStringLiteral("\U0001F600")})
        EXPECT_FALSE(csvDelimiterProblem(bad).isEmpty()) << bad.toStdString();
    for (const QString &good : {QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral("\u00a7"), QStringLiteral(" ")})
        EXPECT_TRUE(csvDelimiterProblem(good).isEmpty()) << good.toStdString();
}
