#pragma once

#include <QString>

#include <cstdint>

namespace zem {

// What tells one version of a file from another: its size, its modification time and a
// hash of its bytes. A file that is not there has no identity (exists false).
struct FileIdentity
{
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedMs = 0; // since the epoch, UTC
    std::uint64_t hash = 0;

    bool operator==(const FileIdentity &) const = default;
};

// Size and time only: cheap enough for every notice of a watcher.
FileIdentity statFile(const QString &path);
// Size, time and the hash of every byte; a file that cannot be read has no identity.
FileIdentity identifyFile(const QString &path);
// Whether the file on disk is still the version known: size and time first, then, only
// when those agree, its bytes.
bool fileStillIs(const QString &path, const FileIdentity &known);

} // namespace zem
