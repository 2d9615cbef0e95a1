#include "savefile.h"

#include "zemerror.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace zem {

namespace {

[[noreturn]] void fail(const QString &fileName, const QString &reason)
{
    throw ZemError(QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason));
}

QString systemReason(const QSaveFile &file, int savedErrno)
{
    if (file.error() != QFileDevice::NoError && !file.errorString().isEmpty()) return file.errorString();
    if (savedErrno != 0) return QString::fromLocal8Bit(std::strerror(savedErrno));
    return QStringLiteral("the data could not be written completely (is the disk full?)");
}

} // namespace

void writeWholeFile(const QString &fileName, std::string_view bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(fileName, file.errorString());
    constexpr std::size_t kChunk = std::size_t{1} << 22;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min(kChunk, bytes.size() - done);
        errno = 0;
        const qint64 written = file.write(bytes.data() + done, static_cast<qint64>(n));
        if (written != static_cast<qint64>(n)) {
            const int savedErrno = errno;
            const QString reason = systemReason(file, savedErrno);
            file.cancelWriting();
            fail(fileName, reason);
        }
        done += n;
    }
    errno = 0;
    if (!file.commit()) fail(fileName, systemReason(file, errno));
}

} // namespace zem
