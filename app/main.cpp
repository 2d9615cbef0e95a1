#include "mainform.h"
#include "platform.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEM Editor"));
    zem::ignoreFileSizeSignal();
    auto windows = zem::CreateApplicationWindows();
    windows.MainForm->show();
    return QApplication::exec();
}
