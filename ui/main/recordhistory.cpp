#include "recordhistory.h"

#include "commandguard.h"
#include "memtable.h"

namespace zem {

// One logged change set. It is pushed once the table has made it, so the first redo,
// which QUndoStack runs on push, does nothing.
class RecordHistory::Step : public QUndoCommand
{
public:
    Step(RecordHistory &history, RecordChangeSet changes) : history_(history), changes_(std::move(changes)) {}

    void undo() override { apply(true); }
    void redo() override
    {
        if (pushed_) { pushed_ = false; return; }
        apply(false);
    }

private:
    void apply(bool undo)
    {
        MemTable *table = history_.table_;
        if (!table) return;
        runReporting([&] { table->ApplyChanges(changes_, undo); }, [&](const QString &message) { history_.failure_ = message; });
    }

    RecordHistory &history_;
    RecordChangeSet changes_;
    bool pushed_ = true;
};

RecordHistory::RecordHistory(QObject *parent) : QObject(parent) {}

RecordHistory::~RecordHistory() { attach(nullptr); }

void RecordHistory::attach(MemTable *table)
{
    if (table_) table_->SetChangeLog({});
    stack_.clear();
    table_ = table;
    if (table) table->SetChangeLog([this](RecordChangeSet &&changes) { stack_.push(new Step(*this, std::move(changes))); });
}

bool RecordHistory::canUndo() const
{
    return table_ && table_->Active() && (stack_.canUndo() || table_->Modified());
}

bool RecordHistory::canRedo() const { return table_ && table_->Active() && stack_.canRedo() && !table_->Modified(); }

void RecordHistory::undo() { step(true); }

void RecordHistory::redo() { step(false); }

void RecordHistory::step(bool undo)
{
    if (!table_ || !table_->Active()) return;
    failure_.clear();
    const bool done = runReporting([&] { table_->CheckBrowseMode(); }, [&](const QString &message) { failure_ = message; });
    if (done) {
        if (undo) stack_.undo();
        else if (stack_.canRedo()) stack_.redo();
    }
    if (failure_.isEmpty()) return;
    const QString message = failure_;
    stack_.clear();
    emit errorRaised(message);
}

} // namespace zem
