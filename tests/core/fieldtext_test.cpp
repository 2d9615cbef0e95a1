/*
 * Checks how typed text becomes a cell value and how values become text. storeTypedText stores
 * what the field kind holds, makes a non-text cell null for blank text, or throws ZemError with a
 * refusal message and leaves the cell as it was. readTruthText reads the same words from UTF-8 and
 * UTF-16, and fitNumberText rounds a number to a width. displayText and displayPrefix render
 * cells. Kind names and table definition rows are parsed, and bad rows throw errors that name the
 * field and leave the table unchanged.
 */
#include "cellinput.h"
#include "fieldtext.h"
#include "numberfit.h"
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
        // Text holds at most 4 characters, so "plain" shows as "plai". The record is posted with
        // Int 7 and reopened for edit, so each test begins mid-edit.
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

// Typed text that was no number used to store 0, and any word but four false ones true,
// over the cell's value: a typo or a decimal comma destroyed it. Now a cell takes what its
// kind can hold, an empty text makes it null, and anything else is refused with the cell
// left as it was.
TEST_F(FieldText, TypedTextIsStoredByKindOrRefused)
{
    // These markers are compared with c.shown by pointer, not by text.
    const char *const refused = "<refused>";
    const char *const null = "<null>";
    // A comma is a decimal point, so "1,000" is 1, while a text with both separators or two commas
    // is refused; 1e999 is past the double range. A whole number takes "1e3" as 1000 but refuses
    // 2.5 and 3000000000. Blank text nulls any non-text cell but leaves a text cell empty.
    const struct { int column; const char *typed; const char *shown; } cases[] = {
        {2, "FALSE", "false"}, {2, "F", "false"}, {2, "0", "false"}, {2, " false", "false"}, {2, "no", "false"},
        {2, "Falsch", "false"}, {2, "N", "false"}, {2, "yes", "true"}, {2, "True", "true"}, {2, " wahr\t", "true"},
        {2, "1", "true"}, {2, "y", "true"}, {2, "", null}, {2, "  ", null}, {2, "maybe", refused}, {2, "falsely", refused},
        {2, "2", refused}, {2, "wahrheit", refused},
        {1, "1e3", "1000"}, {1, "3,5", "3.5"}, {1, " 2.5 ", "2.5"}, {1, "1,000", "1"}, {1, "-12.50", "-12.5"},
        {1, "0.00001", "1E-5"}, {1, "0.0001", "0.0001"}, {1, "", null}, {1, " ", null}, {1, "abc", refused},
        {1, "5%", refused}, {1, "1,234.5", refused}, {1, "1,2,3", refused}, {1, "1e999", refused}, {1, "0x10", refused},
        {3, "99", "99"}, {3, "-7", "-7"}, {3, "1e3", "1000"}, {3, "", null}, {3, "2.5", refused},
        {3, "3000000000", refused}, {3, "x", refused},
        {0, "plain", "plai"}, {0, "", ""},
    };
    for (const auto &c : cases) {
        // Cancel and Edit drop the previous case's change; a known value is then set, so a refusal
        // can be seen to keep it.
        table.Cancel();
        table.Edit();
        if (c.column == 2) field(2).SetAsBoolean(true); // a value a refusal must leave
        else field(c.column).SetAsString(QStringLiteral("1"));
        const QString before = displayText(field(c.column));
        if (c.shown == refused) {
            try {
                storeTypedText(field(c.column), c.typed);
                ADD_FAILURE() << "stored: " << c.typed;
            } catch (const ZemError &error) {
                EXPECT_TRUE(error.message().startsWith(QStringLiteral("\"%1\" is not a").arg(c.typed))) << error.what();
            }
            EXPECT_EQ(displayText(field(c.column)), before) << c.typed;
            continue;
        }
        storeTypedText(field(c.column), c.typed);
        if (c.shown == null) EXPECT_TRUE(field(c.column).IsNull()) << c.column << " " << c.typed;
        else EXPECT_EQ(displayText(field(c.column)), c.shown) << c.column << " " << c.typed;
    }
}

TEST(CellInput, RefusalsSayWhatTheKindTakes)
{
    EXPECT_EQ(refusalMessage(FieldType::ftFloat, "abc"),
              "\"abc\" is not a number: a number looks like 3.5 or 3,5; leave the cell empty for no value.");
    EXPECT_TRUE(refusalMessage(FieldType::ftBoolean, "maybe").startsWith("\"maybe\" is not a truth value: a truth value is true or false"));
    EXPECT_TRUE(refusalMessage(FieldType::ftInteger, "2.5").startsWith("\"2.5\" is not a whole number"));
    // A long or multi-line text is quoted short, on one line.
    EXPECT_EQ(refusalReason(FieldType::ftFloat, QString(50, u'x') + "\r\n"), "\"" + QString(40, u'x') + QChar(0x2026) + "\" is not a number");
}

