#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zem {

class Field;
class TextPool;

// Collation of the table's indexes: nulls lowest; texts in ordinal Unicode code point
// order (byte order of their UTF-8, case-sensitive), numbers, integers and truth values
// (false before true) by value. A descending index mirrors the order of values while
// records with equal values keep their own order, so every index is a stable sort.

using SortProgress = std::function<void(long long done, long long total)>;

// Stable order of the given ownOrder by the field's values. progress hears of each stage
// and may throw to end the sort.
std::vector<std::uint32_t> sortSlots(const Field &field, const TextPool &pool,
                                     const std::vector<std::uint32_t> &ownOrder, bool descending,
                                     const SortProgress &progress = {});

// Three-way comparison of two stored values of the field in the same collation (ascending).
int compareSlots(const Field &field, const TextPool &pool, std::uint32_t a, std::uint32_t b);

} // namespace zem
