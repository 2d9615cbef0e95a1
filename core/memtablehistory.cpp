// The table's record history: what it tells of each change, taking changes back and
// making them again, and writing many records in one step.
#include "memtable.h"

#include "zemerror.h"

#include <algorithm>
#include <exception>

namespace zem {

// Sets a flag for a scope, on every path out of it.
class MemTable::FlagScope
{
public:
    // Saves the flag's earlier value and the destructor puts it back, rather than clearing it, so
    // a nested scope leaves an outer one's setting in place.
    explicit FlagScope(bool &flag) : flag_(flag), previous_(flag) { flag = true; }
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &flag_;
    bool previous_;
};

void MemTable::bufferChanged()
{
    // A buffer change reports the current record, except while WriteRows fills buffers row after
    // row; that call sends one currentChanged at its end instead.
    if (!writingRows_) emit recordChanged(cursor_);
}

RecordValues MemTable::valuesAt(std::uint32_t slot) const
{
    // The vector is indexed by field ordinal, not by place in fields_, so ordinals must run from 0
    // to fields_.size() - 1 with none repeated; the three functions below rest on the same rule.
    RecordValues values(fields_.size());
    for (const auto &field : fields_) values[static_cast<std::size_t>(field->ordinal_)] = field->valueAt(slot);
    return values;
}

RecordValues MemTable::bufferValues() const
{
    RecordValues values(fields_.size());
    for (const auto &field : fields_) values[static_cast<std::size_t>(field->ordinal_)] = field->buffer_;
    return values;
}

std::vector<FieldType> MemTable::kindsByOrdinal() const
{
    std::vector<FieldType> kinds(fields_.size());
    for (const auto &field : fields_) kinds[static_cast<std::size_t>(field->ordinal_)] = field->type_;
    return kinds;
}

std::vector<Field *> MemTable::fieldsByOrdinal() const
{
    std::vector<Field *> byOrdinal(fields_.size());
    for (const auto &field : fields_) byOrdinal[static_cast<std::size_t>(field->ordinal_)] = field.get();
    return byOrdinal;
}

void MemTable::setBuffers(const std::vector<FieldValue> &values, const std::vector<Field *> &byOrdinal)
{
    for (const FieldValue &v : values) {
        if (v.ordinal < 0 || static_cast<std::size_t>(v.ordinal) >= byOrdinal.size())
            throw ZemError(QStringLiteral("The change does not fit the table's fields"));
        byOrdinal[static_cast<std::size_t>(v.ordinal)]->buffer_ = v.value;
    }
}

void MemTable::storeBuffers(std::uint32_t slot)
{
    for (auto &field : fields_) field->storeBuffer(slot, pool_);
}

void MemTable::releaseTexts(std::uint32_t slot)
{
    for (auto &field : fields_)
        if (field->type_ == FieldType::ftWideString && !field->data_.nulls[slot]) pool_.release(field->data_.cells[slot]);
}

void MemTable::log(RecordChange::Kind kind, int ownPosition, RecordValues before, RecordValues after)
{
    // Returns at once unless logging() holds; otherwise wraps the one change in a set of its own
    // and hands it to changeLog_.
    if (!logging()) return;
    RecordChangeSet changes;
    const std::vector<FieldType> kinds = kindsByOrdinal();
    switch (kind) {
    case RecordChange::Kind::Edited: changes.addEdited(ownPosition, before, after, kinds); break;
    case RecordChange::Kind::Inserted: changes.addInserted(ownPosition, after, kinds); break;
    case RecordChange::Kind::Removed: changes.addRemoved(ownPosition, before, kinds); break;
    }
    changes.shrinkToFit();
    changeLog_(std::move(changes));
}

void MemTable::ApplyChanges(const RecordChangeSet &changes, bool undo)
{
    checkActive();
    if (state_ != DataSetState::dsBrowse) throw ZemError(QStringLiteral("Post or cancel the record being edited first"));
    if (changes.empty()) return;
    // replaying_ stays set until the call returns, whichever way it leaves. One change takes the
    // ordinary Edit, Post and Delete path; a longer set writes storage directly inside one
    // resetRecords.
    FlagScope replaying(replaying_);
    const std::vector<Field *> byOrdinal = fieldsByOrdinal();
    std::vector<std::size_t> starts = changes.starts();
    if (starts.size() == 1) { applyOne(changes.decode(starts.front(), undo), undo, byOrdinal); return; }
    // A set being taken back runs last change first, so each change meets the records as they
    // stood just after it was made.
    if (undo) std::reverse(starts.begin(), starts.end());
    std::uint32_t touched = 0;
    bool found = false;
    std::exception_ptr failure;
    // A filtered view shows every record the changes wrote or made, matching or not.
    std::vector<std::uint32_t> written;
    resetRecords([&] {
        try {
            for (const std::size_t start : starts) {
                const RecordChange change = changes.decode(start, undo);
                applyDirect(change, undo, byOrdinal, touched);
                // True when this step drops a record. Example: Inserted with undo gives true ==
                // true, so the record goes; Removed with undo gives false == true, which is false,
                // so the record comes back and is listed in written.
                const bool removes = change.kind != RecordChange::Kind::Edited && (change.kind == RecordChange::Kind::Inserted) == undo;
                if (filtered_ && !removes) written.push_back(touched);
                found = true;
            }
        } catch (...) {
            // Changes applied before the failing one stay; the view is still rebuilt, and the
            // error is raised after currentChanged.
            failure = std::current_exception();
        }
        rebuildActiveOrder();
        reshow(written);
        const int at = found ? positionOf(touched) : RecordCount();
        // The cursor goes to the last record touched; if that is out of view or nothing was
        // applied, it goes to the last row, or -1 on an empty view.
        cursor_ = at < RecordCount() ? at : RecordCount() - 1;
        bof_ = false;
        eof_ = RecordCount() == 0;
    });
    if (pool_.wantsCompaction()) compactPool();
    emit currentChanged();
    if (failure) std::rethrow_exception(failure);
}

MemTable::ReplayStep MemTable::replayStep(const RecordChange &change, bool undo) const
{
    using Kind = RecordChange::Kind;
    ReplayStep step;
    // Edits write the record; an insert made or a removal taken back inserts it; the other two
    // cases remove it and carry no values.
    if (change.kind == Kind::Edited) step = {ReplayStep::WriteRecord, &change.values};
    else if ((change.kind == Kind::Inserted) != undo) step = {ReplayStep::InsertRecord, &change.values};
    else step = {ReplayStep::RemoveRecord, nullptr};
    // An insert may stand after the last record; the others name one.
    const int last = TotalRecordCount() - (step.action == ReplayStep::InsertRecord ? 0 : 1);
    // Example: with 5 records an insert may name own positions 0 to 5, and an edit or removal 0 to
    // 4; anything else throws before the table changes.
    if (change.ownPosition < 0 || change.ownPosition > last) throw ZemError(QStringLiteral("The change does not fit the table's records"));
    return step;
}

void MemTable::applyOne(const RecordChange &change, bool undo, const std::vector<Field *> &byOrdinal)
{
    const ReplayStep step = replayStep(change, undo);
    if (step.action == ReplayStep::InsertRecord) {
        // Shown where the cursor is; posting moves it to its own place.
        int shownAt = change.ownPosition;
        // In a sorted view the own position tells nothing of the row, so the record starts at the
        // cursor, held within 0 to RecordCount(); a filtered view maps the own position to its
        // row.
        if (sorted()) shownAt = std::clamp(cursor_, 0, RecordCount());
        else if (filtered_) shownAt = viewPositionForOwn(change.ownPosition);
        startInsert(shownAt, change.ownPosition);
    } else {
        const std::uint32_t slot = own_[static_cast<std::size_t>(change.ownPosition)];
        // A record the filter hides comes into view: the change is made where it is seen.
        if (filtered_ && positionOf(slot) == RecordCount()) resetRecords([&] { reshow({slot}); });
        MoveTo(positionOf(slot));
        if (step.action == ReplayStep::RemoveRecord) { Delete(); return; }
        Edit();
    }
    setBuffers(*step.values, byOrdinal);
    modified_ = true;
    Post();
}

void MemTable::applyDirect(const RecordChange &change, bool undo, const std::vector<Field *> &byOrdinal, std::uint32_t &touched)
{
    const ReplayStep step = replayStep(change, undo);
    const auto position = static_cast<std::size_t>(change.ownPosition);
    if (step.action == ReplayStep::RemoveRecord) {
        releaseTexts(own_[position]);
        own_.erase(own_.begin() + change.ownPosition);
        // touched becomes the record now at that place, else the new last one, else 0. Example:
        // own_ 7,3,9 losing position 1 leaves 7,9 and touched 9; losing position 2 leaves 7,3 and
        // touched 3.
        touched = position < own_.size() ? own_[position] : (own_.empty() ? 0 : own_.back());
        return;
    }
    if (step.action == ReplayStep::WriteRecord) {
        // An edit names only the fields it changed, and only those are stored again: a
        // replacement in one column of a million records copies no other text.
        touched = own_[position];
        setBuffers(*step.values, byOrdinal);
        for (const FieldValue &v : *step.values) byOrdinal[static_cast<std::size_t>(v.ordinal)]->storeBuffer(touched, pool_);
        clearBuffers();
        return;
    }
    // An insert starts from cleared buffers, so fields the change does not name are stored empty
    // in the new slot.
    clearBuffers();
    touched = newSlot();
    setBuffers(*step.values, byOrdinal);
    storeBuffers(touched);
    if (step.action == ReplayStep::InsertRecord) own_.insert(own_.begin() + change.ownPosition, touched);
    clearBuffers();
}

void MemTable::WriteRows(int firstRow, int count, const std::function<void(int)> &write)
{
    checkActive();
    CheckBrowseMode();
    if (count <= 0) return;
    // Rows past the view's end are appended. Example: 10 rows, firstRow 8, count 5 gives existing
    // 2, so rows 8 and 9 are rewritten and three records appended.
    firstRow = std::clamp(firstRow, 0, RecordCount());
    std::vector<std::uint32_t> targets;
    const int existing = std::min(count, RecordCount() - firstRow);
    targets.reserve(static_cast<std::size_t>(existing));
    for (int i = 0; i < existing; ++i) targets.push_back(slotAt(firstRow + i));
    // Own positions name the records in the log; a filtered view's rows are not those.
    const std::vector<int> targetOwn = sorted() || filtered_ ? ownPositionsOf(targets) : std::vector<int>{};
    std::vector<std::uint32_t> appendedSlots;
    RecordChangeSet changes;
    const std::vector<FieldType> kinds = kindsByOrdinal();
    std::exception_ptr failure;
    std::uint32_t firstSlot = existing > 0 ? targets.front() : 0;
    bool haveFirst = existing > 0;
    resetRecords([&] {
        FlagScope quiet(writingRows_);
        state_ = DataSetState::dsEdit; // the fields write into the buffers
        try {
            for (int i = 0; i < count; ++i) {
                const bool appended = i >= existing;
                // An appended row starts from cleared buffers and an existing one from its stored
                // values, so write(i) sees the record as it is.
                if (appended) clearBuffers();
                else for (auto &field : fields_) field->loadBuffer(targets[static_cast<std::size_t>(i)]);
                RecordValues before = appended ? RecordValues{} : bufferValues();
                write(i);
                RecordValues after = bufferValues();
                if (appended) {
                    const std::uint32_t slot = newSlot();
                    storeBuffers(slot);
                    own_.push_back(slot);
                    if (filtered_) appendedSlots.push_back(slot);
                    // After the push, the new record's own position is TotalRecordCount() - 1.
                    changes.addInserted(TotalRecordCount() - 1, after, kinds);
                    if (!haveFirst) { firstSlot = slot; haveFirst = true; }
                } else {
                    const std::uint32_t slot = targets[static_cast<std::size_t>(i)];
                    // A row that write(i) left as it was is neither stored nor logged.
                    if (before == after) continue;
                    storeBuffers(slot);
                    // Without sort or filter, the view row is itself the own position.
                    const int own = targetOwn.empty() ? firstRow + i : targetOwn[static_cast<std::size_t>(i)];
                    changes.addEdited(own, before, after, kinds);
                }
            }
        } catch (...) {
            // What was written stays, and is logged, so it can be taken back.
            failure = std::current_exception();
        }
        clearBuffers();
        state_ = DataSetState::dsBrowse;
        modified_ = false;
        rebuildActiveOrder();
        reshow(appendedSlots);
        if (RecordCount() > 0) {
            // The cursor goes to the first row written or appended; only when the first appended
            // row failed does it fall back to firstRow, capped at the last row.
            cursor_ = haveFirst ? positionOf(firstSlot) : std::min(firstRow, RecordCount() - 1);
            bof_ = eof_ = false;
        }
    });
    if (pool_.wantsCompaction()) compactPool();
    emit currentChanged();
    changes.shrinkToFit();
    // One set covers the whole call and is sent only when it holds a change, before any error from
    // write is raised.
    if (changeLog_ && !changes.empty()) changeLog_(std::move(changes));
    if (failure) std::rethrow_exception(failure);
}

void MemTable::WriteCells(const std::vector<CellWrite> &writes)
{
    checkActive();
    CheckBrowseMode();
    const int rows = ViewRowCount();
    int lastRow = -1;
    // Every write is checked before any is made, so bad input changes nothing. Rows must not
    // decrease, which keeps each row's writes together.
    for (const CellWrite &w : writes) {
        if (w.row < lastRow || w.row >= rows || w.column < 0 || w.column >= FieldCount())
            throw ZemError(QStringLiteral("The cells to write do not fit the table"));
        lastRow = w.row;
    }
    if (writes.empty()) return;
    // The log names records by their place in the own order.
    std::vector<std::uint32_t> ownRank(slotCount_);
    for (std::size_t i = 0; i < own_.size(); ++i) ownRank[own_[i]] = static_cast<std::uint32_t>(i);
    const bool hadCurrent = cursor_ >= 0 && cursor_ < RecordCount();
    // The current record is kept by slot so the cursor can follow it if the sort field is written.
    const std::uint32_t current = hadCurrent ? slotAt(cursor_) : 0;
    const std::vector<FieldType> kinds = kindsByOrdinal();
    // This is the field the active index sorts on, or -1; only a write to it reorders the view.
    const int sortField = activeIndex_ >= 0 ? FieldByName(indexDefs_[static_cast<std::size_t>(activeIndex_)].fieldName).Index() : -1;
    bool sortFieldWritten = false;
    RecordChangeSet changes;
    std::exception_ptr failure;
    resetRecords([&] {
        std::vector<FieldValue> before, after;
        try {
            for (std::size_t i = 0; i < writes.size();) {
                const int row = writes[i].row;
                // Rows name the view as it stood when the call began; nothing reorders it until
                // the loop ends.
                const std::uint32_t slot = slotAt(row);
                before.clear();
                after.clear();
                // Example: writes to rows 2, 2 and 5 give two logged edits, one for row 2 with up
                // to two fields and one for row 5.
                for (; i < writes.size() && writes[i].row == row; ++i) {
                    Field &field = *fields_[static_cast<std::size_t>(writes[i].column)];
                    CellBuffer old = field.valueAt(slot);
                    // A cell already holding the value is neither stored nor logged, so a row with
                    // no real change logs nothing.
                    if (old == writes[i].value) continue;
                    field.buffer_ = writes[i].value;
                    field.storeBuffer(slot, pool_);
                    sortFieldWritten = sortFieldWritten || field.index_ == sortField;
                    before.push_back({field.ordinal_, std::move(old)});
                    after.push_back({field.ordinal_, writes[i].value});
                }
                if (!before.empty()) changes.addEditedFields(static_cast<int>(ownRank[slot]), before, after, kinds);
            }
        } catch (...) {
            // What was written stays, and is logged, so it can be taken back.
            failure = std::current_exception();
        }
        clearBuffers();
        if (sortFieldWritten) {
            rebuildActiveOrder();
            reshow({}); // a filtered view keeps its records, now in their new order
        }
        // The cursor follows its record to its new row.
        if (hadCurrent) cursor_ = std::min(positionOf(current), RecordCount() - 1);
    });
    if (pool_.wantsCompaction()) compactPool();
    emit currentChanged();
    changes.shrinkToFit();
    if (changeLog_ && !changes.empty()) changeLog_(std::move(changes));
    if (failure) std::rethrow_exception(failure);
}

} // namespace zem
