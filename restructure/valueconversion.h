#pragma once

#include "fieldtype.h"

#include <cstdint>
#include <string_view>

namespace zem {

class Field;

// One value carried into a number, truth or whole-number column by the rebuild, and what
// became of it. The rebuild stores what it gives; the loss list counts every change but
// None, so the two never disagree.
struct ConvertedValue
{
    enum Change : std::uint8_t {
        None,
        BlankBecomesNull,    // an empty or blank text
        NoNumberBecomesZero, // a text that is no number
        NoTruthBecomesTrue,  // a text that is no truth value
        DigitsRounded,       // a number text with more digits than a number keeps (15)
        RoundedToWhole,      // a fraction into a whole-number column
        BeyondRangeBecomesNull, // beyond the range of a whole number
        BecomesTruth,        // a number other than 0 and 1 into a truth column
    };
    std::uint64_t cell = 0; // the column's packed value (a double's bits, a whole number, 1/0)
    bool null = false;
    Change change = None;
};

// A text (UTF-8, as the table stores it) into a column of the kind: read as typed text is
// (readNumberText, readTruthText); an empty or blank text becomes null; a text that is no
// number becomes 0 and one that is no truth value true, as a rebuild always did.
ConvertedValue convertText(std::string_view utf8, FieldType to);

// A number, truth value (1 or 0) or whole number of the source kind into a column of the kind.
ConvertedValue convertNumber(double value, FieldType from, FieldType to);

// A number, truth value (1 or 0) or whole-number cell as the number convertNumber takes.
double numberAt(const Field &field, std::uint32_t slot);

} // namespace zem
