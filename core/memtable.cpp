/*
 * Keeps the records of an in-memory table in per-field columns indexed by slot, and shows them
 * through slot lists: the own order (own_), the sorted order of the active index (sorted_) and,
 * while filtered, the shown selection (shown_). Edits and inserts go through one edit buffer per
 * field; Post stores the buffer into a slot and then places that slot in each order, while Cancel
 * and Delete undo or remove it. Each structural change is wrapped in about-to/after signals, or in
 * resetRecords for bulk changes, so views can follow it. Changes are passed to the change log when
 * one is set. CreateDataSet must run first: it builds the fields from the definitions and opens
 * the table.
 */
#include "memtable.h"

#include "indexsort.h"
#include "zemerror.h"

#include <algorithm>
#include <numeric>

namespace zem {

namespace {

// Field and index names are matched without regard to case.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// Empty names are accepted here and never enter the folded set, so several may be added;
// CreateDataSet refuses them later. A size of zero is allowed; a negative size is refused.
void FieldDefList::AddFieldDef(const QString &name, FieldType type, int size)
{
    const QString folded = name.toCaseFolded();
    if (!name.isEmpty() && foldedNames_.contains(folded))
        throw ZemError(QStringLiteral("Duplicate field name '%1'").arg(name));
    if (size < 0) throw ZemError(QStringLiteral("Invalid size %1 for field '%2'").arg(size).arg(name));
    defs_.push_back({name, type, size});
    if (!name.isEmpty()) foldedNames_.insert(folded);
}

MemTable::MemTable(QObject *parent) : QObject(parent) {}
MemTable::~MemTable() = default;

void MemTable::checkActive() const
{
    if (!Active()) throw ZemError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void MemTable::setState(DataSetState state)
{
    if (state_ == state) return;
    state_ = state;
    emit stateChanged();
}

// Every name is checked before anything changes, so a missing name leaves an open table as it was.
// Each field's index and ordinal both start at its definition's place; MoveField later changes
// only the index.
void MemTable::CreateDataSet()
{
    for (int i = 0; i < fieldDefs_.Count(); ++i)
        if (fieldDefs_[i].Name.isEmpty()) throw ZemError(QStringLiteral("Field name missing"));
    // Closing first cancels a pending edit or insert while the old fields still exist.
    if (state_ != DataSetState::dsInactive) Close();
    emit fieldsAboutToChange();
    fields_.clear();
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        const FieldDef &def = fieldDefs_[i];
        fields_.push_back(std::make_unique<Field>(this, def.Name, def.DataType, def.Size));
        fields_.back()->index_ = i;
        fields_.back()->ordinal_ = i;
    }
    pool_.clear();
    slotCount_ = 0;
    own_.clear();
    sorted_.clear();
    dropFilter();
    indexDefs_.clear();
    activeIndex_ = -1;
    emit fieldsChanged();
    Open();
}

// The state and cursor change inside the reset, so views rebuild against a table already in browse
// state, with the cursor on the first record or at -1 when there is none.
void MemTable::Open()
{
    if (Active()) return;
    resetRecords([this] {
        cursor_ = own_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = own_.empty();
        modified_ = false;
        setState(DataSetState::dsBrowse);
    });
    emit currentChanged();
}

void MemTable::Close()
{
    if (!Active()) return;
    // An open edit or insert is cancelled, never posted, when the table closes.
    if (state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert) Cancel();
    // The flag is read before the reset drops the filter, so filterChanged is sent only when a
    // filter was removed.
    const bool wasFiltered = filtered_;
    resetRecords([this] {
        cursor_ = -1;
        dropFilter();
        setState(DataSetState::dsInactive);
    });
    if (wasFiltered) emit filterChanged();
}

void MemTable::dropFilter()
{
    filtered_ = false;
    shown_.clear();
    shown_.shrink_to_fit();
}

// The check walks the active order once, so chosen must be a subsequence of it. With order 5,2,9,
// {2,9} passes, but {9,2} fails: once 9 is found at place 2, the search for 2 runs off the end. A
// repeated slot fails the same way, and an empty list passes and shows nothing.
void MemTable::ShowOnly(std::vector<std::uint32_t> chosen)
{
    checkActive();
    CheckBrowseMode();
    // A selection of the active order: each slot found further on than the one before.
    const auto &all = order();
    std::size_t at = 0;
    for (const std::uint32_t slot : chosen) {
        while (at < all.size() && all[at] != slot) ++at;
        if (at == all.size()) throw ZemError(QStringLiteral("The filter's records are not the table's"));
        ++at;
    }
    // The current record is kept by slot, because its view position changes with the filter.
    const bool hasCurrent = cursor_ >= 0 && cursor_ < RecordCount();
    const std::uint32_t currentSlot = hasCurrent ? slotAt(cursor_) : 0;
    resetRecords([&] {
        shown_ = std::move(chosen);
        filtered_ = true;
        // positionOf returns RecordCount when the slot is not shown, so the cursor then falls to
        // the first row, or to -1 when nothing is shown.
        const int place = hasCurrent ? positionOf(currentSlot) : RecordCount();
        cursor_ = place < RecordCount() ? place : (RecordCount() > 0 ? 0 : -1);
        bof_ = cursor_ <= 0;
        eof_ = RecordCount() == 0;
    });
    emit filterChanged();
    emit currentChanged();
}

// When nothing is filtered this returns at once, without CheckBrowseMode. Every shown record is in
// the full order, so the cursor finds its record there.
void MemTable::ShowAll()
{
    checkActive();
    if (!filtered_) return;
    CheckBrowseMode();
    const bool hasCurrent = cursor_ >= 0 && cursor_ < RecordCount();
    const std::uint32_t currentSlot = hasCurrent ? slotAt(cursor_) : 0;
    resetRecords([&] {
        dropFilter();
        cursor_ = hasCurrent ? positionOf(currentSlot) : (RecordCount() > 0 ? 0 : -1);
        bof_ = cursor_ <= 0;
        eof_ = RecordCount() == 0;
    });
    emit filterChanged();
    emit currentChanged();
}

// Rebuilds shown_ by walking the current active order, so after a new sort the same records appear
// in the new order. Slots kept but no longer in the order are dropped, and extra slots at or past
// slotCount_ are ignored. The first pass only counts, so the second allocates once.
void MemTable::reshow(const std::vector<std::uint32_t> &extra)
{
    if (!filtered_) return;
    std::vector<bool> keep(slotCount_);
    for (const std::uint32_t slot : shown_) keep[slot] = true;
    for (const std::uint32_t slot : extra)
        if (slot < slotCount_) keep[slot] = true;
    std::size_t count = 0;
    for (const std::uint32_t slot : order()) count += keep[slot] ? 1u : 0u;
    std::vector<std::uint32_t> next;
    next.reserve(count);
    for (const std::uint32_t slot : order())
        if (keep[slot]) next.push_back(slot);
    shown_ = std::move(next);
}

// Example: own order 4,7,1 with only slot 1 shown and ownPosition 0: slots 4 and 7 are skipped and
// positionOf(1) is returned. A negative ownPosition starts the scan at 0.
int MemTable::viewPositionForOwn(int ownPosition) const
{
    std::vector<bool> isShown(slotCount_);
    for (const std::uint32_t slot : shown_) isShown[slot] = true;
    for (auto i = static_cast<std::size_t>(std::max(ownPosition, 0)); i < own_.size(); ++i)
        if (isShown[own_[i]]) return positionOf(own_[i]);
    return RecordCount();
}

// The search runs with no skip and uses the slot's own rank, so it returns the first place that
// does not come before the slot. If the entry there is another slot, the linear search finds the
// slot instead. This needs an active index and a filled ownRank_.
int MemTable::sortedPlaceOf(std::uint32_t slot) const
{
    // The sorted order is strict in (value, own place), so the search lands on the slot.
    const int at = sortedPositionFor(sorted_, slot, -1, static_cast<int>(ownRank_[slot]));
    if (at < static_cast<int>(sorted_.size()) && sorted_[static_cast<std::size_t>(at)] == slot) return at;
    return static_cast<int>(std::find(sorted_.begin(), sorted_.end(), slot) - sorted_.begin());
}

// The edited or inserted row answers from the buffer, and its slot number 0 is not used. Example:
// inserting at row 2 among 5 records gives rows 0 to 5; row 3 reads the record at position 2, and
// row 5 reads the one at position 4.
RowRef MemTable::rowAt(int viewRow) const
{
    checkActive();
    const bool editing = state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert;
    if (editing && viewRow == cursor_) return {0, true};
    // Rows below a record being inserted show the records one place further up.
    const int position = state_ == DataSetState::dsInsert && viewRow > cursor_ ? viewRow - 1 : viewRow;
    if (position < 0 || position >= RecordCount()) throw ZemError(QStringLiteral("The table has no current record"));
    return {view()[static_cast<std::size_t>(position)], false};
}

// A sorted table uses its rank. Otherwise the current record is tried first, then a linear search,
// which returns own_.size() for a slot that is not there.
int MemTable::ownPositionOf(std::uint32_t slot) const
{
    if (activeIndex_ >= 0 && slot < ownRank_.size()) return static_cast<int>(ownRank_[slot]);
    if (cursor_ >= 0 && cursor_ < TotalRecordCount() && own_[static_cast<std::size_t>(cursor_)] == slot) return cursor_;
    const auto it = std::find(own_.begin(), own_.end(), slot);
    return static_cast<int>(it - own_.begin());
}

// The rank is grown to slotCount_ because newSlot may have added slots after it was sized. An
// insert or removal at own position 3 renumbers only places 3 and on.
void MemTable::renumberOwnFrom(std::size_t from)
{
    if (activeIndex_ < 0) return;
    if (ownRank_.size() < slotCount_) ownRank_.resize(slotCount_);
    for (std::size_t i = from; i < own_.size(); ++i) ownRank_[own_[i]] = static_cast<std::uint32_t>(i);
}

// For 16 or more slots in an unsorted table, one walk over own_ builds a full rank, replacing one
// linear search per slot.
std::vector<int> MemTable::ownPositionsOf(const std::vector<std::uint32_t> &chosen) const
{
    std::vector<int> positions(chosen.size());
    if (sorted() || chosen.size() < 16) {
        for (std::size_t i = 0; i < chosen.size(); ++i) positions[i] = ownPositionOf(chosen[i]);
        return positions;
    }
    std::vector<std::uint32_t> rank(slotCount_);
    for (std::size_t i = 0; i < own_.size(); ++i) rank[own_[i]] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < chosen.size(); ++i) positions[i] = static_cast<int>(rank[chosen[i]]);
    return positions;
}

// Searches the view linearly; returns RecordCount() for a slot that is not shown.
int MemTable::positionOf(std::uint32_t slot) const
{
    const auto &o = view();
    return static_cast<int>(std::find(o.begin(), o.end(), slot) - o.begin());
}

void MemTable::clearBuffers()
{
    for (auto &field : fields_) field->buffer_ = CellBuffer{};
}

// The new record has no slot until Post. position is its view row and ownPosition its coming place
// in own_; the signals bracket the buffer row's arrival in views.
void MemTable::startInsert(int position, int ownPosition)
{
    emit recordAboutToBeInserted(position);
    clearBuffers();
    insertOwnPosition_ = ownPosition;
    cursor_ = position;
    modified_ = false;
    eof_ = bof_ = false;
    setState(DataSetState::dsInsert);
    emit recordInserted(position);
    emit currentChanged();
}

void MemTable::Append()
{
    checkActive();
    CheckBrowseMode();
    startInsert(RecordCount(), TotalRecordCount());
}

void MemTable::Insert()
{
    checkActive();
    CheckBrowseMode();
    // A filtered view that is empty may still hide records, so the new record goes after all of
    // them in own order; otherwise it goes at own place 0.
    if (cursor_ < 0 || RecordCount() == 0) { startInsert(0, filtered_ ? TotalRecordCount() : 0); return; }
    // Sorted or filtered, a view position is not an own position, so the current record's own
    // place is looked up; the new record goes in before it.
    const int ownPosition = sorted() || filtered_ ? ownPositionOf(slotAt(cursor_)) : cursor_;
    startInsert(cursor_, ownPosition);
}

void MemTable::Edit()
{
    checkActive();
    if (state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert) return;
    // An empty view turns Edit into Append.
    if (RecordCount() == 0) { Append(); return; }
    const std::uint32_t slot = slotAt(cursor_);
    for (auto &field : fields_) field->loadBuffer(slot);
    modified_ = false;
    setState(DataSetState::dsEdit);
}

std::uint32_t MemTable::newSlot()
{
    // Slots are handed out in sequence, and a deleted record's slot is not given back; the check
    // stops the count from wrapping past the 32-bit maximum.
    if (slotCount_ == 0xFFFFFFFFu) throw ZemError(QStringLiteral("The table cannot hold more records"));
    for (auto &field : fields_) field->data_.resize(slotCount_ + 1u);
    return slotCount_++;
}

// Example of skip: for in = a,b,c,d with skip 1, the search sees a,c,d, and middle 1 reads in[2].
// The result counts places in the list without the skipped entry, which is the target moveEntry
// expects. An active index is required.
int MemTable::sortedPositionFor(const std::vector<std::uint32_t> &in, std::uint32_t slot, int skip, int ownPosition) const
{
    const IndexDef &def = indexDefs_[static_cast<std::size_t>(activeIndex_)];
    const Field &field = FieldByName(def.fieldName);
    // The index is the stable sort of the own order, so ties go by own position: a record
    // comes before the slot when it stands before ownPosition (an inserted slot goes in
    // before the record now there).
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        int c = compareSlots(field, pool_, a, b);
        if (def.descending) c = -c;
        return c != 0 ? c < 0 : static_cast<int>(ownRank_[a]) < ownPosition;
    };
    // Binary search over the sorted order without the entry at skip (the record's own).
    int low = 0;
    int high = static_cast<int>(in.size()) - (skip >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int at = skip >= 0 && middle >= skip ? middle + 1 : middle;
        if (before(in[static_cast<std::size_t>(at)], slot)) low = middle + 1;
        else high = middle;
    }
    return low;
}

