#include "fieldtext.h"
#include "restructure.h"
#include "restructureloss.h"
#include "tablehelpers.h"
#include "cellinput.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

// The cells of a table in its current order as the grid shows them, null as "<null>".
std::vector<std::vector<QString>> shown(MemTable &table)
{
    std::vector<std::vector<QString>> rows;
    for (table.First(); !table.Eof(); table.Next()) {
        std::vector<QString> row;
        for (int f = 0; f < table.FieldCount(); ++f)
            row.push_back(table.Fields(f).IsNull() ? QStringLiteral("<null>") : displayText(table.Fields(f)));
        rows.push_back(row);
        if (table.RecNo() == table.RecordCount() - 1) break;
    }
    return rows;
}

QStringList names(const MemTable &table)
{
    QStringList out;
    for (int f = 0; f < table.FieldCount(); ++f) out << table.Fields(f).FieldName();
    return out;
}

class Restructure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Truth values are given in the table's own text, Wahr and Falsch.
        createTable(source, {{"Name", FieldType::ftWideString, 32}, {"Price", FieldType::ftFloat}, {"Paid", FieldType::ftBoolean}});
        appendRecord(source, {"3,5", "2.5", "Wahr"});
        appendRecord(source, {"1,234.5", "1E20", "Falsch"});
        appendRecord(source, {" FALSE ", "0", std::nullopt});
        appendRecord(source, {"f", std::nullopt, "Wahr"});
        appendRecord(source, {"no", "-1", "Falsch"});
        appendRecord(source, {"", "0.5", "Wahr"});
        appendRecord(source, {std::nullopt, "3", "Falsch"});
        appendRecord(source, {"abc", "4", "Wahr"});
    }
    std::vector<QString> column(int field)
    {
        std::vector<QString> out;
        for (const auto &row : shown(target)) out.push_back(row[static_cast<std::size_t>(field)]);
        return out;
    }
    MemTable source;
    MemTable target;
};

} // namespace

