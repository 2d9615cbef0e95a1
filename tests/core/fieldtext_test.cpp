#include "fieldtext.h"
#include "tabledefinition.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zem;
using namespace zem::test;

namespace {

// One record with a text, a number, a truth value and a whole number, all null.
class FieldText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createTable(table, {{"Text", FieldType::ftWideString, 4}, {"Num", FieldType::ftFloat},
                            {"Ok", FieldType::ftBoolean}, {"Int", FieldType::ftInteger}});
        table.Append();
        table.Fields(3).SetAsInteger(7);
        table.Post();
        table.Edit();
    }
    Field &field(int i) { return table.Fields(i); }
    MemTable table;
};

} // namespace

TEST_F(FieldText, TypedTextIsStoredByKind)
{
    const struct { int column; const char *typed; const char *shown; } cases[] = {
        {2, "FALSE", "false"}, {2, "F", "false"}, {2, "0", "false"}, {2, "", "false"},
        {2, " false", "true"}, {2, "no", "true"}, {2, "yes", "true"}, {2, "True", "true"},
        {1, "1e3", "1000"}, {1, "abc", "0"}, {1, "3,5", "0"}, {1, "", "0"}, {1, " 2.5 ", "2.5"},
        {1, "0.00001", "1E-5"}, {1, "0.0001", "0.0001"}, {1, "-12.50", "-12.5"},
        {0, "plain", "plai"}, {0, "", ""}, {3, "99", "7"},
    };
    for (const auto &c : cases) {
        storeTypedText(field(c.column), c.typed);
        EXPECT_EQ(displayText(field(c.column)), c.shown) << c.column << " " << c.typed;
        EXPECT_FALSE(field(c.column).IsNull()) << c.typed;
    }
}

TEST_F(FieldText, NullsShowEmpty)
{
    table.Cancel();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(displayText(field(i)), "") << i;
}

TEST(DisplayPrefix, ShowsTheFirstLineUpToTheLimit)
{
    MemTable table;
    createTable(table, {{"T", FieldType::ftWideString, 0}});
    const struct { QString text; int limit; QString shown; } cases[] = {
        {"short", 10, "short"},
        {"0123456789abc", 10, QStringLiteral("0123456789\u2026")},
        {"one\r\ntwo", 10, QStringLiteral("one\u2026")},
        {QStringLiteral("a\u2028b"), 10, QStringLiteral("a\u2026")},
        {QStringLiteral("\U0001F600\U0001F600"), 3, QStringLiteral("\U0001F600\u2026")}, // no half pair
        {QString(100000, u'x'), 5, QStringLiteral("xxxxx\u2026")},
    };
    for (const auto &c : cases) {
        appendRecord(table, {c.text});
        EXPECT_EQ(displayPrefix(table.Fields(0), c.limit), c.shown) << c.text.left(20).toStdString();
        table.Edit(); // the edit buffer is cut the same way
        EXPECT_EQ(displayPrefix(table.Fields(0), c.limit), c.shown);
        table.Cancel();
    }
}

TEST(KindNames, RoundTripAndCompareExactly)
{
    for (FieldType type : {FieldType::ftWideString, FieldType::ftFloat, FieldType::ftBoolean, FieldType::ftInteger})
        EXPECT_EQ(kindFromText(kindText(type)), type);
    EXPECT_EQ(kindFromText("string"), std::nullopt);
    EXPECT_EQ(kindFromText("Text"), std::nullopt);
}

TEST(TableDefinition, RowsBecomeFieldDefinitions)
{
    const auto defs = fieldDefsFromRows({{"a", "String", "20"}, {"b", "Number", "-----"}, {"c", "Boolean", "x"},
                                         {"d", "Integer", ""}, {"e", "Text", "-5"}, {"f", "string", "7"}});
    ASSERT_EQ(defs.size(), 6u);
    const struct { FieldType type; int size; } expected[] = {
        {FieldType::ftWideString, 20}, {FieldType::ftFloat, 0}, {FieldType::ftBoolean, 0},
        {FieldType::ftInteger, 0}, {FieldType::ftWideString, 0}, {FieldType::ftWideString, 0},
    };
    for (std::size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].DataType, expected[i].type) << i;
        EXPECT_EQ(defs[i].Size, expected[i].size) << i;
    }
    EXPECT_EQ(fieldDefsFromRows({{"d", "Integer", ""}}, false)[0].DataType, FieldType::ftWideString);
}

TEST(TableDefinition, BadRowsAreNamedAndLeaveTheTable)
{
    MemTable table;
    createTable(table, {{"Keep", FieldType::ftWideString, 5}});
    appendRecord(table, {"kept"});
    const struct { std::vector<FieldRow> rows; const char *message; } cases[] = {
        {{{"a", "String", "1"}, {"", "Number", ""}}, "Field 2 has no name."},
        {{{"Name", "String", "1"}, {"NAME", "Number", ""}}, "The field name \"NAME\" is used twice (fields 1 and 2)."},
        {{{"a", "String", "-1"}}, "The size \"-1\" of field \"a\" is not a whole number of 0 or more."},
        {{{"a", "String", "-----"}}, "The size \"-----\" of field \"a\" is not a whole number of 0 or more."},
        {{{"a", "String", "3x"}}, "The size \"3x\" of field \"a\" is not a whole number of 0 or more."},
    };
    for (const auto &c : cases) {
        try {
            defineTable(table, fieldDefsFromRows(c.rows));
            ADD_FAILURE() << c.message;
        } catch (const ZemError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // A definition the table refuses leaves it as it was too.
    EXPECT_THROW(defineTable(table, {{"x", FieldType::ftFloat, 0}, {"X", FieldType::ftFloat, 0}}), ZemError);
    EXPECT_EQ(columnTexts(table, 0), QStringList({"kept"}));
    defineTable(table, fieldDefsFromRows({{"n", "Number", ""}}));
    EXPECT_EQ(table.FieldCount(), 1);
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(table.Active());
}
