/*
 * Checks findAnsiLosses on a table where one column name and some cells hold characters ANSI
 * cannot store. It covers the cell count, the example order (names first, then records in the
 * current index order), the summary and detail texts, leaving out the names line, and cutting the
 * details to a limit with "and N more". A table whose text ANSI can hold gives an empty report.
 */
#include "ansiloss.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

TEST(AnsiLoss, CountsCellsAndNamesAnsiCannotHoldInTheWrittenOrder)
{
    MemTable table;
    createTable(table, {{"Name", FieldType::ftWideString, 0}, {QStringLiteral("\u03a9mega"), FieldType::ftWideString, 0},
                        {"N", FieldType::ftFloat}});
    appendRecord(table, {QStringLiteral("b \u4e2d"), QStringLiteral("\u20ac 5"), "1"});
    appendRecord(table, {QStringLiteral("a \U0001F600"), std::nullopt, "2"});
    appendRecord(table, {QStringLiteral("c"), QStringLiteral("\u00e9"), "3"});
    table.AddIndex("NameIndex", "Name");
    table.SetIndexName("NameIndex");
    const AnsiLossReport report = findAnsiLosses(table);
    // The three are the column name, "b ..." and "a ..."; the euro sign and é cells are not
    // counted.
    EXPECT_EQ(report.cells, 3);
    ASSERT_EQ(report.examples.size(), 3u);
    EXPECT_EQ(report.examples[0].record, 0); // the column name
    EXPECT_EQ(report.examples[1].column, "Name");
    EXPECT_EQ(report.examples[1].record, 1); // sorted: "a ..." comes first
    EXPECT_EQ(report.summary(), "3 cells hold characters that ANSI cannot store; they will be written as '?'.");
    EXPECT_EQ(report.details(), QStringLiteral("\u03a9mega, column name: \u03a9mega\nName, record 1: a \U0001F600\nName, record 2: b \u4e2d"));
    EXPECT_EQ(findAnsiLosses(table, false).cells, 2) << "without the names line";
    // A limit of 1 keeps only the name line and counts the other two.
    EXPECT_EQ(findAnsiLosses(table, true, 1).details(), QStringLiteral("\u03a9mega, column name: \u03a9mega\nand 2 more"));

    MemTable clean;
    createTable(clean, {{"A", FieldType::ftWideString, 0}});
    appendRecord(clean, {QStringLiteral("\u20ac\u00e4 plain")});
    EXPECT_TRUE(findAnsiLosses(clean).empty());
}
