#pragma once

#include <QString>

#include <string_view>

namespace zem {

// Replaces the file with exactly these bytes, or leaves an existing file as it was and
// throws ZemError naming the file and the system's reason. Every write is checked, since
// QSaveFile records no error for a short write (disk full, file size limit).
void writeWholeFile(const QString &fileName, std::string_view bytes);

} // namespace zem
