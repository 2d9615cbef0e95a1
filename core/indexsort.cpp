#include "indexsort.h"

#include "field.h"
#include "textpool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace zem {

namespace {

// Element of a sort run: an order-preserving 64-bit key and a tie class. For texts the key
// is one 8-byte chunk of the UTF-8 text and the class tells how far the text reaches past
// the chunk's start, so runs equal in both are sorted again by the next chunk (MSD radix by
// 64-bit digits). Sorting integers keeps the pool out of the comparisons, where cache
// misses would cost seconds on a million records.
struct SortItem
{
    std::uint64_t key;
    std::uint32_t slot;
    std::uint32_t tie;
};

constexpr std::uint32_t kNullTie = 0;

std::uint64_t orderedDouble(double value)
{
    if (value == 0.0) value = 0.0; // -0 equals +0
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
}

std::uint64_t chunkKey(std::string_view text, std::size_t offset)
{
    unsigned char buf[8] = {};
    if (offset < text.size())
        std::memcpy(buf, text.data() + offset, std::min<std::size_t>(8, text.size() - offset));
    std::uint64_t key = 0;
    for (unsigned char b : buf) key = (key << 8) | b;
    return key;
}

// tie 1..9: 1 + the bytes left from offset (0..8); 10: the text goes on past this chunk.
std::uint32_t chunkTie(std::size_t length, std::size_t offset)
{
    const std::size_t left = length > offset ? length - offset : 0;
    return 1u + static_cast<std::uint32_t>(std::min<std::size_t>(left, 8) + (left > 8 ? 1 : 0));
}

std::uint64_t scalarKey(const Field &field, std::uint32_t slot)
{
    switch (field.DataType()) {
    case FieldType::ftFloat: return orderedDouble(field.floatAt(slot));
    case FieldType::ftInteger: return std::bit_cast<std::uint64_t>(std::int64_t{field.integerAt(slot)}) ^ 0x8000000000000000ull;
    case FieldType::ftBoolean: return field.booleanAt(slot) ? 1 : 0;
    default: return 0;
    }
}

template <bool Descending>
bool itemLess(const SortItem &a, const SortItem &b)
{
    // Nulls (tie 0) stay lowest: compare the class first for scalars; for texts the class
    // follows the key, and a null's key is 0, below or equal to every text's first chunk.
    if constexpr (Descending) return a.key != b.key ? a.key > b.key : a.tie > b.tie;
    else return a.key != b.key ? a.key < b.key : a.tie < b.tie;
}

template <bool Descending>
void sortTextRuns(std::vector<SortItem> &items, std::size_t begin, std::size_t end, std::size_t offset,
                  const Field &field, const TextPool &pool)
{
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t slot = items[i].slot;
        if (field.isNullAt(slot)) { items[i].key = 0; items[i].tie = kNullTie; continue; }
        const std::string_view text = pool.view(TextRef::unpack(field.rawAt(slot)));
        items[i].key = chunkKey(text, offset);
        items[i].tie = chunkTie(text.size(), offset);
    }
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(end),
                     itemLess<Descending>);
    // Texts that go on past this chunk and agree so far are ordered by the next chunk.
    std::size_t runStart = begin;
    for (std::size_t i = begin + 1; i <= end; ++i) {
        if (i == end || items[i].key != items[runStart].key || items[i].tie != items[runStart].tie) {
            if (i - runStart > 1 && items[runStart].tie == 10)
                sortTextRuns<Descending>(items, runStart, i, offset + 8, field, pool);
            runStart = i;
        }
    }
}

template <bool Descending>
void sortItems(std::vector<SortItem> &items, const Field &field, const TextPool &pool)
{
    if (field.DataType() == FieldType::ftWideString) {
        sortTextRuns<Descending>(items, 0, items.size(), 0, field, pool);
        return;
    }
    for (auto &item : items) {
        const bool null = field.isNullAt(item.slot);
        item.key = null ? 0 : scalarKey(field, item.slot);
        item.tie = null ? kNullTie : 1;
    }
    std::stable_sort(items.begin(), items.end(), [](const SortItem &a, const SortItem &b) {
        if (a.tie != b.tie) return Descending ? a.tie > b.tie : a.tie < b.tie;
        return Descending ? a.key > b.key : a.key < b.key;
    });
}

} // namespace

std::vector<std::uint32_t> sortSlots(const Field &field, const TextPool &pool,
                                     const std::vector<std::uint32_t> &ownOrder, bool descending)
{
    std::vector<SortItem> items(ownOrder.size());
    for (std::size_t i = 0; i < ownOrder.size(); ++i) items[i] = {0, ownOrder[i], 0};
    if (descending) sortItems<true>(items, field, pool);
    else sortItems<false>(items, field, pool);
    std::vector<std::uint32_t> out(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) out[i] = items[i].slot;
    return out;
}

int compareSlots(const Field &field, const TextPool &pool, std::uint32_t a, std::uint32_t b)
{
    const bool nullA = field.isNullAt(a);
    const bool nullB = field.isNullAt(b);
    if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
    if (field.DataType() == FieldType::ftWideString) {
        const auto ta = pool.view(TextRef::unpack(field.rawAt(a)));
        const auto tb = pool.view(TextRef::unpack(field.rawAt(b)));
        const int c = ta.compare(tb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const auto ka = scalarKey(field, a);
    const auto kb = scalarKey(field, b);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

} // namespace zem
