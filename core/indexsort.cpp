#include "indexsort.h"

#include "field.h"
#include "parallel.h"
#include "prefetch.h"
#include "textpool.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <optional>
#include <string_view>

namespace zem {

namespace {

// Element of a sort run: an order-preserving 64-bit key and the record's slot, 12 bytes so
// that the two arrays a sort of 100 million records needs stay within 2.4 GB. For texts the
// key is a 7-byte chunk of the UTF-8 text and, in its lowest byte, a class telling how far
// the text reaches past the chunk's start, so runs with equal keys that go on are sorted
// again by the next chunk (most significant chunk first; each pass an LSD radix sort over
// 11-bit digits). Sorting integers keeps the pool out of the comparisons, where cache misses
// would cost seconds on a million records.
#pragma pack(push, 4)
struct SortItem
{
    std::uint64_t key;
    std::uint32_t slot;
};
#pragma pack(pop)
static_assert(sizeof(SortItem) == 12);

using SortItems = std::vector<SortItem>;

std::uint64_t orderedDouble(double value)
{
    if (value == 0.0) value = 0.0; // -0 equals +0
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
}

constexpr std::size_t kChunk = 7;
// The class of a chunk that the text goes on past; a null's whole key is 0.
constexpr std::uint64_t kGoesOn = kChunk + 2;

// Bytes [offset, offset + 7) of the text, then the class: 1 + the bytes left from offset
// (0..7), or kGoesOn when there are more.
std::uint64_t chunkKey(std::string_view text, std::size_t offset)
{
    unsigned char buf[kChunk] = {};
    const std::size_t left = text.size() > offset ? text.size() - offset : 0;
    if (left) std::memcpy(buf, text.data() + offset, std::min(kChunk, left));
    std::uint64_t key = 0;
    for (unsigned char b : buf) key = (key << 8) | b;
    return (key << 8) | (left > kChunk ? kGoesOn : 1 + left);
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

// The user's locale; where none is set (the C locale, whose collation compares code
// units) the root rules that every locale builds on.
QLocale collationLocale()
{
    const QLocale user;
    return user.language() == QLocale::C ? QLocale(QLocale::English) : user;
}

// Hears how far a long step on the calling thread has come (0 to 1), so the progress window
// stays painted and its Cancel answers; may throw to end the sort. Null on other threads.
using Tick = std::function<void(double)>;
constexpr std::size_t kTickItems = std::size_t{1} << 18;

// Below this many items a comparison sort beats the radix passes' fixed cost.
constexpr std::size_t kRadixMinimum = std::size_t{1} << 14;
constexpr int kDigitBits = 11; // 2048 buckets: the scatter's write streams stay few
constexpr int kKeyDigits = (64 + kDigitBits - 1) / kDigitBits;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;

// Stable LSD radix sort of items[0, n) by key, scratch being as long; passes where every
// item has the same digit are skipped.
void radixSort(SortItem *items, SortItem *scratch, std::size_t n, const Tick *tick)
{
    const auto digit = [](const SortItem &item, int d) { return static_cast<std::size_t>((item.key >> static_cast<unsigned>(d * kDigitBits)) & (kBuckets - 1)); };
    std::vector<std::size_t> counts(kKeyDigits * kBuckets, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (int d = 0; d < kKeyDigits; ++d) ++counts[static_cast<std::size_t>(d) * kBuckets + digit(items[i], d)];
    SortItem *from = items;
    SortItem *to = scratch;
    for (int d = 0; d < kKeyDigits; ++d) {
        std::size_t *count = counts.data() + static_cast<std::size_t>(d) * kBuckets;
        if (*std::max_element(count, count + kBuckets) == n) continue;
        std::size_t offset = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) {
            const std::size_t c = count[b];
            count[b] = offset;
            offset += c;
        }
        for (std::size_t part = 0; part < n; part += kTickItems) {
            const std::size_t partEnd = std::min(n, part + kTickItems);
            for (std::size_t i = part; i < partEnd; ++i) to[count[digit(from[i], d)]++] = from[i];
            if (tick) (*tick)((static_cast<double>(d) + static_cast<double>(partEnd) / static_cast<double>(n)) / kKeyDigits);
        }
        std::swap(from, to);
    }
    if (from != items) std::copy(from, from + n, items);
}

void sortRange(SortItems &items, SortItems &scratch, std::size_t begin, std::size_t end, const Tick *tick = nullptr)
{
    if (end - begin >= kRadixMinimum) {
        radixSort(items.data() + begin, scratch.data() + begin, end - begin, tick);
        return;
    }
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const SortItem &a, const SortItem &b) { return a.key < b.key; });
}

// Sorts items[begin, end) by the text's chunk at offset; runs that agree so far and go on
// past the chunk are returned, to be ordered by the next chunk. Every other run holds one
// text (or the nulls): its start is marked in textStarts.
void sortTextChunk(SortItems &items, SortItems &scratch, std::size_t begin, std::size_t end, std::size_t offset,
                   const Field &field, const TextPool &pool, std::vector<std::pair<std::size_t, std::size_t>> &runs,
                   std::vector<std::uint8_t> &textStarts, const Tick *tick = nullptr)
{
    // In a sorted order the texts lie scattered: they are loaded a few items ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = begin; i < end; ++i) {
        if (i + kAhead < end && !field.isNullAt(items[i + kAhead].slot)) prefetch(field.textViewAt(items[i + kAhead].slot).data());
        const std::uint32_t slot = items[i].slot;
        items[i].key = field.isNullAt(slot) ? 0 : chunkKey(pool.view(field.textCellAt(slot)), offset);
        if (tick && (i - begin) % kTickItems == kTickItems - 1) (*tick)(0.4 * static_cast<double>(i - begin) / static_cast<double>(end - begin));
    }
    const Tick sorting = [tick](double done) { (*tick)(0.4 + 0.4 * done); };
    sortRange(items, scratch, begin, end, tick ? &sorting : nullptr);
    std::size_t runStart = begin;
    for (std::size_t i = begin + 1; i <= end; ++i) {
        if (i == end || items[i].key != items[runStart].key) {
            if (i - runStart > 1 && (items[runStart].key & 0xff) == kGoesOn) runs.emplace_back(runStart, i);
            else textStarts[runStart] = 1;
            runStart = i;
        }
    }
}

