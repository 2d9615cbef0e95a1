/*
 * Stores the recovery journal: the header goes through QDataStream, and each entry is framed with
 * a little-endian length and a 64-bit hash over its kind byte and payload. parseJournal keeps the
 * whole verified entries and flags whatever follows as a torn tail. JournalWriter gathers framed
 * entries in pending_ on the caller's thread, and flush() moves them to queue_ under mutex_.
 * run(), on the writer's thread, joins the queued buffers, writes and syncs them, and signals
 * idle_ for waitWritten(). The first write failure is kept, and no later bytes are written.
 */
#include "recoveryjournal.h"

#include "hash64.h"
#include "platform.h"
#include "zemerror.h"

#include <QDataStream>
#include <QIODevice>
#include <QFile>
#include <QtEndian>

#include <cstring>

namespace zem {

const std::string_view kJournalMark{"ZEMJRNL\x01", 8};

namespace {

// The length counts the kind byte and the payload; the hash follows it.
constexpr std::size_t kFrameHead = 4 + 8; // length, hash
// A header with any other version is refused as damaged.
constexpr quint32 kHeaderVersion = 1;

ZemError damaged() { return ZemError(QStringLiteral("The recovery journal is damaged")); }

} // namespace

QByteArray JournalHeader::encode() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version makes encode and decode agree.
    out.setVersion(QDataStream::Qt_6_0);
    out << kHeaderVersion << fileName << identity.exists << identity.size << identity.modifiedMs
        << quint64{identity.hash} << fromFile << qint32{encoding} << started << quint32(kinds.size());
    for (const FieldType kind : kinds) out << quint8(kind);
    return bytes;
}

JournalHeader JournalHeader::decode(std::string_view bytes)
{
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QDataStream in(raw);
    in.setVersion(QDataStream::Qt_6_0);
    JournalHeader h;
    quint32 version = 0;
    quint64 hash = 0;
    qint32 encoding = 0;
    quint32 kindCount = 0;
    in >> version;
    if (version != kHeaderVersion) throw damaged();
    in >> h.fileName >> h.identity.exists >> h.identity.size >> h.identity.modifiedMs >> hash >> h.fromFile >> encoding >> h.started >> kindCount;
    // Each kind takes one byte, so more kinds than bytes can only come from damage; this also
    // keeps a damaged count from driving a huge loop.
    if (in.status() != QDataStream::Ok || kindCount > bytes.size()) throw damaged();
    h.identity.hash = hash;
    h.encoding = encoding;
    for (quint32 i = 0; i < kindCount; ++i) {
        quint8 kind = 0;
        in >> kind;
        // Byte values above ftInteger are taken as damage.
        if (kind > static_cast<quint8>(FieldType::ftInteger)) throw damaged();
        h.kinds.push_back(static_cast<FieldType>(kind));
    }
    if (in.status() != QDataStream::Ok) throw damaged();
    return h;
}

int JournalContents::changeCount() const
{
    int n = 0;
    // Only change sets count, not the Fields or Records snapshot entries.
    for (const JournalRecord &e : entries) n += e.kind == JournalEntry::Changes ? 1 : 0;
    return n;
}

QByteArray frameJournalEntry(JournalEntry kind, std::string_view payload)
{
    // Includes the kind byte, so an empty payload gives length 1 and a 13-byte frame.
    const std::size_t length = payload.size() + 1;
    if (length > 0xFFFFFFFFu) throw ZemError(QStringLiteral("A change is too large for the recovery journal"));
    QByteArray framed(static_cast<qsizetype>(kFrameHead + length), Qt::Uninitialized);
    char *at = framed.data();
    qToLittleEndian(static_cast<quint32>(length), at);
    at[kFrameHead] = static_cast<char>(kind);
    std::memcpy(at + kFrameHead + 1, payload.data(), payload.size());
    // The hash covers the kind byte and the payload, not the length field.
    qToLittleEndian(static_cast<quint64>(hash64(at + kFrameHead, length)), at + 4);
    return framed;
}

