#pragma once

#include "recordchange.h"

#include <QObject>
#include <QPointer>
#include <QUndoStack>

namespace zem {

class MemTable;

// The undo history of the shown table's records: each change the table tells becomes one
// step on a QUndoStack. Attaching another table starts a new history. What the steps hold
// is limited: past the limit the oldest steps go (the newest always stays).
class RecordHistory : public QObject
{
    Q_OBJECT

public:
    explicit RecordHistory(QObject *parent = nullptr);
    ~RecordHistory() override;

    void attach(MemTable *table);
    MemTable *table() const { return table_; }
    QUndoStack &stack() { return stack_; }

    // An edit in progress is posted first, so undo takes it back (and redo brings it back).
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    void setClean() { stack_.setClean(); }
    // Changes made between these are one step (a paste that posts a record, then writes more).
    void beginGroup(const QString &text);
    void endGroup();
    // Makes recovered changes again, each a step of its own (told as changesMade too).
    void replay(RecordChangeSet changes);

    static constexpr std::size_t kDefaultMemoryLimit = std::size_t{256} << 20;
    void setMemoryLimit(std::size_t bytes);
    // What the steps on the stack hold, in bytes.
    std::size_t memoryUsed() const;

signals:
    // A step could not be taken back or made again (the records no longer fit it); the
    // history is cleared.
    void errorRaised(const QString &message);
    // canUndo or canRedo may tell otherwise now: a step came or went, or the record being
    // edited changed (an edit in progress can be undone).
    void statesChanged();
    // The table's records changed by this set: a new step, a step made again, or (as the
    // inverted set) a step taken back. What the recovery journal keeps.
    void changesMade(const RecordChangeSet &changes);

private:
    class Step;
    void step(bool undo);
    // Tells the sets of the command at index, made again or (inverted, last first) taken back.
    void tellCommand(int index, bool undo);
    void push(RecordChangeSet &&changes);
    // Drops the oldest steps while the history holds more than its limit.
    void trim();

    QUndoStack stack_;
    QPointer<MemTable> table_;
    QString failure_;
    std::size_t memoryLimit_ = kDefaultMemoryLimit;
    int groupDepth_ = 0;
};

} // namespace zem
