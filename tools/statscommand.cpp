/*
 * Runs the stats subcommand. It parses its own arguments, loads one table file into a MemTable and
 * prints one plain-text report per chosen column, built from computeColumnStatistics and
 * statisticsLines. runStats is the entry point: report formats one column's figures, oneLine keeps
 * each value on a single line, and write sends UTF-8 bytes by length. Exit codes are 1 for a
 * rejected file or an unknown column, 2 for a ZemError or exhausted memory, and 64 for wrong
 * usage.
 */
#include "statscommand.h"

#include "columnstatistics.h"
#include "memtable.h"
#include "numbertext.h"
#include "tablefilereader.h"
#include "zemerror.h"

#include <cstdio>
#include <new>

namespace zem::tool {

namespace {

// These values equal the codes in zemtool.cpp, whose help text documents them. Each file defines
// its own copy in an anonymous namespace, so the two sets have to be kept equal by hand.
constexpr int kOk = 0;
constexpr int kRejected = 1;
constexpr int kFileError = 2;
constexpr int kUsage = 64;

// Writes by byte count rather than as a C string, so a NUL inside a cell's text does not cut the
// output short.
void write(std::FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

int usage(const QString &problem)
{
    // Prints only the stats synopsis, not zemtool's full help text.
    write(stderr, QStringLiteral("zemtool: %1\nUsage: zemtool stats FILE [--column NAME ...] [--encoding utf8|ansi]\n").arg(problem));
    return kUsage;
}

// One value on one line: the characters that would break the line or the columns escaped.
QString oneLine(QString text)
{
    // The backslash is escaped first. Done later, it would double the backslashes the other
    // replacements add: a tab would come out as \\t instead of \t.
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
}

QString report(const ColumnStatistics &stats)
{
    QString out;
    // Each label is lower-cased before the colon, giving the "label: value" lines the help text
    // describes.
    for (const StatisticsLine &line : statisticsLines(stats)) out += line.label.toLower() + QStringLiteral(": ") + oneLine(line.value) + u'\n';
    if (!stats.histogram.empty()) {
        QStringList counts;
        for (long long n : stats.histogram) counts << QString::number(n);
        out += QStringLiteral("histogram: %1 to %2: %3\n").arg(formatNumberText(stats.low), formatNumberText(stats.high), counts.join(u' '));
    }
    out += QStringLiteral("most frequent:\n");
    // Shares are per cent of stats.values(). The floor of 1 keeps a column without values from
    // dividing by zero. For example, a count of 3 out of 12 values gives 25.0 %.
    const double values = static_cast<double>(std::max(1LL, stats.values()));
    for (const ValueCount &v : stats.top)
        out += QStringLiteral("%1\t%2 %\t%3\n").arg(v.count).arg(static_cast<double>(v.count) * 100 / values, 0, 'f', 1).arg(oneLine(v.text));
    return out;
}

} // namespace

int runStats(const QStringList &args)
{
    QStringList files, columns;
    TextEncoding encoding = TextEncoding::Utf8;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Any argument not starting with "--" is a file, and after "--" every argument is a file,
        // even "--column".
        if (optionsEnded || !arg.startsWith(u"--")) {
            files << arg;
        } else if (arg == u"--") {
            optionsEnded = true;
        } else if (arg == u"--column" || arg == u"--encoding") {
            // Checked before args[++i] so that the index stays inside the list.
            if (i + 1 >= args.size()) return usage(QStringLiteral("%1 needs a value").arg(arg));
            const QString &value = args[++i];
            if (arg == u"--column") {
                columns << value;
            } else if (value == u"utf8" || value == u"ansi") {
                encoding = value == u"utf8" ? TextEncoding::Utf8 : TextEncoding::Ansi;
            } else {
                return usage(QStringLiteral("unknown encoding '%1' (utf8 or ansi)").arg(value));
            }
        } else {
            return usage(QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    // One check covers both no file and several files.
    if (files.size() != 1) return usage(QStringLiteral("stats takes one FILE"));
    try {
        MemTable table;
        if (const ReadOutcome outcome = readTableFile(files[0], encoding, table); !outcome.ok()) {
            write(stderr, QStringLiteral("%1: not a table file this program can read: %2\n").arg(files[0], outcome.message));
            return kRejected;
        }
        table.Open();
        std::vector<int> wanted;
        for (const QString &name : columns) {
            // Every named column is resolved before anything is printed, so a bad name yields no
            // partial report.
            const Field *field = table.FindField(name);
            if (!field) {
                write(stderr, QStringLiteral("zemtool: %1 has no column '%2'\n").arg(files[0], name));
                return kRejected;
            }
            wanted.push_back(field->Index());
        }
        // Without --column, every column is reported in table order.
        if (columns.isEmpty())
            for (int c = 0; c < table.FieldCount(); ++c) wanted.push_back(c);
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            // The blank line goes between reports, never after the last one.
            if (i > 0) write(stdout, QStringLiteral("\n"));
            write(stdout, report(computeColumnStatistics(table, wanted[i])));
        }
    } catch (const ZemError &error) {
        write(stderr, QStringLiteral("zemtool: %1\n").arg(error.message()));
        return kFileError;
    } catch (const std::bad_alloc &) {
        write(stderr, QStringLiteral("zemtool: not enough memory to read the table\n"));
        return kFileError;
    }
    return kOk;
}

} // namespace zem::tool
