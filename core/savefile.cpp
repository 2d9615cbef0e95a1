/*
 * Writes a file through a checked wrapper. The constructor picks a QSaveFile, which writes a
 * temporary file and renames it over the target on commit. If the target is an existing pipe or
 * device and the process-wide switch allows it, it picks a plain QFile instead. write() sends
 * bytes in checked chunks and asks the kernel to start writing large stretches early. commit()
 * finishes whichever device was chosen, and the destructor discards an uncommitted temporary file.
 */
#include "savefile.h"

#include "platform.h"
#include "zemerror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#endif

namespace zem {

namespace {

bool streamTargetsAllowed = false;

bool isStreamTarget(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A path that exists but is neither a regular file nor a directory counts as a stream; a
    // missing path does not, so it gets a save file.
    return info.exists() && !info.isFile() && !info.isDir();
}

QString systemReason(const QFileDevice &file, int savedErrno)
{
    // Qt's own error text comes first and errno second; with neither, a short write with nothing
    // reported is taken to mean the data did not fit.
    if (file.error() != QFileDevice::NoError && !file.errorString().isEmpty()) return file.errorString();
    if (savedErrno != 0) return QString::fromLocal8Bit(std::strerror(savedErrno));
    return QStringLiteral("the data could not be written completely (is the disk full?)");
}

} // namespace

void setStreamTargetsAllowed(bool allowed) { streamTargetsAllowed = allowed; }

CheckedSaveFile::CheckedSaveFile(const QString &fileName) : fileName_(fileName), file_(fileName), device_(&file_)
{
    if (isStreamTarget(fileName)) {
        // fail throws, so a refused stream never reaches the open below.
        if (!streamTargetsAllowed) fail(QStringLiteral("it is a pipe or a device, not a file"));
        stream_.setFileName(fileName);
        device_ = &stream_;
    }
    // Unbuffered, so each write's returned count is checked against the device rather than a Qt
    // buffer.
    if (!device_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(device_->errorString());
}

CheckedSaveFile::~CheckedSaveFile()
{
    if (!committed_ && file_.isOpen()) file_.cancelWriting();
}

void CheckedSaveFile::fail(const QString &reason)
{
    // Cancelling the save file before throwing leaves an existing target untouched; a stream is
    // only closed.
    if (file_.isOpen()) file_.cancelWriting();
    stream_.close();
    throw ZemError(QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(fileName_), reason));
}

void CheckedSaveFile::write(std::string_view bytes)
{
    // Chunks of 4 MiB: a 10 MiB view goes out as 4, 4 and 2 MiB, each count checked.
    constexpr std::size_t kChunk = std::size_t{1} << 22;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min(kChunk, bytes.size() - done);
        // Cleared so that systemReason sees only what this write set.
        errno = 0;
        if (device_->write(bytes.data() + done, static_cast<qint64>(n)) != static_cast<qint64>(n))
            fail(systemReason(*device_, errno));
        done += n;
        written_ += n;
    }
    startWriteBack();
}

void CheckedSaveFile::startWriteBack()
{
    // The commit waits until every byte is on the disk; the disk starts on what is written
    // while the rest is still being made, so a large file's wait shrinks to its tail.
    constexpr std::uint64_t kWriteBackStep = std::uint64_t{1} << 26;
    // Runs only once 64 MiB more have been written since the last request, and never for a stream.
    if (written_ - writtenBack_ < kWriteBackStep || device_ != &file_) return;
#if defined(__linux__)
    const int fd = file_.handle();
    if (fd >= 0) {
        sync_file_range(fd, static_cast<off64_t>(writtenBack_), static_cast<off64_t>(written_ - writtenBack_), SYNC_FILE_RANGE_WRITE);
        // A file too large to stay cached lets go of the pages the step before started
        // writing, on the disk by now (waited for, as only those can go).
        if (!dropsPages_) dropsPages_ = tooLargeToCache(written_);
        // Drops only up to writtenBack_, the range the previous step requested: with 128 MiB
        // written, writtenBack_ at 64 MiB and droppedTo_ at 0, the first 64 MiB are waited for and
        // dropped.
        if (dropsPages_ && writtenBack_ > droppedTo_) {
            const std::uint64_t n = writtenBack_ - droppedTo_;
            sync_file_range(fd, static_cast<off64_t>(droppedTo_), static_cast<off64_t>(n),
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            dropCachedPages(file_, droppedTo_, n);
            droppedTo_ = writtenBack_;
        }
    }
#endif
    // Advances on every platform, so the 64 MiB step is always counted from the last request.
    writtenBack_ = written_;
}

void CheckedSaveFile::commit()
{
    errno = 0;
    if (device_ == &stream_) {
        stream_.close();
        // For a stream, closing is the commit; any error left on the device after closing fails
        // the save.
        if (stream_.error() != QFileDevice::NoError) fail(systemReason(stream_, errno));
        committed_ = true;
        return;
    }
    if (!file_.commit()) {
        const QString reason = systemReason(file_, errno);
        throw ZemError(QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(fileName_), reason));
    }
    // Only a successful commit or close sets this, so the destructor cancels in every other case.
    committed_ = true;
}

} // namespace zem
