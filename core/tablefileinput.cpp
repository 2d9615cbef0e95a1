#include "tablefileinput.h"

#include "textpool.h"
#include "zemerror.h"

#include <QDir>
#include <QFile>


namespace zem {

void openInputFile(QFile &file, const QString &shownName)
{
    if (!file.open(QIODevice::ReadOnly))
        throw ZemError(QStringLiteral("Cannot open the file \"%1\": %2").arg(shownName, file.errorString()));
}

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

} // namespace zem
