#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace zem {

// What the command line asks of the editor.
struct CommandLine
{
    // Set when the program ends here: after --help or --version (0), or a usage error (1).
    std::optional<int> exitCode;
    // The table file to open at start, empty for none.
    QString file;
};

// Reads the arguments (the program's name first) without any window system, so --help,
// --version and usage errors are answered where no display exists.
CommandLine readCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace zem
