#pragma once

namespace zem {

// Where the system would end the process for writing past the file size limit, makes
// the write fail instead, so the program reports it and keeps the old file.
void ignoreFileSizeSignal();

} // namespace zem

namespace zem {

// Whether the desktop is known to have no program for PDF documents. Where files are
// opened by a launcher that reports success before any viewer starts (xdg-open), the
// MIME database is asked first; elsewhere the opening itself tells, and this is false.
bool knownToLackPdfViewer();

} // namespace zem