void sortTextRuns(SortItems &items, SortItems &scratch, std::size_t begin, std::size_t end, std::size_t offset,
                  const Field &field, const TextPool &pool, std::vector<std::uint8_t> &textStarts)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    sortTextChunk(items, scratch, begin, end, offset, field, pool, runs, textStarts);
    for (const auto &[from, to] : runs) sortTextRuns(items, scratch, from, to, offset + kChunk, field, pool, textStarts);
}

constexpr long long kStages = 4;
constexpr long long kSteps = 1000; // of a stage

// The sort's progress in stages, and in steps within a long one.
class SortReport
{
public:
    explicit SortReport(const SortProgress &progress) : progress_(progress) {}
    void stage(long long stage) const { tell(static_cast<double>(stage)); }
    // A tick for the part of the sort from stage from to stage to.
    Tick within(double from, double to) const
    {
        return [this, from, to](double done) { tell(from + (to - from) * done); };
    }

private:
    void tell(double stage) const
    {
        if (progress_) progress_(static_cast<long long>(stage * static_cast<double>(kSteps)), kStages * kSteps);
    }
    const SortProgress &progress_;
};

// Sorts the items (in their own order) by a key per record, stable: nulls first, or last
// when descending; records with equal keys keep their own order, as a descending key is the
// complement of the ascending one.
template <typename KeyOf>
void sortByKey(SortItems &items, SortItems &scratch, const Field &field, bool descending, KeyOf keyOf, const Tick *tick = nullptr)
{
    std::size_t nulls = 0;
    for (const SortItem &item : items) nulls += field.isNullAt(item.slot) ? 1u : 0u;
    const std::size_t valuesBegin = descending ? 0 : nulls;
    std::size_t nextNull = descending ? items.size() - nulls : 0;
    std::size_t nextValue = valuesBegin;
    for (const SortItem &item : items) {
        if (field.isNullAt(item.slot)) {
            scratch[nextNull++] = {0, item.slot};
        } else {
            const std::uint64_t key = keyOf(item.slot);
            scratch[nextValue++] = {descending ? ~key : key, item.slot};
        }
    }
    if (tick) (*tick)(0.2);
    items.swap(scratch);
    const Tick sorting = [tick](double done) { (*tick)(0.2 + 0.8 * done); };
    sortRange(items, scratch, valuesBegin, valuesBegin + items.size() - nulls, tick ? &sorting : nullptr);
}