void MemTable::Post()
{
    checkActive();
    if (state_ == DataSetState::dsInsert) {
        const int shownAt = cursor_;
        // The new slot belongs to no order yet: storing into it changes nothing a view reads.
        const std::uint32_t slot = newSlot();
        storeBuffers(slot);
        log(RecordChange::Kind::Inserted, insertOwnPosition_, {}, bufferValues());
        // Both places are computed before own_.insert and the renumbering, because the comparison
        // reads the existing records' old own ranks against insertOwnPosition_.
        const int ordered = sorted() ? sortedPositionFor(sorted_, slot, -1, insertOwnPosition_) : insertOwnPosition_;
        // A new record stays shown in a filtered view, at its place in the active order.
        int position = ordered;
        // An unsorted filtered view keeps the new record at the row it was typed at.
        if (filtered_) position = sorted() ? sortedPositionFor(shown_, slot, -1, insertOwnPosition_) : shownAt;
        if (position != shownAt) emit recordAboutToBeMoved(shownAt, position);
        own_.insert(own_.begin() + insertOwnPosition_, slot);
        renumberOwnFrom(static_cast<std::size_t>(insertOwnPosition_));
        if (sorted()) sorted_.insert(sorted_.begin() + ordered, slot);
        if (filtered_) shown_.insert(shown_.begin() + position, slot);
        finishPost(shownAt, position);
    } else if (state_ == DataSetState::dsEdit) {
        const int shownAt = cursor_;
        // Views read the edit buffer for this record, which the store leaves unchanged.
        const std::uint32_t slot = slotAt(cursor_);
        if (logging()) {
            RecordValues before = valuesAt(slot);
            RecordValues after = bufferValues();
            if (before != after) log(RecordChange::Kind::Edited, ownPositionOf(slot), std::move(before), std::move(after));
        }
        // Found by the value still stored: where the record stands in the whole sorted order.
        const int wasSorted = sorted() && filtered_ ? sortedPlaceOf(slot) : shownAt;
        storeBuffers(slot);
        int position = shownAt;
        if (sorted()) {
            const int own = ownPositionOf(slot);
            // Example: values 1,3,5,7 with 3 edited to 6 at row 1. Skipping row 1, the search sees
            // 1,5,7 and returns 2, and moveEntry turns the list into 1,5,6,7.
            position = sortedPositionFor(view(), slot, shownAt, own);
            const int nowSorted = filtered_ ? sortedPositionFor(sorted_, slot, wasSorted, own) : position;
            if (position != shownAt) emit recordAboutToBeMoved(shownAt, position);
            moveEntry(sorted_, wasSorted, nowSorted, slot);
            if (filtered_) moveEntry(shown_, shownAt, position, slot);
        }
        finishPost(shownAt, position);
    }
    // Storing a record may leave replaced texts behind in the pool, so compaction is checked after
    // each post.
    if (pool_.wantsCompaction()) compactPool();
}