// One value at a time: a one-record table of the source kind rebuilt into one column of
// the target kind. A rebuild used to turn an empty text into 0 or false, the program's own
// "Falsch" and "no" into true, and a number beyond the whole numbers' range into null
// without a word: empties now become null, truth texts are read as a typed cell reads
// them, and the loss list below counts what still changes.
TEST(RestructureValue, ValuesConvertBetweenKinds)
{
    const Column sources[] = {{"Text", FieldType::ftWideString, 4}, {"Num", FieldType::ftFloat}, {"Ok", FieldType::ftBoolean},
                              {"Int", FieldType::ftInteger}, {"Wide", FieldType::ftWideString, 0}};
    const RestructureRow targets[] = {{"", "S", "String", "0"}, {"", "S4", "String", "4"}, {"", "N", "Number", ""},
                                      {"", "B", "Boolean", ""}, {"", "I", "Integer", ""}};
    const auto converted = [&](int from, const QString &value, int to) {
        MemTable source;
        createTable(source, {sources[from]});
        source.Append();
        if (sources[from].type == FieldType::ftInteger) source.Fields(0).SetAsInteger(7);
        else storeTypedText(source.Fields(0), value);
        source.Post();
        RestructureRow row = targets[to];
        row.oldName = sources[from].name;
        MemTable target;
        RestructureTable(source, {row}, target);
        target.First();
        return target.Fields(0).IsNull() ? QStringLiteral("<null>") : displayText(target.Fields(0));
    };
    // source column, source value as typed, target column, expected display text
    const struct { int from; const char *value; int to; const char *expected; } cases[] = {
        {1, "2.5", 0, "2.5"}, {1, "1E20", 0, "1E20"}, {1, "0", 3, "false"}, {1, "-3", 3, "true"},
        {2, "true", 2, "1"}, {2, "false", 2, "0"}, {2, "false", 1, "fals"}, {2, "true", 0, "true"},
        {0, "3,5", 2, "3.5"}, {0, "1,23", 2, "1.23"}, {0, "abc", 2, "0"}, {0, "", 2, "<null>"}, {0, "  ", 2, "<null>"},
        {0, "f", 3, "false"}, {0, "", 3, "<null>"}, {0, " ", 3, "<null>"}, {0, "no", 3, "false"}, {0, "0", 3, "false"},
        {0, "Wahr", 3, "true"}, {4, " FALSCH ", 3, "false"}, {0, "yes", 3, "true"}, {4, "maybe", 3, "true"},
        {0, "", 4, "<null>"}, {4, "3000000000", 4, "<null>"}, {4, "-2147483648", 4, "-2147483648"}, {0, "2,6", 4, "3"},
        {1, "3000000000", 4, "<null>"}, {1, "-2.6", 4, "-3"}, {2, "true", 4, "1"},
        {3, "", 0, "7"}, {3, "", 2, "7"}, {3, "", 3, "true"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(converted(c.from, c.value, c.to), c.expected) << c.from << " " << c.value << " -> " << c.to;
    // Only the first comma becomes a point; blanks and controls around a truth text go.
    EXPECT_EQ(converted(0, "1,2,", 2), "0");
    EXPECT_EQ(converted(4, QStringLiteral("\t FALSE \r\n"), 3), "false");
    EXPECT_EQ(converted(4, QStringLiteral("1,234.5"), 2), "0");
}

// A truth text means the same typed into a cell, carried over by a rebuild and read by a
// detection: true or false, null when empty, and for anything else a refused cell, true
// counted in the loss list, and no truth value.
TEST(TruthTexts, TypingTheRebuildAndDetectionReadThemAlike)
{
    const struct { const char *text; const char *truth; } cases[] = {
        {"true", "true"}, {"T", "true"}, {"1", "true"}, {"Wahr", "true"}, {"YES", "true"}, {"y", "true"}, {" true ", "true"},
        {"false", "false"}, {"f", "false"}, {"0", "false"}, {"FALSCH", "false"}, {"No", "false"}, {"n", "false"},
        {"\tfalse\r\n", "false"}, {"", "<null>"}, {"   ", "<null>"}, {"maybe", "<no>"}, {"ja", "<no>"}, {"2", "<no>"},
        {"-1", "<no>"}, {"truely", "<no>"}, {"nope", "<no>"}, {"wahr.", "<no>"}, {"\xC3\xBC" "ber", "<no>"},
    };
    MemTable texts;
    createTable(texts, {{"T", FieldType::ftWideString, 0}});
    for (const auto &c : cases) appendRecord(texts, {QString::fromUtf8(c.text)});
    MemTable typed;
    createTable(typed, {{"B", FieldType::ftBoolean}});
    typed.Append();
    const auto losses = CountRestructureLosses(texts, {{"T", "B", "Boolean", ""}});
    MemTable rebuilt;
    RestructureTable(texts, {{"T", "B", "Boolean", ""}}, rebuilt);
    int others = 0;
    int row = 0;
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString expected = c.truth;
        others += expected == "<no>";
        // Detection.
        const TruthText detected = readTruthText(std::string_view(c.text));
        EXPECT_EQ(detected == TruthText::Other ? "<no>" : detected == TruthText::Blank ? "<null>"
                  : detected == TruthText::True ? "true" : "false", expected) << c.text;
        // Typing.
        typed.Fields(0).SetAsBoolean(true);
        QString typedResult;
        try {
            storeTypedText(typed.Fields(0), text);
            typedResult = typed.Fields(0).IsNull() ? "<null>" : displayText(typed.Fields(0));
        } catch (const ZemError &) {
            typedResult = "<no>";
        }
        EXPECT_EQ(typedResult, expected) << c.text;
        // The rebuild: a text that is no truth value becomes true.
        const std::uint32_t slot = rebuilt.slotAt(row++);
        const QString stored = rebuilt.Fields(0).isNullAt(slot) ? "<null>" : rebuilt.Fields(0).booleanAt(slot) ? "true" : "false";
        EXPECT_EQ(stored, expected == "<no>" ? "true" : expected) << c.text;
    }
    // ... and each such text is counted, as are the empties.
    ASSERT_EQ(losses.size(), 2u);
    EXPECT_EQ(losses[0].what, "empty texts become null (B)");
    EXPECT_EQ(losses[0].count, 2);
    EXPECT_EQ(losses[1].what, "texts that are no truth value become true (B)");
    EXPECT_EQ(losses[1].count, others);
}

TEST_F(Restructure, ValuesConvertByKindAndNullsStayNull)
{
    RestructureTable(source, {{"Name", "AsNumber", "Number", "-----"}, {"Name", "Again", "Boolean", "-----"},
                              {"Price", "PriceText", "String", "32"}, {"Paid", "PaidNumber", "Number", "-----"}},
                     target);
    EXPECT_EQ(names(target), QStringList({"AsNumber", "Again", "PriceText", "PaidNumber"}));
    // The first row naming Name receives it; the second starts null.
    EXPECT_EQ(column(0), (std::vector<QString>{"3.5", "0", "0", "0", "0", "<null>", "<null>", "0"}));
    EXPECT_EQ(column(1), std::vector<QString>(8, "<null>"));
    EXPECT_EQ(column(2), (std::vector<QString>{"2.5", "1E20", "0", "<null>", "-1", "0.5", "3", "4"}));
    EXPECT_EQ(column(3), (std::vector<QString>{"1", "0", "<null>", "1", "0", "1", "0", "1"}));

    MemTable third;
    RestructureTable(target, {{"", "Fresh", "Boolean", "-----"}}, third);
    EXPECT_EQ(third.RecordCount(), 0) << "no column survives: no records";
}

TEST_F(Restructure, TextBecomesTruthNumbersTruthAndTextIsCut)
{
    RestructureTable(source, {{"Name", "Truth", "Boolean", "-----"}, {"Price", "Truth2", "Boolean", "-----"},
                              {"Name", "dup", "String", "5"}, {"Paid", "Four", "String", "4"}, {"Name", "Two", "String", "2"}},
                     target);
    EXPECT_EQ(column(0), (std::vector<QString>{"true", "true", "false", "false", "false", "<null>", "<null>", "true"}));
    EXPECT_EQ(column(1), (std::vector<QString>{"true", "true", "false", "<null>", "true", "true", "true", "true"}));
    EXPECT_EQ(column(3), (std::vector<QString>{"true", "fals", "<null>", "true", "fals", "true", "fals", "true"}));
    EXPECT_EQ(target.Fields(4).Size(), 2);
    EXPECT_EQ(target.FieldCount(), 5);
    EXPECT_EQ(column(4), std::vector<QString>(8, "<null>")) << "Name already went to the first row";
}

TEST_F(Restructure, RowsOrderRenameDropAndAddColumns)
{
    RestructureTable(source, {{"Paid", "Paid", "Boolean", "-----"}, {"", "New", "String", "10"},
                              {"Name", "Title", "String", "2"}, {"nosuch", "Ghost", "Number", "-----"}},
                     target);
    EXPECT_EQ(names(target), QStringList({"Paid", "New", "Title", "Ghost"}));
    EXPECT_EQ(target.RecordCount(), 8);
    EXPECT_EQ(shown(target)[0], (std::vector<QString>{"true", "<null>", "3,", "<null>"}));
    EXPECT_EQ(shown(target)[2], (std::vector<QString>{"<null>", "<null>", " F", "<null>"}));
    // The source keeps its records but no longer its definitions.
    EXPECT_EQ(source.FieldDefs().Count(), 0);
    EXPECT_EQ(source.RecordCount(), 8);
}

TEST_F(Restructure, TheSortedOrderBecomesTheOwnOrder)
{
    source.AddIndex("PriceIndex", "Price", IndexOption::ixDescending);
    source.SetIndexName("PriceIndex");
    source.First();
    source.Edit();
    source.Fields(1).SetAsFloat(-100); // pending: posted first, and sorted to the end
    RestructureTable(source, {{"Price", "Price", "Number", "-----"}}, target);
    EXPECT_EQ(column(0), (std::vector<QString>{"4", "3", "2.5", "0.5", "0", "-1", "-100", "<null>"}));
    EXPECT_TRUE(target.IndexName().isEmpty());
}

TEST_F(Restructure, WholeNumbersKeepTheirValues)
{
    MemTable ints;
    createTable(ints, {{"I", FieldType::ftInteger}});
    for (int v : {7, 0, -3}) {
        ints.Append();
        ints.Fields(0).SetAsInteger(v);
        ints.Post();
    }
    const struct { RestructureRow row; FieldType kind; std::vector<std::vector<QString>> cells; } cases[] = {
        {{"I", "N", "Number", ""}, FieldType::ftFloat, {{"7"}, {"0"}, {"-3"}}},
        {{"I", "S", "String", "1"}, FieldType::ftWideString, {{"7"}, {"0"}, {"-"}}},
        {{"I", "B", "Boolean", ""}, FieldType::ftBoolean, {{"true"}, {"false"}, {"true"}}},
        {{"I", "I", "Integer", ""}, FieldType::ftInteger, {{"7"}, {"0"}, {"-3"}}},
    };
    for (const auto &c : cases) {
        MemTable out;
        RestructureTable(ints, {c.row}, out);
        EXPECT_EQ(out.Fields(0).DataType(), c.kind) << c.row.kind.toStdString();
        EXPECT_EQ(shown(out), c.cells) << c.row.kind.toStdString();
        // Back to a whole number: numbers round, truth values are 1 or 0, texts are read.
        MemTable back;
        RestructureTable(out, {{c.row.newName, "W", "Integer", ""}}, back);
        EXPECT_EQ(shown(back), c.kind == FieldType::ftBoolean
                                   ? (std::vector<std::vector<QString>>{{"1"}, {"0"}, {"1"}})
                                   : c.kind == FieldType::ftWideString ? (std::vector<std::vector<QString>>{{"7"}, {"0"}, {"0"}})
                                                                       : c.cells);
    }
}

TEST_F(Restructure, ARefusedColumnListChangesNeitherTable)
{
    createTable(target, {{"Old", FieldType::ftFloat}});
    appendRecord(target, {"1"});
    const struct { std::vector<RestructureRow> rows; const char *message; } cases[] = {
        {{{"Name", "A", "String", "5"}, {"Price", "a", "Number", ""}}, "The field name \"a\" is used twice (fields 1 and 2)."},
        {{{"Name", "", "String", "5"}}, "Field 1 has no name."},
        {{{"Name", "A", "String", "-1"}}, "The size \"-1\" of field \"A\" is not a whole number of 0 or more."},
        {{{"Name", "A", "String", "x"}}, "The size \"x\" of field \"A\" is not a whole number of 0 or more."},
    };
    for (const auto &c : cases) {
        try {
            RestructureTable(source, c.rows, target);
            ADD_FAILURE() << c.message;
        } catch (const ZemError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(names(source), QStringList({"Name", "Price", "Paid"}));
        EXPECT_EQ(source.FieldDefs().Count(), 3);
        EXPECT_EQ(source.RecordCount(), 8);
        EXPECT_EQ(names(target), QStringList({"Old"}));
        EXPECT_EQ(target.RecordCount(), 1);
    }
}

TEST_F(Restructure, LossesAreCountedBeforeAnythingChanges)
{
    const auto losses = [&](std::vector<RestructureRow> rows) { return describeRestructureLosses(CountRestructureLosses(source, rows)); };
    // Nothing lost: every column kept as it is, or widened.
    EXPECT_EQ(losses({{"Name", "Name", "String", "32"}, {"Price", "Price", "Number", ""}, {"Paid", "Paid", "Boolean", ""}}), "");
    EXPECT_EQ(losses({{"Name", "Name", "String", "0"}, {"Price", "P", "String", "32"}, {"Paid", "B", "Number", ""}, {"", "New", "String", "5"}}),
              "");
    // Cut, no numbers, empties, truth values, a dropped column with values; truth values
    // are named as the grid shows them.
    EXPECT_EQ(losses({{"Name", "Short", "String", "2"}, {"Price", "Price", "Number", ""}}),
              "Name: texts cut to 2 characters (Short): 4 values, e.g. \"3,5\"\n"
              "Paid: the column is dropped with its values: 7 values, e.g. \"true\"");
    EXPECT_EQ(losses({{"Name", "N", "Number", ""}, {"Price", "B", "Boolean", ""}, {"Paid", "Paid", "String", "4"}}),
              "Name: empty texts become null (N): 1 value, e.g. \"\"\n"
              "Name: texts that are no numbers become 0 (N): 5 values, e.g. \"1,234.5\"\n"
              "Price: values become true or false (B): 6 values, e.g. \"2.5\"\n"
              "Paid: texts cut to 4 characters (Paid): 3 values, e.g. \"false\"");
    EXPECT_EQ(losses({{"Name", "T", "Boolean", ""}, {"Price", "I", "Integer", ""}, {"Paid", "Paid", "Boolean", ""}}),
              "Name: empty texts become null (T): 1 value, e.g. \"\"\n"
              "Name: texts that are no truth value become true (T): 3 values, e.g. \"3,5\"\n"
              "Price: values rounded to whole numbers (I): 2 values, e.g. \"2.5\"\n"
              "Price: values beyond the range of Integer become null (I): 1 value, e.g. \"1E20\"");
    // A refused list is refused here too, and nothing changed.
    EXPECT_THROW(CountRestructureLosses(source, {{"Name", "", "String", "5"}}), ZemError);
    EXPECT_EQ(source.FieldDefs().Count(), 3);
}

// Every value that does not come through as it was is counted: a whole number beyond the
// range (it used to become null unsaid, as the list counted rounding only), digits a
// number cannot keep, and the empties.
TEST(RestructureLosses, EveryChangedValueIsCounted)
{
    MemTable source;
    createTable(source, {{"Code", FieldType::ftWideString, 0}});
    for (const char *code : {"3000000000", "12", "", "12345678901234567890", "7.5", "0.30000000000000004"})
        appendRecord(source, {QString::fromLatin1(code)});
    const auto losses = [&](const RestructureRow &row) { return describeRestructureLosses(CountRestructureLosses(source, {row})); };
    EXPECT_EQ(losses({"Code", "I", "Integer", ""}),
              "Code: empty texts become null (I): 1 value, e.g. \"\"\n"
              "Code: values rounded to whole numbers (I): 2 values, e.g. \"7.5\"\n"
              "Code: values beyond the range of Integer become null (I): 2 values, e.g. \"3000000000\"");
    EXPECT_EQ(losses({"Code", "N", "Number", ""}),
              "Code: empty texts become null (N): 1 value, e.g. \"\"\n"
              "Code: numbers keep only 15 significant digits (N): 2 values, e.g. \"12345678901234567890\"");
    EXPECT_EQ(losses({"Code", "S", "String", "1"}),
              "Code: texts cut to 1 character (S): 5 values, e.g. \"3000000000\"");
    // What the list counts is what the rebuild does.
    MemTable target;
    RestructureTable(source, {{"Code", "I", "Integer", ""}}, target);
    EXPECT_EQ(columnTexts(target, 0), QStringList({"<null>", "12", "<null>", "<null>", "8", "0"}));
}
