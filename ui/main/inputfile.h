#pragma once

#include <QString>

namespace zem {

// Throws ZemError naming the file when it is a pipe, a socket or a device: opening one
// can wait for a writer without end, and the window would stop answering.
void refuseNonFileInput(const QString &fileName);

// Whether a file given by name (command line, drop) is CSV to import rather than a table
// file to open: it ends in .csv, .tsv or .txt.
bool isCsvFileName(const QString &fileName);

} // namespace zem
