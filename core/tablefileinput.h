#pragma once

#include "fieldtype.h"
#include "zemerror.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;
class QIODevice;

// Taking a file's bytes into memory, once: for table files (with the UTF-8 check) and CSV.
namespace zem {

using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// Opens a file to read; throws ZemError naming it (shownName) and the system's reason.
void openInputFile(QFile &file, const QString &shownName);

// All of a device's bytes; throws ZemError naming the file once they reach limit bytes,
// also for a pipe or a device without end.
QByteArray readWholeDevice(QIODevice &device, const QString &shownName, qint64 limit);

// A table file read as UTF-8 that is not: cut off inside a character at its end, or in
// another encoding (most likely ANSI, which the user may choose instead).
class NotUtf8Error : public ZemError
{
public:
    NotUtf8Error(QString message, bool endsInsideCharacter) : ZemError(std::move(message)), cutOff_(endsInsideCharacter) {}
    bool endsInsideCharacter() const { return cutOff_; }

private:
    bool cutOff_;
};

} // namespace zem