TEST(CellInput, TruthTextsReadTheSameFromUtf8AndUtf16)
{
    const struct { const char *text; TruthText truth; bool spelledOut; } cases[] = {
        {"true", TruthText::True, true}, {"FALSE", TruthText::False, true}, {"Wahr", TruthText::True, true},
        {"falsch", TruthText::False, true}, {" true", TruthText::True, false}, {"yes", TruthText::True, false},
        {"0", TruthText::False, false}, {"", TruthText::Blank, false}, {" \t\r\n", TruthText::Blank, false},
        {"tru", TruthText::Other, false}, {"truee", TruthText::Other, false}, {"\xC3\xA4", TruthText::Other, false},
        {"wahr\xC2\xA0", TruthText::Other, false}, {"nein", TruthText::Other, false},
    };
    for (const auto &c : cases) {
        // The flag starts opposite to the expected one, so a flag left unset fails. Only a bare
        // true, false, Wahr or falsch, in any case, counts as spelled out. " true", yes and 0 read
        // the same value without it, and extra characters or nein give Other.
        bool spelled = !c.spelledOut;
        EXPECT_EQ(readTruthText(std::string_view(c.text), &spelled), c.truth) << c.text;
        EXPECT_EQ(spelled, c.spelledOut) << c.text;
        spelled = !c.spelledOut;
        EXPECT_EQ(readTruthText(QString::fromUtf8(c.text), &spelled), c.truth) << c.text;
        EXPECT_EQ(spelled, c.spelledOut) << c.text;
    }
}

TEST(NumberFit, NumbersAreRoundedToFitNeverCut)
{
    // Fits when the text has at most `room` characters.
    const auto fit = [](double value, int room) { return fitNumberText(value, [room](const QString &t) { return t.size() <= room; }); };
    // Digits are rounded, never dropped: 1234.5678 gives 1235 in 4 and 1E3 in 3, and 9.96 rounds
    // up to 10 in 2. When not even one digit with its exponent fits, as with 1.23456789E19 in 3 or
    // 123 in 2, the result is "###".
    const struct { double value; int room; const char *shown; } cases[] = {
        {1.23456789e19, 20, "1.23456789E19"}, {1.23456789e19, 10, "1.23457E19"}, {1.23456789e19, 6, "1.2E19"},
        {1.23456789e19, 4, "1E19"}, {1.23456789e19, 3, "###"}, {-1.5e20, 5, "-2E20"}, {1234.5678, 6, "1234.6"},
        {1234.5678, 4, "1235"}, {1234.5678, 3, "1E3"}, {9.96, 2, "10"}, {123456789012345, 8, "1.235E14"},
        {0.333333333333333, 6, "3.3E-1"}, {1.6e-7, 5, "2E-7"}, {42, 2, "42"}, {123, 2, "###"}, {0, 1, "0"},
    };
    for (const auto &c : cases) EXPECT_EQ(fit(c.value, c.room), c.shown) << c.value << " in " << c.room;
}

TEST_F(FieldText, NullsShowEmpty)
{
    table.Cancel();
    // After Cancel only Int holds a value, so the first three fields show as empty.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(displayText(field(i)), "") << i;
}

TEST(DisplayPrefix, ShowsTheFirstLineUpToTheLimit)
{
    MemTable table;
    createTable(table, {{"T", FieldType::ftWideString, 0}});
    // The text stops at the limit or at the first line break, \r\n or U+2028, and an ellipsis
    // marks the cut. With limit 3 only one emoji of two UTF-16 units fits, since a second would
    // end mid-pair.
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
    // A size is read only for String rows: the sizes of Number, Boolean and unknown kinds are
    // ignored and give 0. Unknown kind names such as Text or string become wide strings.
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
    // With false as the second argument, an Integer row becomes a wide string.
    EXPECT_EQ(fieldDefsFromRows({{"d", "Integer", ""}}, false)[0].DataType, FieldType::ftWideString);
}

TEST(TableDefinition, BadRowsAreNamedAndLeaveTheTable)
{
    MemTable table;
    createTable(table, {{"Keep", FieldType::ftWideString, 5}});
    appendRecord(table, {"kept"});
    // Fields are named by their place counted from 1 or by their name, and names clash regardless
    // of case.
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
    // x and X clash the same way, and the record still reads "kept". A good definition then
    // replaces the fields, empties the table and leaves it active.
    EXPECT_EQ(columnTexts(table, 0), QStringList({"kept"}));
    defineTable(table, fieldDefsFromRows({{"n", "Number", ""}}));
    EXPECT_EQ(table.FieldCount(), 1);
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(table.Active());
}
