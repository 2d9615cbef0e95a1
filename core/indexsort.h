#pragma once

#include <QCollator>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zem {

class Field;
class TextPool;

// Collation of the table's indexes: nulls lowest; texts in the order of the user's locale
// (its collation rules: letters first, then accents, then case, so "apple" stands beside
// "Apple" and "Äpfel" beside "Apfel"), numbers, integers and
// truth values (false before true) by value. Texts the collation holds equal, like values
// of the other kinds, keep their own order: a descending index mirrors the order of values
// while records with equal values keep their own order, so every index is a stable sort.

using SortProgress = std::function<void(long long done, long long total)>;

// Stable order of the given ownOrder by the field's values. progress hears of each stage,
// and of steps within the long ones, on the calling thread; it may throw to end the sort.
std::vector<std::uint32_t> sortSlots(const Field &field, const TextPool &pool,
                                     const std::vector<std::uint32_t> &ownOrder, bool descending,
                                     const SortProgress &progress = {});

// Three-way comparison of two stored values of the field in the same collation (ascending).
int compareSlots(const Field &field, const TextPool &pool, std::uint32_t a, std::uint32_t b);

// Three-way comparison of two UTF-8 texts in the collation.
int compareTexts(std::string_view a, std::string_view b);

// A collator of that collation, for work that compares many texts on one thread (a
// collator is not shared between threads).
QCollator textCollator();

} // namespace zem
