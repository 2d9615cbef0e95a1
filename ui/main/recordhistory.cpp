/*
 * Keeps the undo history of a MemTable's record changes on a QUndoStack. attach installs a change
 * log on the table, so each change set the table makes is pushed as a Step, and changesMade
 * reports it. Undo and redo apply a set back through ApplyChanges. A failure is caught into
 * failure_, after which the stack is cleared and errorRaised is emitted. trim keeps the stack
 * under the memory limit by rebuilding it without its oldest commands, and it waits until the
 * outermost group is closed.
 */
#include "recordhistory.h"

#include "commandguard.h"
#include "memtable.h"

#include <QSignalBlocker>

#include <vector>

namespace zem {

// One logged change set. It is pushed once the table has made it, so the first redo,
// which QUndoStack runs on push, does nothing.
class RecordHistory::Step : public QUndoCommand
{
public:
    Step(RecordHistory &history, RecordChangeSet changes) : history_(history), changes_(std::move(changes)) {}

    // A step's size is its own object plus what its change set reports.
    std::size_t bytes() const { return sizeof(*this) + changes_.bytes(); }
    // The set is moved out and the step left empty; trim takes the sets just before it clears the
    // stack.
    RecordChangeSet takeChanges() { return std::move(changes_); }
    const RecordChangeSet &changes() const { return changes_; }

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
        // When the table is detached, applying does nothing. Errors from ApplyChanges are stored
        // in failure_ for step to read after the stack's undo or redo returns.
        runReporting([&] { table->ApplyChanges(changes_, undo); }, [&](const QString &message) { history_.failure_ = message; });
    }

    RecordHistory &history_;
    RecordChangeSet changes_;
    bool pushed_ = true;
};

RecordHistory::RecordHistory(QObject *parent) : QObject(parent)
{
    connect(&stack_, &QUndoStack::canUndoChanged, this, &RecordHistory::statesChanged);
    connect(&stack_, &QUndoStack::canRedoChanged, this, &RecordHistory::statesChanged);
}

RecordHistory::~RecordHistory() { attach(nullptr); }

// The old table loses its change log and its connections before the stack is cleared, so one
// history never holds steps of two tables. Passing nullptr only detaches, as the destructor does.
void RecordHistory::attach(MemTable *table)
{
    if (table_) {
        table_->SetChangeLog({});
        disconnect(table_, nullptr, this, nullptr);
    }
    stack_.clear();
    table_ = table;
    if (table) {
        // The log captures this, which is why attach(nullptr) in the destructor removes it from
        // the table.
        table->SetChangeLog([this](RecordChangeSet &&changes) { push(std::move(changes)); });
        connect(table, &MemTable::stateChanged, this, &RecordHistory::statesChanged);
        connect(table, &MemTable::recordChanged, this, &RecordHistory::statesChanged);
    }
    emit statesChanged();
}

void RecordHistory::push(RecordChangeSet &&changes)
{
    auto *step = new Step(*this, std::move(changes));
    stack_.push(step);
    emit changesMade(step->changes()); // once the stack is no longer clean
    trim();
}

// The table is changed first, then the set is pushed; the step's first redo does nothing, so the
// set is not applied twice.
void RecordHistory::replay(RecordChangeSet changes)
{
    if (!table_) return;
    table_->ApplyChanges(changes, false);
    push(std::move(changes));
}

void RecordHistory::beginGroup(const QString &text)
{
    ++groupDepth_;
    stack_.beginMacro(text);
}

void RecordHistory::endGroup()
{
    stack_.endMacro();
    // The guard keeps the depth from going below zero on an unmatched endGroup.
    if (groupDepth_ > 0) --groupDepth_;
    trim();
}

void RecordHistory::setMemoryLimit(std::size_t bytes)
{
    memoryLimit_ = bytes;
    trim();
}

namespace {

// A command's size: its own step, or the steps of a group.
template <typename StepType> std::size_t commandBytes(const QUndoCommand *command)
{
    // A plain step reports its own size. A macro counts its base object plus its children,
    // recursively.
    if (const auto *step = dynamic_cast<const StepType *>(command)) return step->bytes();
    std::size_t bytes = sizeof(QUndoCommand);
    for (int i = 0; i < command->childCount(); ++i) bytes += commandBytes<StepType>(command->child(i));
    return bytes;
}

} // namespace

std::size_t RecordHistory::memoryUsed() const
{
    std::size_t bytes = 0;
    for (int i = 0; i < stack_.count(); ++i) bytes += commandBytes<Step>(stack_.command(i));
    return bytes;
}