void MemTable::moveEntry(std::vector<std::uint32_t> &in, int from, int to, std::uint32_t slot)
{
    // Only the entries between the old and the new place shift, by one: one move of memory,
    // not a rotation's swaps.
    const auto at = in.begin();
    // Example, from 4 to 1: entries 1 to 3 shift to 2 to 4, then the slot is written at 1. Moving
    // forward shifts from+1..to down by one.
    if (to < from) std::copy_backward(at + to, at + from, at + from + 1);
    else if (to > from) std::copy(at + from + 1, at + to + 1, at + from);
    in[static_cast<std::size_t>(to)] = slot;
}

void MemTable::finishPost(int shownAt, int position)
{
    // The cursor and state are set before recordMoved and recordChanged, so views reading during
    // those signals see the record in browse state at its new row.
    cursor_ = position;
    modified_ = false;
    setState(DataSetState::dsBrowse);
    if (position != shownAt) emit recordMoved(shownAt, position);
    emit recordChanged(position);
    emit currentChanged();
}

void MemTable::Cancel()
{
    if (state_ == DataSetState::dsInsert) {
        const int shownAt = cursor_;
        // Logged as the typing and its taking back: the first undo brings the typed values back.
        if (modified_ && logging()) {
            log(RecordChange::Kind::Inserted, insertOwnPosition_, {}, bufferValues());
            log(RecordChange::Kind::Removed, insertOwnPosition_, bufferValues(), {});
        }
        emit recordAboutToBeRemoved(shownAt);
        clearBuffers();
        modified_ = false;
        // The cursor goes to the row that took the dropped row's place, to the last row when it
        // was last, or to -1 when the view is empty.
        cursor_ = std::min(shownAt, RecordCount() - 1);
        setState(DataSetState::dsBrowse);
        emit recordRemoved(shownAt);
        emit currentChanged();
    } else if (state_ == DataSetState::dsEdit) {
        if (modified_ && logging()) {
            const std::uint32_t slot = slotAt(cursor_);
            RecordValues typed = bufferValues();
            RecordValues stored = valuesAt(slot);
            // Only a cancelled edit that had changed values is logged, as a change to the typed
            // values and back.
            if (typed != stored) {
                const int ownPosition = ownPositionOf(slot);
                log(RecordChange::Kind::Edited, ownPosition, stored, typed);
                log(RecordChange::Kind::Edited, ownPosition, std::move(typed), std::move(stored));
            }
        }
        clearBuffers();
        modified_ = false;
        setState(DataSetState::dsBrowse);
        emit recordChanged(cursor_);
    }
}

