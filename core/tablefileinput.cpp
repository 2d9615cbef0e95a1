#include "tablefileinput.h"

#include "codepage.h"
#include "prefault.h"
#include "textpool.h"
#include "utf8.h"
#include "zemerror.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <optional>
#include <thread>

namespace zem {

QByteArray readWholeDevice(QIODevice &device, const QString &shownName, qint64 limit)
{
    const auto tooLarge = [&] {
        return ZemError(QStringLiteral("The file \"%1\" is too large: a table file holds less than %2 bytes.").arg(shownName).arg(limit));
    };
    // A pipe or a device has no size to check first, so it is read in pieces and refused as
    // soon as it passes the limit, before it can take all memory.
    constexpr qint64 kPiece = qint64{1} << 24;
    QByteArray bytes;
    if (!device.isSequential()) {
        // A file of known size is read straight into one buffer; should it grow meanwhile,
        // the rest follows in pieces as from a pipe.
        const qint64 size = device.size() - device.pos();
        if (size >= limit) throw tooLarge();
        bytes.resize(size);
        qint64 got = 0;
        for (qint64 n = 0; got < size && (n = device.read(bytes.data() + got, size - got)) > 0;) got += n;
        bytes.truncate(got);
    }
    for (;;) {
        const QByteArray piece = device.read(std::min(kPiece, limit - bytes.size()));
        if (piece.isEmpty()) break;
        bytes += piece;
        if (bytes.size() >= limit) throw tooLarge();
    }
    return bytes;
}

namespace {

// Opens an input once: a pipe gives its bytes to the first reader only, so a second open
// would wait for a writer that is gone.
void openInput(QFile &file, const QString &shown)
{
    if (!file.open(QIODevice::ReadOnly))
        throw ZemError(QStringLiteral("Cannot open the file \"%1\": %2").arg(shown, file.errorString()));
}

QByteArray readOpened(QFile &file, const QString &shown)
{
    // Texts live in a pool of at most 4 GB.
    QByteArray bytes = readWholeDevice(file, shown, static_cast<qint64>(TextPool::kMaxBytes));
    if (file.error() != QFileDevice::NoError)
        throw ZemError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, file.errorString()));
    return bytes;
}

} // namespace

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    const QString shown = QDir::toNativeSeparators(fileName);
    openInput(file, shown);
    return readOpened(file, shown);
}

namespace {

// Where a piece of read bytes may be cut for checking: after its last ASCII byte, which
// always ends a character. 0 when the piece holds none.
std::size_t checkableEnd(const char *bytes, std::size_t from, std::size_t to)
{
    for (std::size_t i = to; i > from; --i)
        if (static_cast<unsigned char>(bytes[i - 1]) < 0x80) return i;
    return from;
}

// A regular file read piece by piece while the second core checks its UTF-8 right behind
// the read: the check costs no time of its own. Nothing (and invalidAt untouched) for a
// file that is not a plain file of fixed size: the caller reads the open file the usual
// way, from its start.
std::optional<QByteArray> readFileCheckingUtf8(QFile &file, std::optional<std::size_t> &invalidAt,
                                               const ReadProgress &progress)
{
    constexpr qint64 kPiece = qint64{1} << 22;
    if (std::thread::hardware_concurrency() < 2 || file.isSequential()) return std::nullopt;
    const qint64 size = file.size();
    if (size < 2 * kPiece || size >= static_cast<qint64>(TextPool::kMaxBytes)) return std::nullopt;
    QByteArray bytes;
    bytes.resize(size);
    preferHugePages(bytes.data(), static_cast<std::size_t>(size)); // the pool of the table's texts
    std::atomic<qint64> readSoFar{0};
    std::atomic<bool> finished{false};
    std::optional<std::size_t> bad;
    std::thread checker([&] {
        std::size_t checked = 0;
        for (;;) {
            const bool last = finished.load(std::memory_order_acquire);
            const auto available = static_cast<std::size_t>(readSoFar.load(std::memory_order_acquire));
            const std::size_t end = last ? available : checkableEnd(bytes.constData(), checked, available);
            if (end > checked) {
                if (const auto at = utf8::findInvalid({bytes.constData() + checked, end - checked})) {
                    bad = checked + *at;
                    return;
                }
                checked = end;
            } else if (last) {
                return;
            } else {
                std::this_thread::yield();
            }
        }
    });
    qint64 got = 0;
    try {
        while (got < size) {
            const qint64 n = file.read(bytes.data() + got, std::min(kPiece, size - got));
            if (n <= 0) break;
            got += n;
            readSoFar.store(got, std::memory_order_release);
            if (progress) progress(got, size);
        }
    } catch (...) {
        // The report ended the read: the checker stops before the bytes go.
        finished.store(true, std::memory_order_release);
        checker.join();
        throw;
    }
    finished.store(true, std::memory_order_release);
    checker.join();
    // A file that changed size meanwhile is read again the usual way.
    if (got != size || !file.atEnd() || file.error() != QFileDevice::NoError) {
        if (!file.seek(0)) throw ZemError(QStringLiteral("Cannot read the file \"%1\": %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        return std::nullopt;
    }
    invalidAt = bad;
    return bytes;
}

} // namespace

QByteArray readTableFileText(const QString &fileName, TextEncoding &encoding, const ReadProgress &progress)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    std::optional<std::size_t> invalidAt;
    QFile file(fileName);
    openInput(file, shown);
    std::optional<QByteArray> checked =
        encoding == TextEncoding::Utf8 ? readFileCheckingUtf8(file, invalidAt, progress) : std::nullopt;
    QByteArray bytes = checked ? std::move(*checked) : readOpened(file, shown);
    // A byte-order mark says UTF-8 whatever was chosen: read as ANSI, its text would be
    // garbled and a save would keep it so.
    if (bytes.startsWith("\xEF\xBB\xBF")) encoding = TextEncoding::Utf8;
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (encoding == TextEncoding::Ansi) bytes = ansiToUtf8(view);
    else if (const auto bad = checked ? invalidAt : utf8::findInvalid(view)) {
        if (utf8::endsInsideCharacter(view, *bad))
            throw NotUtf8Error(QStringLiteral("The file \"%1\" ends inside a character and may be incomplete (offset %2).")
                                   .arg(shown).arg(*bad),
                               true);
        throw NotUtf8Error(QStringLiteral("The file \"%1\" is not valid UTF-8 text (invalid byte at offset %2). It may "
                                          "have been saved in ANSI.")
                               .arg(shown).arg(*bad),
                           false);
    }
    if (bytes.size() >= static_cast<qint64>(TextPool::kMaxBytes)) throw ZemError(QStringLiteral("The file \"%1\" is too large (4 GB at most).").arg(shown));
    return bytes;
}

} // namespace zem
