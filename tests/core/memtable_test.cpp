/*
 * Tests the in-memory table by its visible behaviour, writing through appendRecord and Field
 * setters and reading back through columnTexts and contents in view order. Covered are field
 * definitions, text cut to size, truth texts, the edit, insert, post, cancel and delete states,
 * closing and reopening, stable indexes that follow edits, field moves and the text pool. The last
 * test drives the table with random operations and, after each step, checks it against a plain
 * list of rows that is sorted the same way.
 */
#include "memtable.h"
#include "tablehelpers.h"
#include "zemerror.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace zem;
using namespace zem::test;

namespace {

// Each test gets a fresh fixture whose table has four fields in the order Name, Price, Ok, N, so
// Fields(0) to Fields(3) address them in that order.
class MemTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size 10 on Name is the limit that the cut-to-size test relies on.
        createTable(t, {{"Name", FieldType::ftWideString, 10}, {"Price", FieldType::ftFloat}, {"Ok", FieldType::ftBoolean}, {"N", FieldType::ftInteger}});
    }
    // Each row holds one Cell per field in field order, and std::nullopt leaves that field null.
    void fill(const std::vector<std::vector<Cell>> &rows)
    {
        for (const auto &r : rows) appendRecord(t, r);
    }
    // The Name column is read in view order, so it comes out sorted whenever an index is active.
    QStringList names() { return columnTexts(t, 0); }
    MemTable t;
};

} // namespace

// Duplicate names are checked at once, ignoring case. An empty name is only refused when the table
// is created, and the failed CreateDataSet leaves the table inactive.
TEST(FieldDefs, RefusesNamesEqualIgnoringCaseAtOnceAndEmptyNamesAtCreation)
{
    MemTable t;
    t.FieldDefs().AddFieldDef("Name", FieldType::ftWideString, 5);
    EXPECT_THROW(t.FieldDefs().AddFieldDef("NAME", FieldType::ftFloat), ZemError);
    t.FieldDefs().AddFieldDef("", FieldType::ftFloat);
    EXPECT_THROW(t.CreateDataSet(), ZemError);
    EXPECT_FALSE(t.Active());
}

TEST_F(MemTableTest, TextIsCutToSizeInUtf16UnitsAndNullDiffersFromEmpty)
{
    fill({{"abcdefghijklmn", "1", "w", "7"}, {"", std::nullopt, std::nullopt, std::nullopt}});
    t.First();
    // FieldByName finds "Name" from "name", and only the first 10 of the 14 letters are kept.
    EXPECT_EQ(t.FieldByName("name").AsString(), "abcdefghij");
    t.Next();
    // An empty text is stored as a value, not as null. The null Price still reads back as an empty
    // text.
    EXPECT_FALSE(t.Fields(0).IsNull());
    EXPECT_TRUE(t.Fields(1).IsNull());
    EXPECT_EQ(t.Fields(1).AsString(), "");
    // A surrogate pair is never split by the cut.
    t.Edit();
    // Nine digits plus an emoji take 11 UTF-16 units. A cut at 10 would split the surrogate pair,
    // so the whole pair is dropped and 9 units remain.
    t.Fields(0).SetAsString(QStringLiteral("123456789\U0001F600"));
    t.Post();
    EXPECT_EQ(t.Fields(0).AsString(), "123456789");

    MemTable unlimited;
    // A size of 0 sets no limit, so all 5000 units are kept.
    createTable(unlimited, {{"Any", FieldType::ftWideString, 0}});
    appendRecord(unlimited, {QString(5000, u'x')});
    EXPECT_EQ(unlimited.Fields(0).AsString().size(), 5000);
}

// An empty text makes the field null. Any leading part of "Wahr" or "Falsch", in any case, parses
// and reads back as the whole capitalised word. English words, unknown letters and texts longer
// than the word throw, as does a non-number in a float field.
TEST_F(MemTableTest, TruthTextIsWahrOrFalschAndParsesLeadingParts)
{
    t.Append();
    Field &ok = t.FieldByName("Ok");
    // A value of nullopt means the text must leave the field null.
    const struct { const char *text; std::optional<bool> value; } cases[] = {
        {"", std::nullopt}, {"f", false}, {"FA", false}, {"falsch", false},
        {"w", true}, {"WAHR", true}, {"wa", true},
    };
    for (const auto &c : cases) {
        ok.SetAsString(c.text);
        EXPECT_EQ(ok.IsNull(), !c.value) << c.text;
        if (c.value) { EXPECT_EQ(ok.AsString(), *c.value ? "Wahr" : "Falsch") << c.text; }
    }
    for (const char *bad : {"false", "true", "x", "Wahrheit"}) EXPECT_THROW(ok.SetAsString(bad), ZemError) << bad;
    EXPECT_THROW(t.FieldByName("Price").SetAsString("abc"), ZemError);
}

