#pragma once

#include "fieldtype.h"

#include <QString>

#include <string_view>
#include <vector>

namespace zem {

struct CsvTable;

// Whether a field's text is a number the table file writes back as the very same text, so
// reading it as a number loses nothing ("1.5" is; "007", "1.50", "1,5", "+3", "1e3" and
// 20-digit codes are not).
bool csvNumberKeepsText(std::string_view text);
// Whether a field's text is a truth value as the export writes it or the table file
// holds it: true, false, Wahr or Falsch, in any case.
bool csvTruthText(std::string_view text);

// The kind each read column takes: Number when every non-empty field keeps its text as a
// number, Boolean when every non-empty field is a truth text, else (and for a column with
// no non-empty field) String.
std::vector<FieldType> detectCsvKinds(const CsvTable &csv);

// Turns the detected columns into their kinds in place (a number its value, a truth text
// its value, an empty field null); buildCsvTable then defines them so.
void applyCsvKinds(CsvTable &csv, const std::vector<FieldType> &kinds);

// "Price: Number, Paid: Boolean", or "none" when every column stays text; names as
// buildCsvTable gives them.
QString detectedKindsText(const CsvTable &csv);

} // namespace zem