void MemTable::CheckBrowseMode()
{
    if (state_ != DataSetState::dsEdit && state_ != DataSetState::dsInsert) return;
    if (modified_) Post();
    else Cancel();
}

void MemTable::Delete()
{
    checkActive();
    if (state_ == DataSetState::dsInsert) { Cancel(); return; }
    // In insert state, Delete is a Cancel. An edit's buffer is discarded before the record goes.
    if (RecordCount() == 0 || cursor_ < 0) throw ZemError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (state_ == DataSetState::dsEdit) { clearBuffers(); modified_ = false; setState(DataSetState::dsBrowse); }
    const int position = cursor_;
    const std::uint32_t slot = slotAt(position);
    // Each place is found before any erase, because the lookups read ranks, stored values and
    // lists that the erases change.
    const int ownPosition = sorted() || filtered_ ? ownPositionOf(slot) : position;
    const int sortedAt = sorted() && filtered_ ? sortedPlaceOf(slot) : position;
    if (logging()) log(RecordChange::Kind::Removed, ownPosition, valuesAt(slot), {});
    emit recordAboutToBeRemoved(position);
    // The slot's texts are released, but the slot itself stays allocated.
    releaseTexts(slot);
    if (sorted()) sorted_.erase(sorted_.begin() + sortedAt);
    if (filtered_) shown_.erase(shown_.begin() + position);
    own_.erase(own_.begin() + ownPosition);
    renumberOwnFrom(static_cast<std::size_t>(ownPosition));
    // The cursor stays on the row that now holds the next record, moves to the last row when the
    // last was deleted, or goes to -1 when the view is empty.
    cursor_ = std::min(position, RecordCount() - 1);
    eof_ = RecordCount() == 0;
    emit recordRemoved(position);
    emit currentChanged();
}

