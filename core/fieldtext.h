#pragma once

#include <QString>

namespace zem {

class Field;

// How cells read and take text in the editor, and how a value changes kind when a table
// is rebuilt. Shared by the grid, the rebuild and the command-line tool.

// The text a cell shows: truth values "true"/"false", numbers in the number text, nulls
// empty, texts as stored.
QString displayText(const Field &field);

// The first line of a text cell, at most limit characters, with "…" where anything was
// left out.
QString displayPrefix(const Field &field, int limit);

// Stores typed text: a truth value is false for "false", "f", "0" or empty (any case) and
// true otherwise; a number is the decimal number with a point (blanks around it allowed)
// or 0; a text is stored cut to the field's size; a whole number is left as it is.
void storeTypedText(Field &field, const QString &text);

// Text as a truth value, as typed text and converted text read it.
bool truthFromText(const QString &text);
// Text as a number with a point, 0 when it is none.
double numberFromText(const QString &text);

// Stores the non-null value of source into target, converted from source's kind to
// target's: text to number replaces the first "," by "." first; text to truth value
// drops characters up to the blank from both ends first; numbers and truth values to
// text take their display text; a number is true when not 0; a truth value is 1 or 0.
void convertValue(const Field &source, Field &target);

} // namespace zem
