#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace zem {

class Field;
struct RowRef;

// How cells read and take text in the editor, and how a value changes kind when a table
// is rebuilt. Shared by the grid, the rebuild and the command-line tool.

// The text a cell shows: truth values "true"/"false", numbers in the number text, nulls
// empty, texts as stored. Reads the given record without moving the cursor.
QString FieldGetText(const Field &field, RowRef row);
// The same for the current record.
QString displayText(const Field &field);

// The first line of a text cell, at most limit characters, with "…" where anything was
// left out.
QString displayPrefix(const Field &field, RowRef row, int limit);
QString displayPrefix(const Field &field, int limit);

// Stores typed or pasted text by the field's kind (readCellInput): an empty text makes a
// number, truth or whole-number cell null; a text the kind cannot take throws ZemError
// with refusalMessage and leaves the cell as it was, so a typo never overwrites a value.
// A text is stored cut to the field's size; callers say so first (exceedsSize).
void storeTypedText(Field &field, const QString &text);
// Text typed into a cell of the grid, stored in the record being edited.
void FieldSetText(Field &field, const QString &text);

// A value as a message quotes it: its first 40 characters on one line, "…" when cut.
QString exampleText(const QString &text);

// Cuts to at most size UTF-16 code units without splitting a surrogate pair, so the cut
// text stays valid Unicode. Size 0 means no limit.
QString cutToSize(const QString &text, int size);

// The conversions between kinds when a table is rebuilt, value by value. Texts are read
// as typed text is (readNumberText, readTruthText in cellinput.h).
namespace convert {
// A whole number from a number, rounded to the nearest; none beyond the 32-bit range.
bool numberToInteger(double value, std::int32_t &out);
// The texts of the other kinds: the display texts.
std::string numberToText(double value);
std::string_view truthToText(bool value);
std::string integerToText(std::int32_t value);
} // namespace convert

} // namespace zem
