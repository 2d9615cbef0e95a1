#include "platform.h"

#include <QProcess>

#include <csignal>

namespace zem {

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace zem

namespace zem {

bool knownToLackPdfViewer()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit) return false; // cannot tell
    return query.readAllStandardOutput().trimmed().isEmpty();
#else
    return false;
#endif
}

} // namespace zem
