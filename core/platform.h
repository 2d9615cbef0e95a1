#pragma once

#include <cstdint>

namespace zem {

// Where the system would end the process for writing past the file size limit, makes
// the write fail instead, so the program reports it and keeps the old file.
void ignoreFileSizeSignal();

// The memory the process can still take: the system's available memory, within the
// process's address-space limit, and within ZEM_MEMORY_LIMIT_MB when that is set (a
// batch machine's share, or a test's). Large when the system does not tell.
std::uint64_t availableMemoryBytes();

} // namespace zem

namespace zem {

// Whether the desktop is known to have no program for PDF documents. Where files are
// opened by a launcher that reports success before any viewer starts (xdg-open), the
// MIME database is asked first; elsewhere the opening itself tells, and this is false.
bool knownToLackPdfViewer();

} // namespace zem

class QFile;
class QFileDevice;

namespace zem {

// Asks the system to put what was written to the file on the disk, so it outlives a power
// cut; false when it could not.
bool syncToDisk(QFile &file);

// Whether a file this large is best read or written without keeping its pages in the
// system's cache: beside the table built from it or saved from it they would only crowd the
// memory, and taking fresh pages for both costs more than the reading or writing itself.
bool tooLargeToCache(std::uint64_t fileSize);
// Tells the system the file's bytes from offset on, n of them, are not wanted again soon;
// pages not yet on the disk stay.
void dropCachedPages(QFileDevice &file, std::uint64_t offset, std::uint64_t n);

} // namespace zem