// Byte order of the texts (the UTF-8 of code points): equal texts end up side by side, and
// where each distinct text (and the nulls) starts is marked.
void sortTextBytes(SortItems &items, SortItems &scratch, const Field &field, const TextPool &pool,
                   std::vector<std::uint8_t> &textStarts, const Tick &tick)
{
    // The first chunk orders everything; the runs it leaves are independent and are
    // shared out over both cores, the largest first.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    sortTextChunk(items, scratch, 0, items.size(), 0, field, pool, runs, textStarts, &tick);
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.second - a.first > b.second - b.first; });
    parallelFor(runs.size(), [&](std::size_t r) { sortTextRuns(items, scratch, runs[r].first, runs[r].second, kChunk, field, pool, textStarts); });
}

// Sorts the items (in their own order) by the collation of their texts. The byte order
// brings equal texts together, each run still in its own order; the collation's sort key
// is then made once per distinct text, on both cores, and the runs are laid out in the
// order of their keys. Texts the collation holds equal but whose bytes differ (a composed
// and a decomposed accent) share a rank, and their records are sorted by rank again from
// their own order.
void sortTexts(SortItems &items, SortItems &scratch, const Field &field, const TextPool &pool,
               const std::vector<std::uint32_t> &ownOrder, bool descending, const SortReport &report)
{
    std::vector<std::uint32_t> starts; // where each distinct text begins, in byte order
    {
        std::vector<std::uint8_t> textStarts(items.size());
        sortTextBytes(items, scratch, field, pool, textStarts, report.within(1, 2));
        for (std::size_t i = 0; i < items.size(); ++i)
            if (textStarts[i] && !field.isNullAt(items[i].slot)) starts.push_back(static_cast<std::uint32_t>(i));
    }
    report.stage(2);
    const auto text = [&](std::size_t i) { return pool.view(field.textCellAt(items[i].slot)); };
    const std::size_t nulls = starts.empty() ? items.size() : starts.front();
    const auto runEnd = [&](std::size_t d) { return d + 1 < starts.size() ? starts[d + 1] : items.size(); };

    const QLocale locale = collationLocale();
    std::vector<std::optional<QCollatorSortKey>> keys(starts.size());
    const std::size_t half = (starts.size() + 1) / 2;
    parallelFor(2, [&](std::size_t part) {
        QCollator collator(locale); // one each: a collator is not shared between threads
        const std::size_t end = part == 0 ? half : starts.size();
        for (std::size_t d = part == 0 ? 0 : half; d < end; ++d) keys[d].emplace(collator.sortKey(utf8::toQString(text(starts[d]))));
    });
    std::vector<std::uint32_t> byKey(starts.size());
    std::iota(byKey.begin(), byKey.end(), 0u);
    const auto keyLess = [&](std::uint32_t a, std::uint32_t b) { return keys[a]->compare(*keys[b]) < 0; };
    const auto middle = byKey.begin() + static_cast<std::ptrdiff_t>(half);
    parallelFor(2, [&](std::size_t part) {
        if (part == 0) std::sort(byKey.begin(), middle, keyLess);
        else std::sort(middle, byKey.end(), keyLess);
    });
    std::inplace_merge(byKey.begin(), middle, byKey.end(), keyLess);
    report.stage(3);

    bool sharedRank = false;
    for (std::size_t j = 1; j < byKey.size() && !sharedRank; ++j) sharedRank = keys[byKey[j]]->compare(*keys[byKey[j - 1]]) == 0;
    if (!sharedRank) {
        // Every run is one rank: laid out whole, nulls first ascending and last descending.
        std::size_t out = 0;
        const auto put = [&](std::size_t from, std::size_t to) {
            std::copy(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(to),
                      scratch.begin() + static_cast<std::ptrdiff_t>(out));
            out += to - from;
        };
        if (!descending) put(0, nulls);
        for (std::size_t j = 0; j < byKey.size(); ++j) {
            const std::uint32_t d = byKey[descending ? byKey.size() - 1 - j : j];
            put(starts[d], runEnd(d));
        }
        if (descending) put(0, nulls);
        items.swap(scratch);
        return;
    }
    std::vector<std::uint32_t> rankOfText(starts.size());
    std::uint32_t rank = 0;
    for (std::size_t j = 0; j < byKey.size(); ++j) {
        if (j > 0 && keys[byKey[j]]->compare(*keys[byKey[j - 1]]) != 0) ++rank;
        rankOfText[byKey[j]] = rank;
    }
    keys = {};
    std::uint32_t slotLimit = 0;
    for (const SortItem &item : items) slotLimit = std::max(slotLimit, item.slot + 1);
    std::vector<std::uint32_t> rankOfSlot(slotLimit);
    for (std::size_t d = 0; d < starts.size(); ++d)
        for (std::size_t i = starts[d]; i < runEnd(d); ++i) rankOfSlot[items[i].slot] = rankOfText[d];
    // Back to the own order, which the ranks sort stably.
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = {0, ownOrder[i]};
    const Tick ranking = report.within(3, 4);
    sortByKey(items, scratch, field, descending, [&](std::uint32_t slot) { return rankOfSlot[slot]; }, &ranking);
}

} // namespace

