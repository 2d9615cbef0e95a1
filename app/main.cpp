#include "mainform.h"
#include "platform.h"
#include "programicon.h"
#include "startup.h"
#include "version.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zem::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(zem::kVersion));
    QApplication::setWindowIcon(zem::programIcon());
    zem::ignoreFileSizeSignal();
    auto windows = zem::CreateApplicationWindows();
    windows.MainForm->show();
    return QApplication::exec();
}
