#pragma once

#include "recordchange.h"

#include <QObject>
#include <QPointer>
#include <QUndoStack>

namespace zem {

class MemTable;

// The undo history of the shown table's records: each change the table tells becomes one
// step on a QUndoStack. Attaching another table starts a new history.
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

signals:
    // A step could not be taken back or made again (the records no longer fit it); the
    // history is cleared.
    void errorRaised(const QString &message);

private:
    class Step;
    void step(bool undo);

    QUndoStack stack_;
    QPointer<MemTable> table_;
    QString failure_;
};

} // namespace zem
