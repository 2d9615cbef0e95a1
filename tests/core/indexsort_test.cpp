#include "indexsort.h"
#include "memtable.h"
#include "tablehelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace zem;
using namespace zem::test;

// Large enough for the radix passes and the runs shared out over the cores: the order is
// the stable sort by the collation, both ways, with nulls, ties and long shared prefixes.
TEST(IndexSort, LargeSortsAreTheStableSortOfTheOwnOrder)
{
    MemTable t;
    createTable(t, {{"Text", FieldType::ftWideString}, {"Number", FieldType::ftFloat}, {"Truth", FieldType::ftBoolean}});
    std::mt19937 rng(5);
    const QStringList stems{"", "a", "alpha beta gamma", "alpha beta gamma delta", "\u00e4", "Z", "alpha beta gammb"};
    for (int i = 0; i < 60000; ++i) {
        t.Append();
        QString text = stems[static_cast<qsizetype>(rng() % 7)];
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
    }
}
