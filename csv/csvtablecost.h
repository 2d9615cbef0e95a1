#pragma once

#include <QString>

#include <cstdint>

namespace zem {

struct CsvTable;

// What the table built from a read would take in memory: each cell's stored value and
// null flag, the texts, and each column's definition.
std::uint64_t csvTableBytes(const CsvTable &csv);

// The cells a read may store before the table needs the user's word: a quarter of the
// memory the program can still take, at a cell's cost.
std::uint64_t csvCellBudget(std::uint64_t availableBytes);

// Whether building the table asks first: it would take more than a quarter of the memory
// the program can still take, or the read stopped storing at the budget (which it also
// does for a table made mostly of the cells a ragged file's short lines leave out).
bool csvTableNeedsConsent(const CsvTable &csv, std::uint64_t availableBytes);

// Why it asks, one sentence.
QString csvTableConsentReason(const CsvTable &csv, std::uint64_t availableBytes);

// A memory size for people: "3.6 GB", "12.0 MB".
QString memorySizeText(std::uint64_t bytes);

// "This file makes a table of 20,001 × 20,001 cells, about 3.6 GB."
QString csvTableSizeText(const CsvTable &csv);

} // namespace zem