TEST_F(MemTableTest, EditPostCancelAndDeleteKeepTheRecordsStraight)
{
    fill({{"a", "1", "w", "1"}, {"b", "2", "f", "2"}, {"c", "3", "w", "3"}});
    EXPECT_EQ(t.State(), DataSetState::dsBrowse);
    t.First();
    t.Next();
    t.Edit();
    EXPECT_EQ(t.State(), DataSetState::dsEdit);
    t.Fields(0).SetAsString("B");
    // Cancel throws away the typed "B".
    t.Cancel();
    EXPECT_EQ(names(), QStringList({"a", "b", "c"}));

    // Insert opens a new record before the current one, and the view counts it before it is
    // posted.
    t.Insert(); // before "b"
    EXPECT_EQ(t.ViewRowCount(), 4);
    t.Fields(0).SetAsString("ins");
    t.Post();
    EXPECT_EQ(names(), QStringList({"a", "ins", "b", "c"}));
    // After Post the cursor stays on the inserted record, at position 1.
    EXPECT_EQ(t.RecNo(), 1);

    // Deleting the current record moves the cursor onto the record that followed it.
    t.Delete();
    EXPECT_EQ(names(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(t.Fields(0).AsString(), "b");

    // An untouched new record is dropped when the cursor moves; a changed one is posted.
    t.Append();
    // The appended record was never touched, so moving the cursor drops it and the count stays 3.
    t.First();
    EXPECT_EQ(t.RecordCount(), 3);
    t.Last();
    t.Edit();
    t.Fields(0).SetAsString("C");
    // Moving away from a changed edit posts it and returns the table to browse.
    t.First();
    EXPECT_EQ(names(), QStringList({"a", "b", "C"}));
    EXPECT_EQ(t.State(), DataSetState::dsBrowse);
}

// Eof turns true only after Next leaves the last record. After Close, field reads throw. Open
// brings the same records back with the cursor on the first.
TEST_F(MemTableTest, WalkingVisitsEveryRecordAndCloseOpenKeepsThem)
{
    fill({{"a", "1", "w", "1"}, {"b", "2", "f", "2"}});
    QStringList seen;
    for (t.First(); !t.Eof(); t.Next()) seen << t.Fields(0).AsString();
    EXPECT_EQ(seen, QStringList({"a", "b"}));
    t.Close();
    EXPECT_THROW(t.Fields(0).AsString(), ZemError);
    t.Open();
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_EQ(t.Fields(0).AsString(), "a");
    EXPECT_EQ(t.RecordCount(), 2);
}

// Prices are 2, null, 1, 2 for d, a, c, b, so ascending gives a (null), c (1), then d and b, which
// tie at 2.
TEST_F(MemTableTest, IndexSortsStablyWithNullsFirstAndFollowsEditsAndInserts)
{
    fill({{"d", "2", "w", "1"}, {"a", std::nullopt, "f", "2"}, {"c", "1", "w", "3"}, {"b", "2", "f", "4"}});
    t.AddIndex("PriceIndex", "Price");
    t.SetIndexName("PriceIndex");
    EXPECT_EQ(names(), QStringList({"a", "c", "d", "b"})); // null first, the two 2s in own order

    t.DeleteIndex("PriceIndex");
    t.AddIndex("PriceIndex", "Price", IndexOption::ixDescending);
    t.SetIndexName("PriceIndex");
    // In descending order the two 2s still keep their own order, d before b, and the null moves to
    // the end.
    EXPECT_EQ(names(), QStringList({"d", "b", "c", "a"}));

    // An edit posted in the sorted view moves only that record, to its sorted place.
    t.First();
    t.Edit();
    // The record moves from the top to just before the null: 2 (b), 1 (c), 0.5 (d).
    t.Fields(1).SetAsFloat(0.5);
    t.Post();
    EXPECT_EQ(names(), QStringList({"b", "c", "d", "a"}));
    EXPECT_EQ(t.Fields(0).AsString(), "d"); // the cursor follows the record
    // The appended 1.5 takes its sorted place between 2 and 1, not the end of the view.
    t.Append();
    t.Fields(0).SetAsString("new");
    t.Fields(1).SetAsFloat(1.5);
    t.Post();
    EXPECT_EQ(names(), QStringList({"b", "new", "c", "d", "a"}));

    // Deleting the active index restores the own order.
    t.DeleteIndex("PriceIndex");
    // Deleting the active index also clears IndexName.
    EXPECT_EQ(t.IndexName(), "");
    // In own order the appended record stands last, after the four original records.
    EXPECT_EQ(names(), QStringList({"d", "a", "c", "b", "new"}));
}

// AddIndex first posts the pending edit, so the new index already sees "z". It throws for an
// unknown field and for an index name that repeats one ignoring case.
TEST_F(MemTableTest, AddIndexPostsAPendingEditAndRefusesUnknownFields)
{
    fill({{"b", "1", "w", "1"}, {"a", "2", "w", "2"}});
    t.First();
    t.Edit();
    t.Fields(0).SetAsString("z");
    t.AddIndex("NameIndex", "Name");
    EXPECT_EQ(t.State(), DataSetState::dsBrowse);
    t.SetIndexName("NameIndex");
    EXPECT_EQ(names(), QStringList({"a", "z"}));
    EXPECT_THROW(t.AddIndex("X", "Missing"), ZemError);
    EXPECT_THROW(t.AddIndex("nameindex", "Name"), ZemError);
}

// The default locale is set to English for the collation and restored at the end so other tests
// are unaffected. Ä sorts with a, a shorter prefix comes before its extensions, case does not
// separate Z from z, CJK comes after Latin and duplicates are both kept.
TEST(MemTableSort, TextOrderFollowsTheCollationOverLongSharedPrefixes)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English));
    MemTable t;
    createTable(t, {{"T", FieldType::ftWideString, 100}});
    const QStringList values = {"epsilon zeta b", "epsilon zeta", "", "Zürich", "epsilon zeta a", "zz",
                                "epsilon zeta b", "epsilon", "\u6771\u4eac", "Ärø", "a"};
    for (const auto &v : values) appendRecord(t, {v});
    appendRecord(t, {std::nullopt});
    t.AddIndex("TIndex", "T");
    t.SetIndexName("TIndex");
    EXPECT_EQ(columnTexts(t, 0), QStringList({"<null>", "", "a", "Ärø", "epsilon", "epsilon zeta", "epsilon zeta a",
                                              "epsilon zeta b", "epsilon zeta b", "Zürich", "zz", "\u6771\u4eac"}));
    t.DeleteIndex("TIndex");
    t.AddIndex("TIndex", "T", IndexOption::ixDescending);
    t.SetIndexName("TIndex");
    // Descending reverses the order, so the CJK text comes first and the null last.
    EXPECT_EQ(columnTexts(t, 0).first(), "\u6771\u4eac");
    EXPECT_EQ(columnTexts(t, 0).last(), "<null>");
    QLocale::setDefault(previous);
}

