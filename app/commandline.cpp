/*
 * Parses the arguments with Qt's parser and decides whether the program stops here or goes on with
 * at most one file to open. Help, version and errors are written to the given streams.
 */
#include "commandline.h"

#include "version.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace zem {

CommandLine readCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Falls back to "zem-editor" for an empty list, and keeps only the file part, so
    // "/usr/bin/zem-editor" gives "zem-editor".
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("zem-editor"))).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits single-table data files (.zem)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A table file to open."), QStringLiteral("[FILE]"));
    CommandLine line;
    // Because this uses parse rather than process, a bad option returns here with exit code 1
    // instead of ending the program inside Qt.
    if (!parser.parse(arguments)) {
        err << program << ": " << parser.errorText() << "\n";
        line.exitCode = 1;
        return line;
    }
    if (parser.isSet(help)) {
        // The parser names the program from an application object, which does not exist yet.
        QStringList lines = parser.helpText().split(u'\n');
        lines[0] = QStringLiteral("Usage: %1 [options] [FILE]").arg(program);
        out << lines.join(u'\n');
        line.exitCode = 0;
        return line;
    }
    // Help is checked first, so when both options are given only the help is printed.
    if (parser.isSet(version)) {
        out << kProductName << " " << kVersion << "\n";
        line.exitCode = 0;
        return line;
    }
    const QStringList files = parser.positionalArguments();
    // For example, "a.zem b.zem c.zem" reports "b.zem, c.zem" and opens nothing.
    if (files.size() > 1) {
        err << program << ": one table file at a time; not opened: " << files.mid(1).join(QStringLiteral(", ")) << "\n";
        line.exitCode = 1;
        return line;
    }
    // With no file this gives an empty name and no exit code, so the editor starts empty.
    line.file = files.value(0);
    return line;
}

} // namespace zem
