#pragma once

#include "recoveryjournal.h"
#include "tablefilereader.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QLockFile;

namespace zem {

class MemTable;
class RecordChangeSet;

// The recovery journal of one document: its base (the file as read or saved, or a
// snapshot of the table) and the change sets since, kept under the user's state folder
// only while there are unsaved changes. Changes are buffered and written by the journal's
// own thread within a second; a lock file tells other editors the journal is in use.
class DocumentJournal : public QObject
{
    Q_OBJECT

public:
    using Progress = std::function<void(qint64 done, qint64 total)>;
    static constexpr int kFlushDelayMs = 1000;

    explicit DocumentJournal(QObject *parent = nullptr);
    // A clean exit leaves no journal.
    ~DocumentJournal() override;

    // The records are now the file's as it was read or written: the journal begins with the
    // next change.
    void startFromFile(const QString &fileName, const FileIdentity &identity, TextEncoding encoding, const MemTable &table);
    // The records are the table as it is now, which no file holds: a snapshot begins the
    // journal, written at once when the table has records, else with the first change.
    void startFromTable(const QString &fileName, const FileIdentity &identity, TextEncoding encoding, const MemTable &table,
                        const Progress &progress = {});
    // atBase: the records are back where the journal began (the history's clean state).
    void record(const RecordChangeSet &changes, bool atBase = false);
    // The records are back where the journal began (an undo to the saved state): a journal
    // on the file is removed, one on a snapshot stays.
    void backAtBase();
    // Removes the journal; nothing is journaled until the next start.
    void discard();

    // The journal file being written, empty when there is none.
    QString path() const;
    // Hands what is buffered to the writing thread now, and waits until it is written.
    void writeNow();

signals:
    // The journal could not be made or written: unsaved changes are not safe from a crash.
    void failed(const QString &message);

private:
    void begin(const QString &fileName, const FileIdentity &identity, TextEncoding encoding, const MemTable &table, bool fromFile);
    void openFile();
    void closeFile();
    void flush();
    void fail(const QString &message);

    bool active_ = false;
    JournalHeader header_;
    QByteArray base_; // the header and any snapshot, framed, until the file is made
    std::unique_ptr<JournalWriter> writer_;
    std::unique_ptr<QLockFile> lock_;
    QTimer timer_;
    bool failed_ = false;
};

} // namespace zem