std::vector<std::uint32_t> sortSlots(const Field &field, const TextPool &pool,
                                     const std::vector<std::uint32_t> &ownOrder, bool descending,
                                     const SortProgress &progress)
{
    const SortReport report(progress);
    report.stage(0);
    SortItems items(ownOrder.size());
    for (std::size_t i = 0; i < ownOrder.size(); ++i) items[i] = {0, ownOrder[i]};
    {
        SortItems scratch(items.size());
        report.stage(1);
        if (field.DataType() == FieldType::ftWideString) {
            sortTexts(items, scratch, field, pool, ownOrder, descending, report);
        } else {
            const Tick sorting = report.within(1, kStages);
            sortByKey(items, scratch, field, descending, [&](std::uint32_t slot) { return scalarKey(field, slot); }, &sorting);
        }
    }
    report.stage(kStages);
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
        const auto ta = pool.view(field.textCellAt(a));
        const auto tb = pool.view(field.textCellAt(b));
        return compareTexts(ta, tb);
    }
    const auto ka = scalarKey(field, a);
    const auto kb = scalarKey(field, b);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

int compareTexts(std::string_view a, std::string_view b)
{
    if (a == b) return 0;
    // Made again only when the locale changed: opening a collator costs far more than a
    // comparison.
    thread_local std::optional<QLocale> collatorLocale;
    thread_local std::optional<QCollator> collator;
    const QLocale locale = collationLocale();
    if (!collator || *collatorLocale != locale) {
        collator.emplace(locale);
        collatorLocale = locale;
    }
    const int c = collator->compare(utf8::toQString(a), utf8::toQString(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QCollator textCollator() { return QCollator(collationLocale()); }

} // namespace zem