JournalContents parseJournal(std::string_view bytes)
{
    if (bytes.substr(0, kJournalMark.size()) != kJournalMark) throw ZemError(QStringLiteral("This is no recovery journal"));
    JournalContents contents;
    std::size_t at = kJournalMark.size();
    bool haveHeader = false;
    while (at < bytes.size()) {
        // Whatever does not make a whole entry whose hash agrees ends the journal: the run
        // that wrote it stopped there.
        if (bytes.size() - at < kFrameHead + 1) break;
        const quint32 length = qFromLittleEndian<quint32>(bytes.data() + at);
        const quint64 hash = qFromLittleEndian<quint64>(bytes.data() + at + 4);
        // A zero length cannot hold the kind byte, and a length past the remaining bytes is an
        // entry that was cut off.
        if (length == 0 || bytes.size() - at - kFrameHead < length) break;
        const std::string_view body = bytes.substr(at + kFrameHead, length);
        if (hash64(body.data(), body.size()) != hash) break;
        const auto kind = static_cast<JournalEntry>(body[0]);
        const std::string_view payload = body.substr(1);
        if (!haveHeader) {
            // The first whole entry must be the header; anything else is damage, not a torn tail.
            if (kind != JournalEntry::Header) throw damaged();
            contents.header = JournalHeader::decode(payload);
            haveHeader = true;
        } else if (kind == JournalEntry::Fields || kind == JournalEntry::Records || kind == JournalEntry::Changes) {
            contents.entries.push_back({kind, std::string(payload)});
        } else {
            // An unknown kind ends the journal just as a torn entry does.
            break;
        }
        at += kFrameHead + length;
    }
    if (!haveHeader) throw damaged();
    // Set whenever the loop stopped early: a cut entry, a wrong hash, a zero length or an unknown
    // kind.
    contents.tornTail = at < bytes.size();
    return contents;
}

JournalContents readJournal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ZemError(QStringLiteral("Cannot read the recovery journal %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    try {
        return parseJournal(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const ZemError &error) {
        // The message gains the path, so the caller learns which journal failed.
        throw ZemError(error.message() + QStringLiteral(": ") + path);
    }
}

JournalWriter::JournalWriter(const QString &path) : path_(path), file_(std::make_unique<QFile>(path))
{
    // Unbuffered, so each write goes straight to the file before the sync. The thread starts only
    // after the mark is written.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        file_->write(kJournalMark.data(), static_cast<qint64>(kJournalMark.size())) != static_cast<qint64>(kJournalMark.size()))
        throw ZemError(QStringLiteral("Cannot write the recovery journal %1: %2").arg(path, file_->errorString()));
    thread_ = std::thread([this] { run(); });
}

JournalWriter::~JournalWriter()
{
    // Hands over what is pending, then sets stop_ under the lock; run() returns only once the
    // queue is empty, so join waits for every handed-over byte.
    flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

// Only frames and buffers; nothing reaches the writer's thread until flush().
void JournalWriter::append(JournalEntry kind, std::string_view payload) { pending_ += frameJournalEntry(kind, payload); }

void JournalWriter::flush()
{
    if (pending_.isEmpty()) return;
    {
        std::lock_guard lock(mutex_);
        // The whole buffer becomes one queue element; pending_ is reset to an empty array after
        // the move.
        queue_.push_back(std::move(pending_));
    }
    pending_ = QByteArray();
    wake_.notify_one();
}

void JournalWriter::waitWritten()
{
    flush();
    std::unique_lock lock(mutex_);
    // Both conditions are needed: run() pops the queue before writing, so an empty queue alone can
    // mean a write is still under way.
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

QString JournalWriter::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void JournalWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // Woken with stop_ set and bytes still queued, the loop keeps writing before it returns.
        if (queue_.empty()) return; // stopping, and everything is written
        // Everything waiting goes in one write and one trip to the disk.
        QByteArray bytes = std::move(queue_.front());
        queue_.pop_front();
        while (!queue_.empty()) {
            bytes += queue_.front();
            queue_.pop_front();
        }
        // After a failed write the file may end inside an entry: nothing more is added, so
        // what reads it back keeps every entry before.
        const bool failedBefore = !failure_.isEmpty();
        // Set while the lock is released for the write, so flush() is not blocked and
        // waitWritten() does not return mid-write.
        writing_ = true;
        lock.unlock();
        QString failure;
        // After a failure, later batches are still popped but not written, so waiters still wake.
        if (!failedBefore && (file_->write(bytes) != bytes.size() || !syncToDisk(*file_)))
            failure = QStringLiteral("Cannot write the recovery journal %1: %2").arg(path_, file_->errorString());
        lock.lock();
        writing_ = false;
        // Only the first failure is kept.
        if (!failure.isEmpty() && failure_.isEmpty()) failure_ = failure;
        idle_.notify_all();
    }
}

} // namespace zem
