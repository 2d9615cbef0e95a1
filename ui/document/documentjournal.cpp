/*
 * Keeps one document's crash-recovery journal. A start builds the framed header, and for a table
 * the field snapshot, in base_. The file and its lock are made on the first change, or at once for
 * a snapshot with records, and base_ is written first. Change sets are appended and flushed by a
 * single-shot timer within kFlushDelayMs. A failure is reported once until the next start, and
 * closing removes the journal before its lock.
 */
#include "documentjournal.h"

#include "memtable.h"
#include "recordchange.h"
#include "recoveryfolder.h"
#include "tablesnapshot.h"
#include "zemerror.h"

#include <QFile>
#include <QLockFile>

namespace zem {

DocumentJournal::DocumentJournal(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kFlushDelayMs);
    connect(&timer_, &QTimer::timeout, this, &DocumentJournal::flush);
}

// Discarding here removes the journal file, so a clean exit leaves none.
DocumentJournal::~DocumentJournal() { discard(); }

QString DocumentJournal::path() const { return writer_ ? writer_->path() : QString(); }

void DocumentJournal::discard()
{
    timer_.stop();
    active_ = false;
    base_.clear();
    closeFile();
}

void DocumentJournal::closeFile()
{
    if (!writer_) return;
    const QString path = writer_->path();
    writer_.reset();
    QFile::remove(path);
    lock_.reset(); // removes the lock file, after the journal
}

void DocumentJournal::begin(const QString &fileName, const FileIdentity &identity, TextEncoding encoding, const MemTable &table,
                            bool fromFile)
{
    // Removes any earlier journal before the new base is built.
    discard();
    // Cleared so that a new start may try to make a file again after an earlier failure.
    failed_ = false;
    header_ = {};
    header_.fileName = fileName;
    header_.identity = identity;
    header_.fromFile = fromFile;
    header_.encoding = static_cast<int>(encoding);
    header_.started = QDateTime::currentDateTimeUtc();
    header_.kinds = fieldKindsByOrdinal(table);
    base_ = frameJournalEntry(JournalEntry::Header, header_.encode().toStdString());
    active_ = true;
}

void DocumentJournal::startFromFile(const QString &fileName, const FileIdentity &identity, TextEncoding encoding, const MemTable &table)
{
    begin(fileName, identity, encoding, table, true);
}

void DocumentJournal::startFromTable(const QString &fileName, const FileIdentity &identity, TextEncoding encoding,
                                     const MemTable &table, const Progress &progress)
{
    begin(fileName, identity, encoding, table, false);
    base_ += frameJournalEntry(JournalEntry::Fields, encodeSnapshotFields(table));
    // With no records, the snapshot waits in base_ until the first change.
    if (table.TotalRecordCount() == 0) return;
    openFile();
    if (!writer_) return;
    // Each block goes to the writing thread as soon as it is packed.
    encodeSnapshotRecords(table, [&](std::string &&block) {
        writer_->append(JournalEntry::Records, block);
        writer_->flush();
    }, progress);
}

void DocumentJournal::openFile()
{
    if (writer_ || failed_) return;
    try {
        const QString path = newJournalPath();
        auto lock = std::make_unique<QLockFile>(journalLockPath(path));
        // A stale time of 0 keeps another editor's lock from being treated as stale, and
        // tryLock(0) does not wait.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) throw ZemError(QStringLiteral("Cannot lock the recovery journal %1").arg(path));
        writer_ = std::make_unique<JournalWriter>(path);
        // The lock is kept only once the writer exists, so a failed open holds no lock.
        lock_ = std::move(lock);
        writer_->append(base_);
        // Cleared once handed to the writer, so a later reopen does not write it twice.
        base_.clear();
        writer_->flush();
    } catch (const ZemError &error) {
        writer_.reset();
        fail(error.message());
    }
}

void DocumentJournal::record(const RecordChangeSet &changes, bool atBase)
{
    if (!active_ || changes.empty()) return;
    // With a file as the base, returning to the saved state needs no journal, so it is removed.
    if (atBase && header_.fromFile) {
        backAtBase();
        return;
    }
    openFile();
    if (!writer_) return;
    writer_->append(JournalEntry::Changes, changes.packed());
    // A running timer is not restarted, so a flush comes at most kFlushDelayMs after the first
    // unflushed change.
    if (!timer_.isActive()) timer_.start();
}

void DocumentJournal::backAtBase()
{
    if (!active_ || !header_.fromFile || !writer_) return;
    // The next change makes a new journal on the same base.
    timer_.stop();
    closeFile();
    // Only the header is rebuilt, because a file base has no snapshot.
    base_ = frameJournalEntry(JournalEntry::Header, header_.encode().toStdString());
}

void DocumentJournal::flush()
{
    if (!writer_) return;
    writer_->flush();
    // Failures reported by the writing thread surface here as failed.
    if (const QString failure = writer_->failure(); !failure.isEmpty()) fail(failure);
}

void DocumentJournal::writeNow()
{
    timer_.stop();
    if (!writer_) return;
    // Blocks until the writing thread has written everything handed to it.
    writer_->waitWritten();
    flush();
}

void DocumentJournal::fail(const QString &message)
{
    // Only the first failure is emitted until begin clears failed_.
    if (failed_) return;
    failed_ = true;
    emit failed(message);
}

} // namespace zem
