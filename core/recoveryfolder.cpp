/*
 * Finds the folder for recovery journals, names new journals in it, removes them, and lists those
 * a finished run left behind. Each journal's lock file sits beside it, at its path plus ".lock".
 * findLeftJournals tries that lock to skip journals in use, reads the rest, and sorts them by
 * modification time.
 */
#include "recoveryfolder.h"

#include "zemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include <algorithm>

namespace zem {

namespace {

const QString kSuffix = QStringLiteral(".zemjournal");

} // namespace

QString recoveryFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset, empty or relative XDG_STATE_HOME falls back to the home folder's state folder.
    if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/zem-editor/recovery");
}

QString journalLockPath(const QString &journalPath) { return journalPath + QStringLiteral(".lock"); }

QString newJournalPath()
{
    const QString folder = recoveryFolder();
    if (!QDir().mkpath(folder)) throw ZemError(QStringLiteral("Cannot make the folder %1 for the recovery journal").arg(folder));
    // A random UUID gives each journal its own name.
    return folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix;
}

void removeJournal(const QString &journalPath)
{
    QFile::remove(journalPath);
    QFile::remove(journalLockPath(journalPath));
}

namespace {

// A journal's header without reading its changes: opening a file looks at every journal.
JournalHeader readHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ZemError(file.errorString());
    // parseJournal stops at the first entry cut off, so a header longer than this leaves no header
    // and throws.
    const QByteArray start = file.read(qint64{1} << 16);
    try {
        return parseJournal(std::string_view(start.constData(), static_cast<std::size_t>(start.size()))).header;
    } catch (const ZemError &) {
        return readJournal(path).header; // a header longer than the start read
    }
}

} // namespace

std::vector<LeftJournal> findLeftJournals(const QString &onlyFile, const QString &folder)
{
    const QString wanted = onlyFile.isEmpty() ? QString() : QFileInfo(onlyFile).absoluteFilePath();
    std::vector<LeftJournal> left;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files);
    for (const QFileInfo &info : files) {
        // A lock whose process is gone is stale and taken over; a running editor's is not.
        QLockFile lock(journalLockPath(info.filePath()));
        lock.setStaleLockTime(0);
        // A timeout of 0 does not wait: a lock held elsewhere skips the journal.
        if (!lock.tryLock(0)) continue;
        try {
            if (!wanted.isEmpty()) {
                const QString file = readHeader(info.filePath()).fileName;
                // With a file named, only journals whose header names that absolute path are kept;
                // journals of tables without a file are skipped.
                if (file.isEmpty() || QFileInfo(file).absoluteFilePath() != wanted) continue;
            }
            const JournalContents contents = readJournal(info.filePath());
            left.push_back({info.filePath(), contents.header, contents.changeCount(), contents.tornTail,
                            info.fileTime(QFileDevice::FileModificationTime)});
        } catch (const ZemError &) {
        }
        // Released after reading, so the journal stays free to be opened later.
        lock.unlock();
    }
    std::sort(left.begin(), left.end(), [](const LeftJournal &a, const LeftJournal &b) { return a.written < b.written; });
    return left;
}

} // namespace zem
