#pragma once

#include "fieldtype.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string_view>

namespace zem {

// What a text means as a truth value. Typing, pasting, the rebuild, the CSV import's kind
// detection and filters all read truth texts through readTruthText, so a text means the
// same everywhere: true, t, 1, wahr, yes, y and false, f, 0, falsch, no, n, in any case,
// with characters up to the blank (controls, spaces) around them ignored.
enum class TruthText : std::uint8_t { False, True, Blank, Other };

// spelledOut tells whether the text was exactly true, false, wahr or falsch (any case, no
// blanks around): the forms the program writes itself, which a detection can take back
// without changing a value.
TruthText readTruthText(std::string_view utf8, bool *spelledOut = nullptr);
TruthText readTruthText(QStringView text, bool *spelledOut = nullptr);

// What a text means as a number: blanks around it ignored, the first "," read as the
// decimal point (so "3,5" is 3.5, as the table file's own number text "3.5" is), else
// the decimal notation of the table file. Blank: empty or blanks only.
struct NumberReading
{
    enum Kind : std::uint8_t { Number, Blank, Other } kind = Other;
    double value = 0;
};
NumberReading readNumberText(std::string_view utf8);
NumberReading readNumberText(QStringView text);

// What a typed or pasted text makes of a cell of a kind: a value, null (an empty text in a
// number, truth or whole-number cell) or a refusal, which leaves the cell as it was. A text
// cell takes every text (its length is the caller's to check against the column's size).
struct CellInput
{
    enum Outcome : std::uint8_t { Value, Null, Refused } outcome = Refused;
    double number = 0;
    std::int32_t integer = 0;
    bool truth = false;
};
CellInput readCellInput(FieldType kind, QStringView text);

// Why a cell of the kind refuses the text, as a message: the text quoted, what the kind
// takes, and that an empty cell holds no value.
QString refusalMessage(FieldType kind, const QString &text);
// The short form for a list of cells: "\"abc\" is not a number".
QString refusalReason(FieldType kind, const QString &text);

// The length of a text as a text column counts it (UTF-16 code units), and whether it is
// more than the column's size allows (size 0: no limit).
bool exceedsSize(QStringView text, int size);

} // namespace zem
