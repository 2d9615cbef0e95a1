/*
 * Tests filters written as text conditions: parseFilterCondition reads one condition against the
 * table's fields, a FilterSpec joins them all-of or any-of with a case option, and RecordFilter
 * answers per slot (matches) or for the whole table (select). The fixture's six records cover
 * nulls, empty text, accents, ß, large numbers and both truth values. passing() also checks that
 * the per-slot and whole-table answers agree, so every case tests both.
 */
#include "recordfilter.h"

#include "memtable.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

using namespace zem;
using namespace zem::test;

namespace {

// The six records hold own slots 0 to 5, in the order they are appended.
class RecordFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createTable(t, {{"Name", FieldType::ftWideString}, {"Price", FieldType::ftFloat}, {"Qty", FieldType::ftInteger}, {"Ok", FieldType::ftBoolean}});
        appendRecord(t, {QStringLiteral("Z\u00fcrich"), "3.5", "10", "Wahr"});
        appendRecord(t, {"zurich", "100", "-5", "Falsch"});
        appendRecord(t, {"", std::nullopt, "0", std::nullopt});
        appendRecord(t, {std::nullopt, "100.0001", std::nullopt, "Wahr"});
        appendRecord(t, {QStringLiteral("Z\u00dcRICH Nord"), "50", "7", "Falsch"});
        appendRecord(t, {QStringLiteral("Stra\u00dfe"), "1E20", "2147483647", "Wahr"});
    }

    // The own places of the records that pass.
    std::vector<int> passing(const QStringList &conditions, bool anyOf = false, bool matchCase = false)
    {
        // Every condition is parsed against t, so column names and kinds come from this table.
        FilterSpec spec;
        for (const QString &c : conditions) spec.conditions.push_back(parseFilterCondition(c, t));
        spec.anyOf = anyOf;
        spec.matchCase = matchCase;
        const RecordFilter filter(t, spec);
        std::vector<int> out;
        // select returns slots in view order, which the active-order test relies on.
        for (const std::uint32_t slot : filter.select(t)) out.push_back(static_cast<int>(slot));
        // One answer whether asked record by record or for the whole table.
        std::vector<int> one;
        // The 6 here is the fixture's record count.
        for (std::uint32_t slot = 0; slot < 6; ++slot)
            if (filter.matches(slot)) one.push_back(static_cast<int>(slot));
        // The answers are sorted before comparing, because select follows the view while the loop
        // goes in slot order.
        std::vector<int> sorted = out;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, one);
        return out;
    }

    MemTable t;
};

} // namespace

