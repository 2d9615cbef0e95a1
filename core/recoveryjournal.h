#pragma once

#include "fieldtype.h"
#include "fileidentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QFile;

namespace zem {

// The recovery journal: a file of entries appended while a document has unsaved changes.
// After an 8-byte mark, each entry is its length (4 bytes), a hash of its bytes (8 bytes)
// and the bytes: a kind byte, then the payload. A run that ends in the middle of an entry
// leaves a torn tail, which reading finds and leaves out; every entry before it stays.
enum class JournalEntry : std::uint8_t {
    Header = 1,  // what the changes apply to; always first
    Fields = 2,  // a snapshot's columns
    Records = 3, // a snapshot's records: packed inserts
    Changes = 4, // one change set the history received, packed
};

// What a journal's changes are made on.
struct JournalHeader
{
    QString fileName;      // the document's file; empty for a table without one
    FileIdentity identity; // the file as it was read or saved when the journal began
    bool fromFile = true;  // the changes apply to that file; otherwise to the snapshot that follows
    int encoding = 0;      // TextEncoding the file was read with
    QDateTime started;
    std::vector<FieldType> kinds; // the fields' kinds by creation order, which the changes name

    QByteArray encode() const;
    // Throws ZemError when the bytes are not a header.
    static JournalHeader decode(std::string_view bytes);
};

struct JournalRecord
{
    JournalEntry kind;
    std::string payload;
};

struct JournalContents
{
    JournalHeader header;
    std::vector<JournalRecord> entries; // after the header, in the order written
    bool tornTail = false;              // bytes at the end that are no whole entry were left out
    int changeCount() const;
};

// The mark every journal begins with.
extern const std::string_view kJournalMark;

// One entry as it is stored.
QByteArray frameJournalEntry(JournalEntry kind, std::string_view payload);
// Reads a journal's bytes; throws ZemError when they do not begin with the mark and a
// whole header.
JournalContents parseJournal(std::string_view bytes);
// Reads the file; throws ZemError naming it when it cannot be read or is no journal.
JournalContents readJournal(const QString &path);

// Appends entries to a new journal file. Appending only buffers, in the caller's thread;
// flush() hands the buffer to a thread of the writer's own, which writes it and puts it
// on the disk, so neither typing nor a paste waits for the disk.
class JournalWriter
{
public:
    // Creates (or empties) the file and writes the mark; throws ZemError naming the file.
    explicit JournalWriter(const QString &path);
    // Writes what was handed over, then closes the file.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    const QString &path() const { return path_; }
    void append(JournalEntry kind, std::string_view payload);
    void append(const QByteArray &framed) { pending_ += framed; }
    bool hasPending() const { return !pending_.isEmpty(); }
    void flush();
    // Blocks until everything handed over is written.
    void waitWritten();
    // The first failure of a write, empty while there was none.
    QString failure() const;

private:
    void run();

    QString path_;
    std::unique_ptr<QFile> file_;
    QByteArray pending_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<QByteArray> queue_;
    bool writing_ = false;
    bool stop_ = false;
    QString failure_;
    std::thread thread_;
};

} // namespace zem