void RecordHistory::trim()
{
    // Right after a push nothing can be redone: every step is below the index.
    if (groupDepth_ > 0 || stack_.index() != stack_.count() || stack_.count() < 2) return;
    std::vector<std::size_t> sizes;
    std::size_t used = 0;
    for (int i = 0; i < stack_.count(); ++i) {
        sizes.push_back(commandBytes<Step>(stack_.command(i)));
        used += sizes.back();
    }
    int dropped = 0;
    while (used > memoryLimit_ && dropped < stack_.count() - 1) used -= sizes[static_cast<std::size_t>(dropped++)];
    if (dropped == 0) return;

    // QUndoStack cannot let go of its oldest commands alone: the kept steps are taken out and
    // pushed again (their first redo does nothing), quietly, the clean state where it was.
    struct Kept
    {
        QString text;
        bool group = false;
        std::vector<RecordChangeSet> changes;
    };
    std::vector<Kept> kept;
    for (int i = dropped; i < stack_.count(); ++i) {
        auto *command = const_cast<QUndoCommand *>(stack_.command(i));
        // A command that is not a Step is a macro, rebuilt with its text as a group.
        Kept k{command->text(), dynamic_cast<Step *>(command) == nullptr, {}};
        if (auto *step = dynamic_cast<Step *>(command)) k.changes.push_back(step->takeChanges());
        for (int c = 0; c < command->childCount(); ++c)
            if (auto *step = dynamic_cast<Step *>(const_cast<QUndoCommand *>(command->child(c)))) k.changes.push_back(step->takeChanges());
        kept.push_back(std::move(k));
    }
    // With cleanIndex 3 and one command dropped, cleanAt is 2, and the stack is marked clean
    // before the third kept command is pushed. A cleanAt equal to kept.size() is marked after the
    // loop.
    const int cleanAt = stack_.cleanIndex() - dropped; // negative: the saved state is gone
    const bool wasClean = stack_.isClean();
    const bool couldUndo = stack_.canUndo();
    {
        // Signals are blocked, so listeners never see the emptied stack; the states that really
        // changed are emitted by hand afterwards.
        const QSignalBlocker quiet(&stack_);
        stack_.clear();
        if (cleanAt < 0) stack_.resetClean();
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (static_cast<int>(i) == cleanAt) stack_.setClean();
            Kept &k = kept[i];
            if (k.group) stack_.beginMacro(k.text);
            for (RecordChangeSet &changes : k.changes) stack_.push(new Step(*this, std::move(changes)));
            if (k.group) stack_.endMacro();
        }
        if (cleanAt == static_cast<int>(kept.size())) stack_.setClean();
        else if (cleanAt < 0) stack_.resetClean();
    }
    if (stack_.isClean() != wasClean) emit stack_.cleanChanged(stack_.isClean());
    if (stack_.canUndo() != couldUndo) emit stack_.canUndoChanged(stack_.canUndo());
    emit stack_.indexChanged(stack_.index());
}

void RecordHistory::tellCommand(int index, bool undo)
{
    // After an undo, the command at the new index is the one undone. After a redo, it is the one
    // just below the index.
    const QUndoCommand *command = stack_.command(index);
    if (!command) return;
    std::vector<const RecordChangeSet *> sets;
    if (const auto *step = dynamic_cast<const Step *>(command)) sets.push_back(&step->changes());
    for (int c = 0; c < command->childCount(); ++c)
        if (const auto *step = dynamic_cast<const Step *>(command->child(c))) sets.push_back(&step->changes());
    if (!undo) {
        for (const RecordChangeSet *set : sets) emit changesMade(*set);
        return;
    }
    // An undo reports each set inverted and in reverse order, so listeners see the changes taken
    // back newest first.
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) emit changesMade((*it)->inverted());
}

bool RecordHistory::canUndo() const
{
    // A modified, unposted record counts as something to undo even on an empty stack, and it
    // blocks redo until it is resolved.
    return table_ && table_->Active() && (stack_.canUndo() || table_->Modified());
}

bool RecordHistory::canRedo() const { return table_ && table_->Active() && stack_.canRedo() && !table_->Modified(); }

void RecordHistory::undo() { step(true); }

void RecordHistory::redo() { step(false); }

void RecordHistory::step(bool undo)
{
    if (!table_ || !table_->Active()) return;
    failure_.clear();
    // The pending edit is resolved first; if that fails, no undo or redo runs.
    const bool done = runReporting([&] { table_->CheckBrowseMode(); }, [&](const QString &message) { failure_ = message; });
    if (done) {
        if (undo && stack_.canUndo()) {
            stack_.undo();
            // Listeners hear of the command only when applying it did not fail.
            if (failure_.isEmpty()) tellCommand(stack_.index(), true);
        } else if (!undo && stack_.canRedo()) {
            stack_.redo();
            if (failure_.isEmpty()) tellCommand(stack_.index() - 1, false);
        }
    }
    if (failure_.isEmpty()) return;
    const QString message = failure_;
    // After a failure the remaining steps may not match the table, so the whole history is dropped
    // before the message is raised.
    stack_.clear();
    emit errorRaised(message);
}

} // namespace zem