// Out-of-range positions are clamped and flag the end reached: with 3 records, MoveTo(5) puts the
// cursor at 2 and sets eof. currentChanged is sent only on a real move, or when the view is empty.
void MemTable::MoveTo(int position)
{
    checkActive();
    CheckBrowseMode();
    const int count = RecordCount();
    bof_ = eof_ = false;
    if (count == 0) { cursor_ = -1; bof_ = eof_ = true; emit currentChanged(); return; }
    if (position < 0) { position = 0; bof_ = true; }
    if (position >= count) { position = count - 1; eof_ = true; }
    const bool moved = position != cursor_;
    cursor_ = position;
    if (moved) emit currentChanged();
}

// The target is taken by slot before CheckBrowseMode, because posting can move the edited record
// and cancelling an insert removes a row, so the row numbers shift.
void MemTable::MoveToViewRow(int row)
{
    checkActive();
    if (state_ != DataSetState::dsEdit && state_ != DataSetState::dsInsert) { MoveTo(row); return; }
    if (row == cursor_) return;
    const int recordRow = (state_ == DataSetState::dsInsert && row > cursor_) ? row - 1 : row;
    if (recordRow < 0 || recordRow >= RecordCount()) { MoveTo(row); return; }
    const std::uint32_t slot = slotAt(recordRow);
    CheckBrowseMode();
    MoveTo(positionOf(slot));
}

