#pragma once

#include "field.h"

#include <vector>

namespace zem {

// A record's values, one per field in the fields' creation order (Field::Ordinal), so
// moving a field later does not mix them up.
using RecordValues = std::vector<CellBuffer>;

// One change the user made to the records, as the table tells it after making it. The
// record is named by its place in the table's own order, which is what it was when the
// change was made: undone changes are taken back in reverse, so the places stay right.
struct RecordChange
{
    enum class Kind {
        Edited,   // the record at ownPosition went from before to after
        Inserted, // after was inserted at ownPosition
        Removed,  // before was removed from ownPosition
    };
    Kind kind = Kind::Edited;
    int ownPosition = 0;
    RecordValues before;
    RecordValues after;
};

// Changes that are undone and redone as one step.
using RecordChangeSet = std::vector<RecordChange>;

} // namespace zem
