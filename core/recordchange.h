#pragma once

#include "field.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

// A record's values, one per field in the fields' creation order (Field::Ordinal), so
// moving a field later does not mix them up.
using RecordValues = std::vector<CellBuffer>;

// One field's value: the field by creation order, and what it holds.
struct FieldValue
{
    int ordinal = 0;
    CellBuffer value;
};

// One change to the records, as a replay reads it: what kind, the record's place in the
// table's own order when the change was made, and the values the record holds once the
// change is made (or taken back): every field for an insert, only the changed ones for an
// edit, none for a removal.
struct RecordChange
{
    enum class Kind : std::uint8_t {
        Edited,   // the record at ownPosition changed
        Inserted, // a record was inserted at ownPosition
        Removed,  // the record at ownPosition was removed
    };
    Kind kind = Kind::Edited;
    int ownPosition = 0;
    std::vector<FieldValue> values;
};

// Changes the user made to the records, undone and redone as one step. Undone changes are
// taken back in reverse, so the places they name stay right. The history can hold many of
// these, so they are packed into one buffer: an edit keeps only the fields it changed, each
// value a kind byte and its payload (texts as their UTF-8 bytes).
class RecordChangeSet
{
public:
    // kinds: each field's kind by creation order, as the values are.
    void addEdited(int ownPosition, const RecordValues &before, const RecordValues &after, const std::vector<FieldType> &kinds);
    // An edit given as the changed fields only, in the same order in both lists.
    void addEditedFields(int ownPosition, const std::vector<FieldValue> &before, const std::vector<FieldValue> &after,
                         const std::vector<FieldType> &kinds);
    void addInserted(int ownPosition, const RecordValues &after, const std::vector<FieldType> &kinds);
    void addRemoved(int ownPosition, const RecordValues &before, const std::vector<FieldType> &kinds);

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // What the set costs in memory.
    std::size_t bytes() const { return sizeof(*this) + bytes_.capacity(); }
    void shrinkToFit() { bytes_.shrink_to_fit(); }

    // The changes as a replay meets them: in order to make them again, in reverse to take
    // them back, each with the values its record holds afterwards.
    std::vector<std::size_t> starts() const;
    RecordChange decode(std::size_t start, bool undo) const;

    // The packed bytes, as the recovery journal keeps them.
    const std::string &packed() const { return bytes_; }
    // A set read back from packed bytes; throws when they are damaged.
    static RecordChangeSet fromPacked(std::string bytes);
    // The set that takes this one back when made: the changes in reverse order, an edit's
    // values swapped, an insert made a removal and the other way round.
    RecordChangeSet inverted() const;

private:
    void addHeader(RecordChange::Kind kind, int ownPosition, std::size_t valueCount);
    void addEditedValue(std::size_t ordinal, const CellBuffer &before, const CellBuffer &after, FieldType kind);
    void addRecord(RecordChange::Kind kind, int ownPosition, const RecordValues &values, const std::vector<FieldType> &kinds);

    std::string bytes_;
    std::size_t count_ = 0;
};

// Inserted records packed value by value straight from stored cells, in the form a
// RecordChangeSet keeps (RecordChangeSet::fromPacked reads them): a whole table is packed
// without making a value of each cell first.
class PackedInserts
{
public:
    void beginRecord(int ownPosition, std::size_t valueCount);
    void addNull(int ordinal);
    void addTruth(int ordinal, bool value);
    void addNumber(int ordinal, double value);
    void addInteger(int ordinal, std::int32_t value);
    void addText(int ordinal, std::string_view utf8);
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

} // namespace zem
