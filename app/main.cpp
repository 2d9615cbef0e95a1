#include "mainform.h"
#include "platform.h"
#include "programicon.h"
#include "startup.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zem::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(zem::kVersion));
    QApplication::setWindowIcon(zem::programIcon());
    zem::ignoreFileSizeSignal();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits single-table data files (.zem)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A table file to open."), QStringLiteral("[FILE]"));
    parser.process(app); // --help and --version print and end here
    auto windows = zem::CreateApplicationWindows();
    windows.MainForm->show();
    if (!parser.positionalArguments().isEmpty()) zem::OpenAtStart(windows, parser.positionalArguments().constFirst());
    return QApplication::exec();
}