void MemTable::First()
{
    MoveTo(0);
    // MoveTo clears bof unless it clamped, so First sets it again; Last does the same for eof.
    bof_ = true;
}

void MemTable::Last()
{
    MoveTo(RecordCount() - 1);
    eof_ = true;
}

void MemTable::Next()
{
    checkActive();
    CheckBrowseMode();
    // At the last record, Next only sets eof, with no move and no signal; Prior does the same at
    // the first.
    if (cursor_ >= RecordCount() - 1) { eof_ = true; return; }
    MoveTo(cursor_ + 1);
}

void MemTable::Prior()
{
    checkActive();
    CheckBrowseMode();
    if (cursor_ <= 0) { bof_ = true; return; }
    MoveTo(cursor_ - 1);
}

Field *MemTable::FindField(const QString &name) const
{
    for (const auto &field : fields_)
        if (sameName(field->FieldName(), name)) return field.get();
    return nullptr;
}

Field &MemTable::FieldByName(const QString &name) const
{
    Field *field = FindField(name);
    if (!field) throw ZemError(QStringLiteral("Field '%1' not found").arg(name));
    return *field;
}

void MemTable::MoveField(int from, int to)
{
    const int count = FieldCount();
    // An out-of-range position or no move is ignored silently. Only each field's index changes;
    // ordinals stay in creation order.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    emit fieldsAboutToChange();
    auto moving = std::move(fields_[static_cast<std::size_t>(from)]);
    fields_.erase(fields_.begin() + from);
    fields_.insert(fields_.begin() + to, std::move(moving));
    for (int i = 0; i < count; ++i) fields_[static_cast<std::size_t>(i)]->index_ = i;
    emit fieldsChanged();
}

void MemTable::AddIndex(const QString &name, const QString &fields, IndexOption option)
{
    checkActive();
    CheckBrowseMode();
    for (const auto &def : indexDefs_)
        if (sameName(def.name, name)) throw ZemError(QStringLiteral("Duplicate index name '%1'").arg(name));
    // An index covers exactly one field. It stores the field's own spelling of the name and is not
    // activated here.
    if (fields.contains(u';')) throw ZemError(QStringLiteral("An index covers one field; '%1' names several").arg(fields));
    const Field &field = FieldByName(fields);
    indexDefs_.push_back({name, field.FieldName(), option == IndexOption::ixDescending});
}

void MemTable::DeleteIndex(const QString &name)
{
    checkActive();
    CheckBrowseMode();
    const auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(), [&](const IndexDef &d) { return sameName(d.name, name); });
    if (it == indexDefs_.end()) throw ZemError(QStringLiteral("Index '%1' not found").arg(name));
    const int position = static_cast<int>(it - indexDefs_.begin());
    // Deleting the active index first unsorts the table; deleting an earlier index shifts
    // activeIndex_ so it still names the same definition.
    if (position == activeIndex_) SetIndexName(QString());
    else if (activeIndex_ > position) --activeIndex_;
    indexDefs_.erase(it);
}