// Every case also runs through the slot-by-slot check in passing().
TEST_F(RecordFilterTest, EveryOperatorOfEveryKind)
{
    struct Case
    {
        const char16_t *condition;
        bool matchCase;
        std::vector<int> expected;
    };
    // Folding joins Zürich and ZÜRICH but not Zürich and zurich. "is empty" takes both the empty
    // text and the null. Every negation lets nulls through.
    const Case cases[] = {
        // Texts: case-blind by Unicode folding unless asked; nulls pass only the negation.
        {u"Name contains z\u00fcr", false, {0, 4}},
        {u"name CONTAINS Z\u00dcR", false, {0, 4}},
        {u"Name contains Z\u00fcr", true, {0}},
        {u"Name contains \"\"", false, {0, 1, 2, 4, 5}},
        {u"Name does not contain z\u00fcr", false, {1, 2, 3, 5}},
        {u"Name equals ZURICH", false, {1}},
        {u"Name = zurich", true, {1}},
        {u"Name does not equal zurich", false, {0, 2, 3, 4, 5}},
        {u"Name != Z\u00fcrich", true, {1, 2, 3, 4, 5}},
        {u"Name starts with z\u00fc", false, {0, 4}},
        {u"Name ends with NORD", false, {4}},
        {u"Name ends with \" Nord\"", true, {4}},
        {u"Name ends with E", false, {5}},
        {u"Name matches ^z.rich$", false, {0, 1}},
        {u"Name matches ^z", true, {1}},
        {u"Name regex \\bnord", false, {4}},
        {u"Name is empty", false, {2, 3}},
        {u"Name is null", false, {3}},
        {u"Name is not null", false, {0, 1, 2, 4, 5}},
        // Numbers typed as in a Number cell; between takes its bounds in either order.
        {u"Price = 3,5", false, {0}},
        {u"Price equals 100", false, {1}},
        {u"Price \u2260 100", false, {0, 2, 3, 4, 5}},
        {u"Price != 100", false, {0, 2, 3, 4, 5}},
        {u"Price < 50", false, {0}},
        {u"Price <= 50", false, {0, 4}},
        {u"Price \u2264 50", false, {0, 4}},
        {u"Price > 100", false, {3, 5}},
        {u"Price >= 100", false, {1, 3, 5}},
        {u"Price between 50 and 100", false, {1, 4}},
        {u"Price between 100 AND 50", false, {1, 4}},
        {u"Price is null", false, {2}},
        {u"Qty < 0", false, {1}},
        {u"Qty between -5 and 7", false, {1, 2, 4}},
        {u"Qty = 2147483647", false, {5}},
        {u"Qty is null", false, {3}},
        // Truth values.
        {u"Ok is true", false, {0, 3, 5}},
        {u"Ok is false", false, {1, 4}},
        {u"Ok = wahr", false, {0, 3, 5}},
        {u"Ok is not true", false, {1, 2, 4}},
        {u"Ok is not false", false, {0, 2, 3, 5}},
        {u"Ok is null", false, {2}},
        {u"Ok is not null", false, {0, 1, 3, 4, 5}},
    };
    // Each case is a single condition with its own match-case setting.
    for (const Case &c : cases) {
        const QString condition = QString::fromUtf16(c.condition);
        EXPECT_EQ(passing({condition}, false, c.matchCase), c.expected) << condition.toStdString() << (c.matchCase ? " (match case)" : "");
    }
}

// With both conditions required only record 4 passes, and with either one, five do. No conditions
// pass everything. Under the descending Price index, select lists slots in that view order, and
// ShowOnly narrows the view to them in that order.
TEST_F(RecordFilterTest, AllOfAndAnyOfFollowTheActiveOrder)
{
    EXPECT_EQ(passing({QStringLiteral("Name contains z\u00fcr"), "Price >= 50"}), (std::vector<int>{4}));
    EXPECT_EQ(passing({QStringLiteral("Name contains z\u00fcr"), "Price >= 50"}, true), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(passing({}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    t.AddIndex("Sort", "Price", IndexOption::ixDescending);
    t.SetIndexName("Sort");
    EXPECT_EQ(passing({"Price >= 50"}), (std::vector<int>{5, 3, 1, 4}));
    // The braces fill FilterSpec as conditions, anyOf, then matchCase.
    t.ShowOnly(RecordFilter(t, {{parseFilterCondition("Price >= 50", t)}, false, false}).select(t));
    EXPECT_EQ(columnTexts(t, 1), (QStringList{"1E20", "100.0001", "100", "50"}));
}

// Each bad condition must throw a ZemError whose message contains the given phrase.
TEST_F(RecordFilterTest, WrongConditionsSayWhatIsWrong)
{
    const struct
    {
        const char *condition;
        const char *says;
    } cases[] = {
        {"Nope > 3", "does not start with a column"},
        {"Name", "No operator follows"},
        {"Name is null now", "takes no value"},
        {"Price between 3", "takes two values"},
        {"Price contains 5", "does not apply to the number column 'Price'"},
        {"Ok > 1", "does not apply to the truth column 'Ok'"},
        {"Price > abc", "\"abc\" is not a number"},
        {"Name matches (", "is not a regular expression"},
    };
    for (const auto &c : cases) {
        try {
            // Parsing and building the filter are inside one try, so an error from either step
            // counts.
            const RecordFilter filter(t, {{parseFilterCondition(QString::fromUtf8(c.condition), t)}, false, false});
            ADD_FAILURE() << c.condition << " was taken";
        } catch (const ZemError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.condition << ": " << e.message().toStdString();
        }
    }
}
