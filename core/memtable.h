#pragma once

#include "field.h"
#include "fieldtype.h"
#include "recordchange.h"
#include "textpool.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zem {

enum class DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum class IndexOption { ixNone, ixDescending };

struct FieldDef
{
    QString Name;
    FieldType DataType = FieldType::ftWideString;
    int Size = 0;
};

class FieldDefList
{
public:
    void Clear() { defs_.clear(); foldedNames_.clear(); }
    // A name equal to an existing one, ignoring case, is refused at once.
    void AddFieldDef(const QString &name, FieldType type, int size = 0);
    int Count() const { return static_cast<int>(defs_.size()); }
    const FieldDef &operator[](int i) const { return defs_[static_cast<std::size_t>(i)]; }

private:
    std::vector<FieldDef> defs_;
    // Names case-folded, so a wide table's names are checked in linear time.
    QSet<QString> foldedNames_;
};

// A value to store into the cell of a view row and a column.
struct CellWrite
{
    int row = 0;
    int column = 0;
    CellBuffer value;
};

struct IndexDef
{
    QString name;
    QString fieldName;
    bool descending = false;
};

// The in-memory table that holds the document. Records are stored by column in slots;
// their own (insertion) order and the active index are permutations of slots. One record
// buffer serves the record being edited or inserted.
class MemTable : public QObject
{
    Q_OBJECT

public:
    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    FieldDefList &FieldDefs() { return fieldDefs_; }
    void CreateDataSet();

    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::dsInactive; }
    DataSetState State() const { return state_; }

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified edit or insert and drops an untouched one, as walking does.
    void CheckBrowseMode();
    bool Modified() const { return modified_; }

    void First();
    void Next();
    void Prior();
    void Last();
    void MoveTo(int position);
    // Moves to what a view shows at that row, following the record when posting or
    // dropping the record being edited or inserted shifts the rows.
    void MoveToViewRow(int row);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Records the view shows: all of them, or those a filter lets through.
    int RecordCount() const { return static_cast<int>(view().size()); }
    // Every record, filtered or not.
    int TotalRecordCount() const { return static_cast<int>(own_.size()); }
    // Position of the current record in the view, -1 when there is none. While a record is
    // inserted it is the position the new record is shown at.
    int RecNo() const { return cursor_; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field &Fields(int position) { return *fields_[static_cast<std::size_t>(position)]; }
    const Field &Fields(int position) const { return *fields_[static_cast<std::size_t>(position)]; }
    Field *FindField(const QString &name) const;
    Field &FieldByName(const QString &name) const;
    void MoveField(int from, int to);

    void AddIndex(const QString &name, const QString &fields, IndexOption option = IndexOption::ixNone);
    void DeleteIndex(const QString &name);
    void ClearIndexDefs();
    QString IndexName() const;
    int IndexCount() const { return static_cast<int>(indexDefs_.size()); }
    // Sorting a large table takes a while: progress hears of it and may throw to end it,
    // which leaves the view as it was.
    void SetIndexName(const QString &name, const std::function<void(long long, long long)> &progress = {});

    // Direct reads by position in the view.
    std::uint32_t slotAt(int position) const { return view()[static_cast<std::size_t>(position)]; }
    // Every record's slot in the active order, filtered or not: what the writers write.
    const std::vector<std::uint32_t> &recordOrder() const { return order(); }
    // The slots the view shows, in its order.
    const std::vector<std::uint32_t> &viewOrder() const { return view(); }

    // A filtered view shows some of the records, in the active order; sorting keeps the
    // restriction. Records posted or inserted while filtered stay shown, whatever they
    // hold now, until the next ShowOnly: the filter is not applied again on its own.
    bool Filtered() const { return filtered_; }
    // Shows only the given records, listed in the active order (a selection from
    // recordOrder(); anything else is refused). The cursor stays on its record when that
    // is shown, else goes to the first.
    void ShowOnly(std::vector<std::uint32_t> chosen);
    void ShowAll();
    // By position in the own (insertion) order, which recorded changes name.
    std::uint32_t ownSlotAt(int position) const { return own_[static_cast<std::size_t>(position)]; }
    const TextPool &pool() const { return pool_; }

    // Rows a view shows: the records plus the one being inserted, at RecNo().
    int ViewRowCount() const { return RecordCount() + (state_ == DataSetState::dsInsert ? 1 : 0); }
    // Where a view row's values are read, without moving the cursor: the record being
    // edited or inserted answers from its edit buffer. Throws for a row that is not there.
    RowRef rowAt(int viewRow) const;
    // The current record's, as the fields' own reads use it.
    RowRef currentRow() const { return rowAt(cursor_); }

    // Replaces all records at once with loaded columns, one per field in field order; the
    // pool holds their texts. The table must have been created with matching fields.
    void LoadColumns(QByteArray pool, std::vector<ColumnData> columns, std::uint32_t recordCount);

    // Where the table tells each change to its records once it is made (posted edits and
    // inserts, deletions, cancelled edits that had changed something); empty: nowhere.
    using ChangeLog = std::function<void(RecordChangeSet &&)>;
    void SetChangeLog(ChangeLog log) { changeLog_ = std::move(log); }
    // Takes a logged change back (undo) or makes it again; the table must be in browse
    // state. The cursor goes to the record changed last. Not logged again.
    void ApplyChanges(const RecordChangeSet &changes, bool undo);
    // Writes count view rows from firstRow down in one step, appending records past the
    // last; write(i) sets the fields of the i-th as typing would. Views see one reset; the
    // cursor stays on the first row's record. Logged as one change set.
    void WriteRows(int firstRow, int count, const std::function<void(int)> &write);
    // Stores values into cells of view rows (in row order) in one step, logged as one change
    // set with only the changed fields; views see one reset, and the cursor stays on its
    // record. A write naming a cell that is not shown is refused before anything changes.
    void WriteCells(const std::vector<CellWrite> &writes);

signals:
    // Each structural change is announced before it is made and told after it, so views
    // keep Qt's model contract.
    void recordAboutToBeInserted(int position);
    void recordAboutToBeRemoved(int position);
    void recordAboutToBeMoved(int from, int to);
    void recordsAboutToBeReset();
    void fieldsAboutToChange();
    void stateChanged();
    void currentChanged();
    void recordChanged(int position);
    void recordInserted(int position);
    void recordRemoved(int position);
    void recordMoved(int from, int to);
    void recordsReset();
    void fieldsChanged();
    // The view became filtered, unfiltered or filtered anew.
    void filterChanged();

private:
    friend class Field;
    class FlagScope;
    // What taking a change back or making it again does to the table.
    struct ReplayStep
    {
        enum Action { WriteRecord, InsertRecord, RemoveRecord } action = WriteRecord;
        const std::vector<FieldValue> *values = nullptr; // what the record holds afterwards (not for Remove)
    };

    const std::vector<std::uint32_t> &order() const { return activeIndex_ >= 0 ? sorted_ : own_; }
    std::vector<std::uint32_t> &order() { return activeIndex_ >= 0 ? sorted_ : own_; }
    const std::vector<std::uint32_t> &view() const { return filtered_ ? shown_ : order(); }
    bool sorted() const { return activeIndex_ >= 0; }
    // Shows again what was shown, in the active order as it is now, and also the extra
    // slots (records a change made or touched); records gone are dropped.
    void reshow(const std::vector<std::uint32_t> &extra);
    // Drops the filter without telling views (they follow a reset around it).
    void dropFilter();
    // Where a record at an own position stands in an unsorted filtered view: before the
    // first shown record at or past it.
    int viewPositionForOwn(int ownPosition) const;
    // The place of a slot in the sorted order, found by its stored value.
    int sortedPlaceOf(std::uint32_t slot) const;
    void checkActive() const;
    void setState(DataSetState state);
    void startInsert(int position, int ownPosition);
    void finishPost(int shownAt, int position);
    static void moveEntry(std::vector<std::uint32_t> &in, int from, int to, std::uint32_t slot);
    void clearBuffers();
    void rebuildActiveOrder();
    // The sorted order an index gives the own order.
    std::vector<std::uint32_t> orderOf(int index, const std::function<void(long long, long long)> &progress = {}) const;
    void installOrder(std::vector<std::uint32_t> sorted);
    // Where the slot belongs in an order sorted by the active index (the sorted order, or
    // the shown part of it), leaving out the entry at skip.
    int sortedPositionFor(const std::vector<std::uint32_t> &in, std::uint32_t slot, int skip, int ownPosition) const;
    template <typename Change> void resetRecords(Change &&change)
    {
        emit recordsAboutToBeReset();
        change();
        emit recordsReset();
    }
    std::uint32_t newSlot();
    void compactPool();
    void markModified() { modified_ = true; }
    int ownPositionOf(std::uint32_t slot) const;
    // The own positions of many slots at once, in one walk when there is no rank.
    std::vector<int> ownPositionsOf(const std::vector<std::uint32_t> &chosen) const;
    // Brings the own-order places up to date from an own position on, after an insert or a
    // removal there.
    void renumberOwnFrom(std::size_t from);
    int positionOf(std::uint32_t slot) const;
    // A field's value in the edit buffer changed: views repaint the record, unless the
    // table is writing many records at once.
    void bufferChanged();
    RecordValues valuesAt(std::uint32_t slot) const;
    RecordValues bufferValues() const;
    // The kinds of the fields by creation order, as recorded values are.
    std::vector<FieldType> kindsByOrdinal() const;
    std::vector<Field *> fieldsByOrdinal() const;
    // Sets the edit buffers of the fields the values name; the others keep theirs.
    void setBuffers(const std::vector<FieldValue> &values, const std::vector<Field *> &byOrdinal);
    void storeBuffers(std::uint32_t slot);
    void releaseTexts(std::uint32_t slot);
    void log(RecordChange::Kind kind, int ownPosition, RecordValues before, RecordValues after);
    bool logging() const { return changeLog_ && !replaying_; }
    // Throws when the change does not fit the records as they are.
    ReplayStep replayStep(const RecordChange &change, bool undo) const;
    // The parts of ApplyChanges: one change through the record operations views follow
    // row by row, or many straight on the columns under one reset.
    void applyOne(const RecordChange &change, bool undo, const std::vector<Field *> &byOrdinal);
    void applyDirect(const RecordChange &change, bool undo, const std::vector<Field *> &byOrdinal, std::uint32_t &touched);

    FieldDefList fieldDefs_;
    std::vector<std::unique_ptr<Field>> fields_;
    TextPool pool_;
    std::uint32_t slotCount_ = 0;
    std::vector<std::uint32_t> own_;
    std::vector<std::uint32_t> sorted_;
    // While a view is sorted: each slot's place in the own order, so ties are settled
    // without a search.
    std::vector<std::uint32_t> ownRank_;
    // While filtered: the shown slots, a selection of the active order.
    std::vector<std::uint32_t> shown_;
    bool filtered_ = false;
    std::vector<IndexDef> indexDefs_;
    int activeIndex_ = -1;
    DataSetState state_ = DataSetState::dsInactive;
    int cursor_ = -1;
    int insertOwnPosition_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    ChangeLog changeLog_;
    bool replaying_ = false; // applying a logged change: it is not logged again
    bool writingRows_ = false;
};

} // namespace zem
