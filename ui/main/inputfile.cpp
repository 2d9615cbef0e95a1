/*
 * Two checks on a file name before it is read. One throws for anything that exists but is not a
 * regular file, naming the path in the platform's separators. The other tells CSV input from table
 * files by suffix, ignoring case.
 */
#include "inputfile.h"

#include "zemerror.h"

#include <QDir>
#include <QFileInfo>

namespace zem {

void refuseNonFileInput(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A missing file is left to the read, which names the system's reason.
    if (!info.exists() || info.isFile()) return;
    const QString shown = QDir::toNativeSeparators(fileName);
    if (info.isDir()) throw ZemError(QStringLiteral("Cannot open the file \"%1\": it is a folder.").arg(shown));
    throw ZemError(QStringLiteral("Cannot open the file \"%1\": it is a pipe or a device, not a file. Save its content to a file "
                                  "and open that.").arg(shown));
}

bool isCsvFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // QFileInfo::suffix is only the part after the last dot: "data.CSV" matches, "data.csv.zem"
    // does not.
    for (const char *csv : {"csv", "tsv", "txt"})
        if (suffix.compare(QLatin1String(csv), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace zem
