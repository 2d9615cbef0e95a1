/*
 * Tells versions of a file apart: statFile reads size and modification time, identifyFile adds an
 * XXH3 hash streamed over the bytes in 1 MiB blocks, and fileStillIs compares a known identity
 * with the disk, hashing only when the cheap fields already match.
 */
#include "fileidentity.h"

#include "hash64.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace zem {

FileIdentity statFile(const QString &path)
{
    const QFileInfo info(path);
    FileIdentity id;
    // A missing path or a directory gets the default identity: exists false, size -1.
    if (!info.exists() || !info.isFile()) return id;
    id.exists = true;
    id.size = info.size();
    id.modifiedMs = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    return id;
}

FileIdentity identifyFile(const QString &path)
{
    FileIdentity id = statFile(path);
    if (!id.exists) return id;
    QFile file(path);
    // An open or read failure returns an empty identity, which equals that of a missing file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    Hash64Stream hash;
    std::vector<char> block(std::size_t{1} << 20);
    for (;;) {
        const qint64 got = file.read(block.data(), static_cast<qint64>(block.size()));
        if (got < 0) return {};
        if (got == 0) break;
        hash.add(block.data(), static_cast<std::size_t>(got));
    }
    id.hash = hash.value();
    // A file that changed while it was read is taken as it is now: the next look tells.
    const FileIdentity after = statFile(path);
    id.size = after.size;
    id.modifiedMs = after.modifiedMs;
    return id;
}

bool fileStillIs(const QString &path, const FileIdentity &known)
{
    const FileIdentity now = statFile(path);
    if (now.exists != known.exists) return false;
    // Both absent counts as the same version.
    if (!now.exists) return true;
    if (now.size != known.size || now.modifiedMs != known.modifiedMs) return false;
    return identifyFile(path).hash == known.hash;
}

} // namespace zem