// MoveField(0, 2) puts Name at position 2 and shifts Price and Ok down by one. Index() reports the
// new position, and values stay with their fields.
TEST_F(MemTableTest, MovingAFieldChangesTheFieldOrderOnly)
{
    fill({{"a", "1", "w", "5"}});
    t.MoveField(0, 2);
    EXPECT_EQ(t.Fields(2).FieldName(), "Name");
    EXPECT_EQ(t.Fields(0).FieldName(), "Price");
    EXPECT_EQ(t.Fields(2).Index(), 2);
    t.First();
    EXPECT_EQ(t.Fields(2).AsString(), "a");
    EXPECT_EQ(t.Fields(0).AsString(), "1");
}

// Forty replacements of about 2^20 units each come to over 2^24 in total. The pool can stay under
// that bound only if replaced texts are reclaimed.
TEST(MemTablePool, ManyReplacedTextsAreCompactedWithoutLosingAny)
{
    MemTable t;
    createTable(t, {{"T", FieldType::ftWideString, 1 << 21}, {"U", FieldType::ftWideString, 10}});
    appendRecord(t, {"first", "x"});
    appendRecord(t, {"second", "y"});
    const QString big(1 << 20, u'q');
    t.First();
    for (int i = 0; i < 40; ++i) {
        t.Edit();
        t.Fields(0).SetAsString(big + QString::number(i));
        t.Post();
    }
    EXPECT_LT(t.pool().size(), qsizetype{1} << 24); // compacted
    EXPECT_EQ(t.Fields(0).AsString(), big + "39");
    // After compaction the other record and the short field of the edited record are unchanged.
    EXPECT_EQ(contents(t)[1], (std::vector<QString>{"second", "y"}));
    EXPECT_EQ(contents(t)[0][1], "x");
}