void MemTable::ClearIndexDefs()
{
    if (activeIndex_ >= 0) SetIndexName(QString());
    indexDefs_.clear();
}

QString MemTable::IndexName() const
{
    return activeIndex_ >= 0 ? indexDefs_[static_cast<std::size_t>(activeIndex_)].name : QString();
}

void MemTable::SetIndexName(const QString &name, const std::function<void(long long, long long)> &progress)
{
    int wanted = -1;
    if (!name.isEmpty()) {
        for (std::size_t i = 0; i < indexDefs_.size(); ++i)
            if (sameName(indexDefs_[i].name, name)) wanted = static_cast<int>(i);
        if (wanted < 0) throw ZemError(QStringLiteral("Index '%1' not found").arg(name));
    }
    if (Active()) CheckBrowseMode();
    // The new order is made before anything changes: a sort that is ended leaves all as it was.
    std::vector<std::uint32_t> next = orderOf(wanted, progress);
    const bool hasCurrent = Active() && cursor_ >= 0 && cursor_ < RecordCount();
    const std::uint32_t currentSlot = hasCurrent ? slotAt(cursor_) : 0;
    resetRecords([&] {
        activeIndex_ = wanted;
        installOrder(std::move(next));
        // reshow keeps the same filtered records and puts them in the new order; the cursor
        // follows its record by slot.
        reshow({});
        if (hasCurrent) cursor_ = positionOf(currentSlot);
    });
    emit currentChanged();
}

void MemTable::rebuildActiveOrder() { installOrder(orderOf(activeIndex_)); }

std::vector<std::uint32_t> MemTable::orderOf(int index, const std::function<void(long long, long long)> &progress) const
{
    // Index -1 gives an empty order; installOrder then drops the sorted order.
    if (index < 0) return {};
    const IndexDef &def = indexDefs_[static_cast<std::size_t>(index)];
    return sortSlots(FieldByName(def.fieldName), pool_, own_, def.descending, progress);
}

// Unsorted, the sorted order and rank are freed. Sorted, the rank is rebuilt for all slots.
void MemTable::installOrder(std::vector<std::uint32_t> sorted)
{
    if (activeIndex_ < 0) {
        sorted_.clear();
        sorted_.shrink_to_fit();
        ownRank_.clear();
        ownRank_.shrink_to_fit();
        return;
    }
    sorted_ = std::move(sorted);
    ownRank_.assign(slotCount_, 0);
    renumberOwnFrom(0);
}

void MemTable::compactPool()
{
    TextPool fresh;
    // Released shared copies count once per cell, so the garbage may pass the pool's size.
    fresh.bytes().reserve(std::max<qsizetype>(pool_.size() - static_cast<qsizetype>(pool_.garbage()), 0));
    // Texts an import let share one copy keep sharing, or compacting could grow the pool.
    RepeatedTexts repeats;
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        Field &field = *fields_[f];
        if (field.type_ != FieldType::ftWideString) continue;
        // Only slots in own_ are visited, so texts of deleted records are left behind. Null cells
        // and cells that hold no pool reference keep their contents.
        for (std::uint32_t slot : own_) {
            if (field.data_.nulls[slot] || !textcell::isReference(field.data_.cells[slot])) continue;
            field.data_.cells[slot] = repeats.store(fresh, pool_.view(field.data_.cells[slot]), f);
        }
    }
    pool_ = std::move(fresh);
}

void MemTable::LoadColumns(QByteArray pool, std::vector<ColumnData> columns, std::uint32_t recordCount)
{
    // The column count is checked before anything changes. Closing cancels a pending edit and
    // drops the filter.
    if (columns.size() != fields_.size()) throw ZemError(QStringLiteral("Loaded columns do not match the table's fields"));
    const bool wasActive = Active();
    if (wasActive) Close();
    // Closed, the table shows no rows: the new records appear when it opens.
    pool_.adopt(std::move(pool));
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->data_ = std::move(columns[i]);
        fields_[i]->data_.pack(fields_[i]->type_ == FieldType::ftBoolean);
    }
    slotCount_ = recordCount;
    dropFilter();
    // The loaded records take slots 0 to recordCount-1 in own order, and the active index is
    // sorted again over them.
    own_.resize(recordCount);
    std::iota(own_.begin(), own_.end(), 0u);
    rebuildActiveOrder();
    if (wasActive) Open();
}

} // namespace zem
