#include "indexsort.h"
#include "memtable.h"
#include "tablehelpers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

using namespace zem;
using namespace zem::test;

// Large enough for the radix passes and the runs shared out over the cores: the order is
// the stable sort by the collation, both ways, with nulls, ties, long shared prefixes and
// texts that share a rank.
TEST(IndexSort, LargeSortsAreTheStableSortOfTheOwnOrder)
{
    MemTable t;
    createTable(t, {{"Text", FieldType::ftWideString}, {"Number", FieldType::ftFloat}, {"Truth", FieldType::ftBoolean}});
    std::mt19937 rng(5);
    // A composed and a decomposed "é": texts the collation holds equal though their bytes differ.
    const QStringList stems{"", "a", "alpha beta gamma", "alpha beta gamma delta", "\u00e4", "Z", "alpha beta gammb",
                            "\u00e9", "e\u0301"};
    for (int i = 0; i < 20000; ++i) {
        t.Append();
        QString text = stems[static_cast<qsizetype>(rng() % static_cast<std::uint32_t>(stems.size()))];
        for (auto n = rng() % 12; n > 0; --n) text += QChar(u'a' + static_cast<char16_t>(rng() % 3));
        if (rng() % 10) t.Fields(0).SetAsString(text);
        if (rng() % 10) t.Fields(1).SetAsFloat(static_cast<double>(static_cast<int>(rng() % 2000) - 1000) / 7);
        if (rng() % 10) t.Fields(2).SetAsBoolean(rng() % 2);
        t.Post();
    }
    // Some records in an order of their own.
    std::vector<std::uint32_t> own(static_cast<std::size_t>(t.RecordCount()));
    std::iota(own.begin(), own.end(), 0u);
    std::shuffle(own.begin(), own.end(), rng);
    for (int f = 0; f < 3; ++f) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(testing::Message() << f << (descending ? " descending" : " ascending"));
            std::vector<std::uint32_t> expected = own;
            std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
                const int c = compareSlots(t.Fields(f), t.pool(), a, b);
                return descending ? c > 0 : c < 0;
            });
            EXPECT_TRUE(sortSlots(t.Fields(f), t.pool(), own, descending) == expected);
        }
        // Long sorts tell their progress within stages too, always forward, and a report
        // that throws (a cancelled progress window) ends the sort.
        std::vector<long long> told;
        long long total = 0;
        sortSlots(t.Fields(f), t.pool(), own, false, [&](long long done, long long all) {
            told.push_back(done);
            total = all;
        });
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](long long done) { return done % (total / 4) != 0; })) << f;
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << f;
        EXPECT_EQ(told.back(), total) << f;
        int calls = 0;
        EXPECT_THROW(sortSlots(t.Fields(f), t.pool(), own, false,
                               [&](long long, long long) {
                                   if (++calls == 4) throw std::runtime_error("cancelled");
                               }),
                     std::runtime_error);
    }
}

// Texts in the order people read them, by the rules of the locale (English here, whose
// rules are the root ones): letters first, then accents, then case; digits before letters,
// compared digit by digit; other scripts after the Latin one; nulls first, then the empty
// text. Ties, also between texts the collation holds equal (a composed and a decomposed
// "é"), keep the own order both ways.
TEST(IndexSortCollation, TextsSortInTheOrderPeopleReadThem)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English));
    MemTable t;
    createTable(t, {{"Text", FieldType::ftWideString}, {"Own", FieldType::ftInteger}});
    const std::vector<Cell> texts = {"Zürich", "apple", std::nullopt, "Äpfel", "2", "東京", "Apple", "", "zebra",
                                     "Ελλάδα", "10", "Apfel", "éclair", "Москва", "Eclair", "1", "eclair",
                                     "e\u0301clair", "b", std::nullopt, "apple"};
    for (std::size_t i = 0; i < texts.size(); ++i) appendRecord(t, {texts[i], QString::number(i)});
    t.AddIndex("TextIndex", "Text");
    t.SetIndexName("TextIndex");
    const QStringList ascending = {"<null>", "<null>", "", "1", "10", "2", "Apfel", "Äpfel", "apple", "apple", "Apple", "b",
                                   "eclair", "Eclair", "éclair", "e\u0301clair", "zebra", "Zürich", "Ελλάδα", "Москва", "東京"};
    EXPECT_EQ(columnTexts(t, 0), ascending);
    EXPECT_EQ(columnTexts(t, 1).mid(0, 2), QStringList({"2", "19"}));  // nulls in own order
    EXPECT_EQ(columnTexts(t, 1).mid(8, 2), QStringList({"1", "20"}));  // "apple" twice
    EXPECT_EQ(columnTexts(t, 1).mid(14, 2), QStringList({"12", "17"})); // é composed and decomposed

    t.DeleteIndex("TextIndex");
    t.AddIndex("TextIndex", "Text", IndexOption::ixDescending);
    t.SetIndexName("TextIndex");
    const auto composed = [](QStringList list) {
        for (QString &text : list) text = text.normalized(QString::NormalizationForm_C);
        return list;
    };
    QStringList descending = columnTexts(t, 0);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(composed(descending), composed(ascending));
    EXPECT_EQ(columnTexts(t, 1).mid(19, 2), QStringList({"2", "19"})); // ties keep the own order
    EXPECT_EQ(columnTexts(t, 1).mid(11, 2), QStringList({"1", "20"}));
    EXPECT_EQ(columnTexts(t, 1).mid(5, 2), QStringList({"12", "17"}));

    // A record posted into the sorted view takes its place by the same rules.
    appendRecord(t, {"APPLE", "21"});
    const QStringList view = columnTexts(t, 0);
    EXPECT_EQ(view.indexOf("APPLE"), view.indexOf("Apple") - 1);
    QLocale::setDefault(previous);
}