// Random edits, inserts, deletes and index changes against a plain list kept beside the
// table: the view must always be the stable sort of the own order by the active index.
TEST(MemTableModel, RandomOperationsKeepTheViewTheStableSortOfTheOwnOrder)
{
    // This is the model of a record, where nullopt stands for a null field.
    struct Row
    {
        std::optional<QString> name;
        std::optional<double> price;
    };
    MemTable t;
    createTable(t, {{"Name", FieldType::ftWideString, 10}, {"Price", FieldType::ftFloat}});
    std::vector<Row> own;
    // A value of -1 means no index, so the view is the own order.
    int sortField = -1;
    bool descending = false;
    std::mt19937 rng(20261212);
    // pick(n) returns a number from 0 to n-1 from the seeded generator, so every run repeats the
    // same steps.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto randomRow = [&] {
        Row r;
        // One time in six a field stays null. Names are a to d and prices 0 to 3.
        if (pick(6)) r.name = QString(QChar(u'a' + pick(4)));
        if (pick(6)) r.price = pick(4);
        return r;
    };
    // The key pairs has_value with the value, so nulls (false) come first in ascending order.
    // Single letters a to d compare by bytes in collation order, and std::to_string of 0 to 3
    // ("0.000000" and so on) compares as strings in numeric order.
    const auto less = [&](const Row &a, const Row &b) {
        const auto key = [&](const Row &r) {
            return sortField == 0 ? std::pair(r.name.has_value(), r.name.value_or(QString()).toStdString())
                                  : std::pair(r.price.has_value(), std::to_string(r.price.value_or(0)));
        };
        // Descending swaps the arguments, which also moves the nulls to the end, as the table
        // does.
        return descending ? key(b) < key(a) : key(a) < key(b);
    };
    // view() maps each view position to an own index. stable_sort keeps ties in own order, which
    // is the rule under test.
    const auto view = [&] {
        std::vector<std::size_t> order(own.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        if (sortField >= 0) std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return less(own[a], own[b]); });
        return order;
    };
    // Clear stands in for a null value, since Row has no other way to say it.
    const auto store = [&](const Row &r) {
        if (r.name) t.Fields(0).SetAsString(*r.name);
        else t.Fields(0).Clear();
        if (r.price) t.Fields(1).SetAsFloat(*r.price);
        else t.Fields(1).Clear();
    };
    // Ops are chosen from 0 to 6: append, insert, posted edit, cancelled edit, delete, new index
    // and dropped index.
    for (int step = 0; step < 600; ++step) {
        const int count = static_cast<int>(own.size());
        const int op = pick(7);
        // An empty table forces an append, since every other op needs a current record.
        if (op == 0 || count == 0) {
            const Row r = randomRow();
            t.Append();
            store(r);
            t.Post();
            own.push_back(r);
        } else if (op == 1) {
            const int pos = pick(count);
            // The record shown at pos is looked up before own changes. The new record goes just
            // before it in own order, matching Insert before the current record.
            const std::size_t before = view()[static_cast<std::size_t>(pos)];
            const Row r = randomRow();
            // MoveTo takes a view position, the same index the model uses with view().
            t.MoveTo(pos);
            t.Insert();
            store(r);
            t.Post();
            own.insert(own.begin() + static_cast<std::ptrdiff_t>(before), r);
        } else if (op == 2 || op == 3) {
            const int pos = pick(count);
            const Row r = randomRow();
            t.MoveTo(pos);
            t.Edit();
            store(r);
            // view() is evaluated before own is assigned, so pos still maps to the edited record.
            if (op == 3) { t.Cancel(); } else { t.Post(); own[view()[static_cast<std::size_t>(pos)]] = r; }
        } else if (op == 4) {
            const int pos = pick(count);
            t.MoveTo(pos);
            // The own index is found while the record still exists, and then the model and the
            // table drop it together.
            own.erase(own.begin() + static_cast<std::ptrdiff_t>(view()[static_cast<std::size_t>(pos)]));
            t.Delete();
        } else if (op == 5) {
            // The index name "Sort" is reused, and AddIndex refuses a duplicate name, so the old
            // index goes first.
            if (!t.IndexName().isEmpty()) t.DeleteIndex(t.IndexName());
            sortField = pick(2);
            descending = pick(2) == 1;
            t.AddIndex("Sort", t.Fields(sortField).FieldName(), descending ? IndexOption::ixDescending : IndexOption::ixNone);
            t.SetIndexName("Sort");
        } else if (!t.IndexName().isEmpty()) {
            t.DeleteIndex(t.IndexName());
            sortField = -1;
        }
        std::vector<std::vector<QString>> expected;
        // Nulls become "<null>" and prices go through QString::number, which is the text
        // contents(t) is expected to give.
        for (std::size_t i : view())
            expected.push_back({own[i].name.value_or("<null>"), own[i].price ? QString::number(*own[i].price) : "<null>"});
        ASSERT_EQ(contents(t), expected) << "step " << step << " op " << op;
    }
}
