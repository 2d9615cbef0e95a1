#include "commandline.h"
#include "mainform.h"
#include "platform.h"
#include "programicon.h"
#include "startup.h"
#include "version.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The command line is answered before the window system is asked for (--help on a
    // machine without a display).
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const zem::CommandLine line = zem::readCommandLine(arguments, out, err);
    out.flush();
    err.flush();
    if (line.exitCode) return *line.exitCode;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zem::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(zem::kVersion));
    QApplication::setWindowIcon(zem::programIcon());
    zem::ignoreFileSizeSignal();
    auto windows = zem::CreateApplicationWindows();
    windows.MainForm->show();
    // A file named on the command line is offered its own left changes when it is opened.
    if (!line.file.isEmpty()) zem::OpenAtStart(windows, line.file);
    else zem::OfferRecoveryAtStart(windows);
    return QApplication::exec();
}
