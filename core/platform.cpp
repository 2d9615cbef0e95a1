/*
 * Holds the calls whose behaviour differs by system: ignoring the file-size signal, estimating the
 * memory the process can still take, asking the desktop for a PDF viewer, forcing written data to
 * disk, and hinting the page cache. availableMemoryBytes reads /proc on Linux and the environment
 * on every system. tooLargeToCache builds on that estimate and calls a file too large when it
 * exceeds a quarter of it.
 */
#include "platform.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <limits>

#ifdef __linux__
#include <fcntl.h>
#include <sys/resource.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zem {

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    // With the signal ignored, a write past the limit returns an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

namespace {

#ifdef __linux__
// A value from /proc/meminfo, in bytes; none when missing.
std::uint64_t memInfoBytes(const QByteArray &key)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // An unreadable file, a missing key or an unparsable number all give 0, which
    // availableMemoryBytes treats as "not told".
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // Read line by line: the file reports no size.
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        // The colon stops a key from matching a longer key that starts with it. For "MemAvailable:
        // 8000000 kB", parts are 8000000 and kB, giving 8192000000 bytes.
        if (!line.startsWith(key + ':')) continue;
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        return parts.isEmpty() ? 0 : parts.front().toULongLong() * 1024;
    }
    return 0;
}

// The address space the process has mapped now.
std::uint64_t mappedBytes()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = file.readLine().simplified().split(' ');
    // The first field counts pages, so it is scaled by the system page size.
    return parts.isEmpty() ? 0 : parts.front().toULongLong() * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
#endif

} // namespace

std::uint64_t availableMemoryBytes()
{
    // This value is kept when neither /proc nor ZEM_MEMORY_LIMIT_MB gives a figure.
    std::uint64_t available = std::numeric_limits<std::uint64_t>::max() / 4;
#ifdef __linux__
    if (const std::uint64_t free = memInfoBytes("MemAvailable")) available = free;
    rlimit limit{};
    // The address-space limit leaves only what is not yet mapped. With a limit of 8 GiB and 3 GiB
    // mapped, the cap is 5 GiB; once the mapping reaches the limit, the cap is 0.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t mapped = mappedBytes();
        available = std::min<std::uint64_t>(available, limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0);
    }
#endif
    bool ok = false;
    const qulonglong share = qEnvironmentVariable("ZEM_MEMORY_LIMIT_MB").toULongLong(&ok);
    // An unset or non-numeric variable leaves ok false and adds no cap. "512" caps at 536870912
    // bytes, and "0" makes every non-empty file too large to cache.
    if (ok) available = std::min<std::uint64_t>(available, share * 1024 * 1024);
    return available;
}

bool knownToLackPdfViewer()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    // A missing xdg-mime, a run longer than 5 seconds or a crash all count as "cannot tell".
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit) return false; // cannot tell
    return query.readAllStandardOutput().trimmed().isEmpty();
#else
    return false;
#endif
}

} // namespace zem

namespace zem {

bool syncToDisk(QFile &file)
{
    // Flushing first hands QFile's own buffered bytes to the system, so that fsync covers them.
    if (!file.flush()) return false;
#if defined(Q_OS_UNIX)
    return ::fsync(file.handle()) == 0;
#else
    return true; // the system's own write-back; a crash of the program alone loses nothing flushed
#endif
}

// With 16 GiB available, files over 4 GiB count as too large.
bool tooLargeToCache(std::uint64_t fileSize) { return fileSize > availableMemoryBytes() / 4; }

void dropCachedPages(QFileDevice &file, std::uint64_t offset, std::uint64_t n)
{
#ifdef __linux__
    ::posix_fadvise(file.handle(), static_cast<off_t>(offset), static_cast<off_t>(n), POSIX_FADV_DONTNEED);
#else
    Q_UNUSED(file);
    Q_UNUSED(offset);
    Q_UNUSED(n);
#endif
}

} // namespace zem
