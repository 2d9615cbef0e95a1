// Writes the program's icon as PNG files for the desktop's icon theme, one folder per size:
//   zem-icon-export DIR   ->   DIR/16/zem-editor.png ... DIR/256/zem-editor.png
#include "programicon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zem-icon-export DIR\n");
        return 64;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QIcon icon = zem::programIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = out.filePath(QString::number(size));
        if (!QDir().mkpath(folder) || !icon.pixmap(size, size).save(QDir(folder).filePath(QStringLiteral("zem-editor.png")))) {
            std::fprintf(stderr, "zem-icon-export: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
