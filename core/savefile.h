#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <string_view>

namespace zem {

// Whether a target that is not a regular file (a pipe, /dev/stdout) is written straight
// to; otherwise it is refused, since opening a pipe waits for a reader. Off by default: a
// window must not wait; the command-line tool turns it on.
void setStreamTargetsAllowed(bool allowed);

// A file replaced as a whole: written to a temporary file and renamed over the old one
// on commit, so a failure at any point leaves an existing file as it was. Every write is
// checked, since QSaveFile records no error for a short write (disk full, file size
// limit). Failures throw ZemError naming the file and the system's reason. A pipe or a
// device (when allowed) has nothing to replace and is written straight to.
class CheckedSaveFile
{
public:
    explicit CheckedSaveFile(const QString &fileName);
    ~CheckedSaveFile(); // cancels unless committed

    CheckedSaveFile(const CheckedSaveFile &) = delete;
    CheckedSaveFile &operator=(const CheckedSaveFile &) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    [[noreturn]] void fail(const QString &reason);
    void startWriteBack();

    QString fileName_;
    QSaveFile file_;
    QFile stream_;         // the target when it is a pipe or a device
    QFileDevice *device_;  // the one written to
    bool committed_ = false;
    std::uint64_t written_ = 0;
    std::uint64_t writtenBack_ = 0; // bytes the disk was told to start writing
    std::uint64_t droppedTo_ = 0;   // bytes whose cached pages were let go
    bool dropsPages_ = false;       // once the file is too large to stay cached
};

} // namespace zem
