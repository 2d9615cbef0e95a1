// Command-line face of the table core: reads and converts table files without a window.
#include "memtable.h"
#include "ansiloss.h"
#include "csvfilereader.h"
#include "csvkinds.h"
#include "csvreader.h"
#include "csvtablecost.h"
#include "tablefileinput.h"
#include "csvwriter.h"
#include "platform.h"
#include "recordfilter.h"
#include "restructure.h"
#include "restructureloss.h"
#include "savefile.h"
#include "statscommand.h"
#include "tablefilereader.h"
#include "tablefilewriter.h"
#include "version.h"
#include "zemerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <vector>

namespace {

// The last lines of kUsageText document these codes to users.
constexpr int kOk = 0;
constexpr int kRejected = 1;
constexpr int kFileError = 2;
constexpr int kUsage = 64;

// Printed on stdout for --help, and on stderr after every usage problem.
const char *const kUsageText =
    "Usage:\n"
    "  zemtool info FILE [--encoding utf8|ansi]\n"
    "      Reads a table file and prints its record count, column count and one line\n"
    "      per column: name, kind (String, Number, Boolean, Integer) and text size.\n"
    "  zemtool convert IN OUT [--encoding utf8|ansi] [--out-encoding utf8|ansi]\n"
    "      Reads IN and writes it to OUT as a table file. --out-encoding defaults to\n"
    "      --encoding, which defaults to utf8.\n"
    "  zemtool restructure IN OUT --column COLUMN [--column COLUMN ...] [--encoding ..]\n"
    "          [--out-encoding ..]\n"
    "      Reads IN, rebuilds it under the column list the COLUMNs give in order and\n"
    "      writes OUT. COLUMN is OLD=NEW:KIND[:SIZE]: OLD the column whose values the new\n"
    "      column takes (empty for a new, empty column; OLD cannot hold \"=\"), NEW its\n"
    "      name, KIND String, Number, Boolean or Integer (any other text makes a text\n"
    "      column without a length limit), SIZE a String column's maximum length (a\n"
    "      NEW holding \":\" needs SIZE, even empty: a=x:y:Number:; a String\n"
    "      column without SIZE gets 32).\n"
    "      Values are converted to the new kinds; a column no COLUMN names is dropped.\n"
    "      The records keep their order. When the column list is refused (an empty\n"
    "      or repeated name, a bad size) nothing is written and the exit code is 1.\n"
    "  zemtool export IN OUT [--encoding utf8|ansi] [--delimiter C] [--no-headers]\n"
    "          [--quote-all] [--quote-empty] [--multiline] [--csv-ansi]\n"
    "          [--where CONDITION ...] [--any] [--match-case]\n"
    "      Reads the table file IN and writes OUT as CSV, exactly as the editor's export\n"
    "      with those settings: a names line (unless --no-headers), one line per record,\n"
    "      fields separated by C (default \";\"; one character, \"tab\" for a tab; not a\n"
    "      quotation mark or line break), every field in quotation marks (--quote-all),\n"
    "      empty fields as \"\" (--quote-empty), line breaks kept inside quoted fields\n"
    "      (--multiline; else a vertical tab), UTF-8 with a byte-order mark or, with\n"
    "      --csv-ansi, Windows-1252.\n"
    "      With --where only the records that pass every CONDITION (with --any: one of\n"
    "      them) are written, as the editor's filter shows them. CONDITION is COLUMN OP\n"
    "      VALUE: for text columns contains, does not contain, equals, does not equal,\n"
    "      starts with, ends with, matches (a regular expression), is empty; for numbers\n"
    "      = != < <= > >= and between LOW and HIGH (typed as in a Number cell, 3,5\n"
    "      too); for truth values is true, is false, is not true, is not false; for\n"
    "      every column is null, is not null. Texts are compared without regard to\n"
    "      case unless --match-case. For example\n"
    "      --where \"Price >= 100\" --where \"City contains z\u00fcr\". A condition that\n"
    "      does not fit the table is wrong usage.\n"
    "  zemtool import IN OUT [--delimiter C|auto] [--fixed POS,POS,...] [--no-headers]\n"
    "          [--encoding auto|utf8|ansi] [--out-encoding utf8|ansi] [--detect-kinds]\n"
    "          [--force]\n"
    "      Reads the CSV file IN as the editor's import would (a byte-order mark says\n"
    "      the encoding; without one --encoding, auto by default: UTF-8 when the bytes\n"
    "      are valid UTF-8 holding non-ASCII text, else Windows-1252; delimiter \";\" unless\n"
    "      given; auto chooses it from the first two lines; --fixed cuts each line at\n"
    "      those character positions), writes it to OUT as a table file and then prints\n"
    "      the table's description as info does. Every column is text unless\n"
    "      --detect-kinds: a column whose non-empty fields are all numbers written as the\n"
    "      table file writes them becomes Number, one of true/false/Wahr/Falsch (any\n"
    "      case) Boolean, and its empty fields null. Exit 1 for an empty file, repeated\n"
    "      names, or a table that would take more than a quarter of the available\n"
    "      memory or be mostly empty cells that a ragged file's short lines leave out\n"
    "      (unless --force; ZEM_MEMORY_LIMIT_MB caps what counts as available).\n"
    "  zemtool stats FILE [--column NAME ...] [--encoding utf8|ansi]\n"
    "      Reads the table file and prints the figures of each column (or of the NAMEd\n"
    "      ones, a blank line between): one \"label: value\" line each (column, kind,\n"
    "      records, nulls, empty texts, distinct values, smallest, largest; sum, mean,\n"
    "      median and \"histogram: LOW to HIGH: COUNTS\" for numbers; shortest and\n"
    "      longest length for texts; true and false for truth values), then \"most\n"
    "      frequent:\" and up to 20 lines COUNT<tab>SHARE %<tab>VALUE. In values a\n"
    "      backslash, tab, CR and LF are written \\\\, \\t, \\r and \\n. Exit 1 when a\n"
    "      column is not there.\n"
    "  zemtool --version\n"
    "      Shows the version.\n"
    "  zemtool --help\n"
    "      Shows this text.\n"
    "\"--\" ends the options: every argument after it is a FILE.\n"
    "Exit codes: 0 success, 1 the file's content or the column list was rejected, 2 a\n"
    "file could not be read, decoded or written, or memory ran out, 64 wrong usage.\n";

// Written by length: a NUL in a cell's text must not end the message there.
void printErr(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}
// Unlike printErr, which uses the local 8-bit encoding for messages, stdout output is always UTF-8
// whatever the locale.
void printOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// Names the problem first and then prints the whole help text, always giving exit code 64.
int usage(const QString &problem)
{
    printErr(QStringLiteral("zemtool: %1\n").arg(problem));
    std::fputs(kUsageText, stderr);
    return kUsage;
}

// Only the exact, case-sensitive "utf8" and "ansi" are accepted. "auto" gives nullopt, so
// parseOptions has to catch it before calling here.
std::optional<zem::TextEncoding> encodingFrom(const QString &name)
{
    if (name == u"utf8") return zem::TextEncoding::Utf8;
    if (name == u"ansi") return zem::TextEncoding::Ansi;
    return std::nullopt;
}

// parseOptions fills one Options for every command except stats. main then refuses whatever does
// not belong to the command given.
struct Options
{
    QStringList files;
    zem::TextEncoding encoding = zem::TextEncoding::Utf8;
    // Left unset, it means the input's encoding for convert and restructure, and UTF-8 for import.
    std::optional<zem::TextEncoding> outEncoding;
    // Kept in the order the --column options were given, which becomes the new column order.
    std::vector<zem::RestructureRow> columns;
    // Holds export's CSV settings. Import also takes its delimiter and firstRowHeaders from here.
    zem::CsvWriteSettings csv;
    bool automatic = false;   // import: --delimiter auto
    std::vector<int> splits;  // import: --fixed
    bool csvOptions = false;  // any option only export and import take
    bool force = false;       // import: build a table however large
    bool detectKinds = false; // import: numbers and truth values get their kinds
    std::optional<zem::CsvEncoding> csvEncoding; // import: --encoding utf8|ansi (none: auto)
    QStringList where;        // export: the filter's conditions
    bool anyOf = false;       // export: --any
    bool matchCase = false;   // export: --match-case
};

// OLD=NEW:KIND[:SIZE]. With more than one ":", the last field is SIZE and the one before
// KIND, so a NEW holding ":" is given with SIZE, even empty.
std::optional<zem::RestructureRow> parseColumnArgument(const QString &argument)
{
    // The first "=" splits OLD from the rest, so OLD cannot hold "=" while NEW can: "a=b=c:String"
    // gives OLD "a" and fields "b=c" and "String".
    const qsizetype equals = argument.indexOf(u'=');
    if (equals < 0) return std::nullopt;
    QStringList fields = argument.mid(equals + 1).split(u':');
    // At least NEW and KIND are required, so "a=x" is refused.
    if (fields.size() < 2) return std::nullopt;
    zem::RestructureRow row;
    row.oldName = argument.left(equals);
    // Worked example: "a=x:y:Number:" splits into x, y, Number and an empty field. The empty last
    // field becomes SIZE and is replaced by "32", KIND is Number and NEW is "x:y". "a=x:String"
    // has only two fields, so SIZE is also "32".
    if (fields.size() > 2) row.size = fields.takeLast();
    if (row.size.isEmpty()) row.size = QStringLiteral("32"); // as a new row of the dialog
    row.kind = fields.takeLast();
    // Joining with ":" restores the colons that NEW held.
    row.newName = fields.join(u':');
    return row;
}

// Parses FILE arguments and the encoding options; returns an error text on bad usage.
QString parseOptions(const QStringList &args, Options &options)
{
    // Options and file names may appear in any order. Whether an option fits the command is
    // checked later, in main.
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnded) {
            options.files << arg;
        } else if (arg == u"--") {
            optionsEnded = true;
        } else if (arg == u"--force") {
            options.force = true;
        } else if (arg == u"--detect-kinds") {
            options.detectKinds = true;
        } else if (arg == u"--encoding" || arg == u"--out-encoding") {
            if (i + 1 >= args.size()) return QStringLiteral("%1 needs a value").arg(arg);
            // "auto" leaves csvEncoding unset, which means detection. It sets csvOptions so that
            // info and convert refuse it.
            if (arg == u"--encoding" && args[i + 1] == u"auto") { // import only
                ++i;
                options.csvOptions = true;
                continue;
            }
            const auto enc = encodingFrom(args[++i]);
            if (!enc) return QStringLiteral("unknown encoding '%1' (utf8 or ansi)").arg(args[i]);
            if (arg == u"--encoding") {
                options.encoding = *enc;
                // --encoding sets both the table file's encoding and the encoding forced on an
                // import's CSV.
                options.csvEncoding = *enc == zem::TextEncoding::Utf8 ? zem::CsvEncoding::Utf8 : zem::CsvEncoding::Ansi;
            }
            else options.outEncoding = enc;
        } else if (arg == u"--delimiter") {
            if (i + 1 >= args.size()) return QStringLiteral("--delimiter needs a value");
            // The condition is evaluated before either branch, so args[i] already points at the
            // value. "tab" becomes a real tab before the auto and validity checks.
            const QString delimiter = args[++i] == u"tab" ? QStringLiteral("\t") : args[i];
            options.csvOptions = true;
            // auto leaves csv.delimiter at its default.
            if (delimiter == u"auto") { // import only
                options.automatic = true;
                continue;
            }
            // Checked here without an encoding. For export, main checks again with the CSV
            // encoding once every option has been read.
            if (const QString problem = zem::csvDelimiterProblem(delimiter); !problem.isEmpty())
                return QStringLiteral("--delimiter '%1': %2").arg(args[i], problem);
            options.csv.delimiter = delimiter.at(0);
        } else if (arg == u"--fixed") {
            if (i + 1 >= args.size()) return QStringLiteral("--fixed needs split positions");
            // "--fixed 10,25" gives splits 10 and 25. A zero, a negative number or a non-number
            // refuses the whole option, and so does an empty piece such as the middle of "10,,25".
            for (const QString &position : args[++i].split(u',')) {
                bool ok = false;
                const int value = position.toInt(&ok);
                if (!ok || value <= 0) return QStringLiteral("--fixed '%1': positions are whole numbers above 0").arg(args[i]);
                options.splits.push_back(value);
            }
            options.csvOptions = true;
        } else if (arg == u"--no-headers" || arg == u"--quote-all" || arg == u"--quote-empty" || arg == u"--multiline" ||
                   arg == u"--csv-ansi") {
            if (arg == u"--no-headers") options.csv.firstRowHeaders = false;
            // --quote-all also turns on quoting of empty cells.
            if (arg == u"--quote-all") options.csv.alwaysQuotes = options.csv.quoteEmptyCells = true; // as the dialog couples them
            if (arg == u"--quote-empty") options.csv.quoteEmptyCells = true;
            if (arg == u"--multiline") options.csv.multiLineCells = true;
            if (arg == u"--csv-ansi") options.csv.encoding = zem::TextEncoding::Ansi;
            // Setting csvOptions lets main refuse these options for info and convert.
            options.csvOptions = true;
        } else if (arg == u"--where") {
            if (i + 1 >= args.size()) return QStringLiteral("--where needs a condition");
            options.where << args[++i];
        } else if (arg == u"--any" || arg == u"--match-case") {
            (arg == u"--any" ? options.anyOf : options.matchCase) = true;
        } else if (arg == u"--column") {
            if (i + 1 >= args.size()) return QStringLiteral("--column needs a value");
            const auto row = parseColumnArgument(args[++i]);
            if (!row) return QStringLiteral("--column '%1' is not OLD=NEW:KIND[:SIZE]").arg(args[i]);
            options.columns.push_back(*row);
        } else if (arg.startsWith(u"--")) {
            return QStringLiteral("unknown option '%1'").arg(arg);
        } else {
            options.files << arg;
        }
    }
    // An empty string means the arguments parsed without a usage problem.
    return {};
}

int reportRejected(const QString &file, const zem::ReadOutcome &outcome)
{
    // Two stderr lines: the reason code with its detail, then the message with the byte offset
    // when the offset is not negative.
    QString line = QStringLiteral("reason %1").arg(outcome.reason);
    if (!outcome.detail.isEmpty()) line += QStringLiteral(": ") + outcome.detail;
    printErr(line + u'\n');
    QString why = outcome.message;
    if (outcome.offset >= 0) why += QStringLiteral(" (at byte %1 of the text)").arg(outcome.offset);
    printErr(QStringLiteral("%1: not a table file this program can read: %2\n").arg(file, why));
    return kRejected;
}

void printDescription(const zem::MemTable &table)
{
    // Under the counts comes one tab-separated line per column. A size is given only for
    // ftWideString columns; every other kind shows "-".
    QString out = QStringLiteral("records: %1\ncolumns: %2\n").arg(table.RecordCount()).arg(table.FieldCount());
    for (int i = 0; i < table.FieldCount(); ++i) {
        const zem::Field &field = table.Fields(i);
        const QString size = field.DataType() == zem::FieldType::ftWideString ? QString::number(field.Size()) : QStringLiteral("-");
        out += field.FieldName() + u'\t' + zem::kindText(field.DataType()) + u'\t' + size + u'\n';
    }
    printOut(out);
}

// Reads the table file IN; on a rejected file reports it and gives the exit code.
std::optional<int> readInput(const Options &options, zem::MemTable &table)
{
    // Callers have checked the file count, so files[0] exists.
    if (const auto outcome = zem::readTableFile(options.files[0], options.encoding, table); !outcome.ok())
        return reportRejected(options.files[0], outcome);
    // The table is opened only after a successful read.
    table.Open();
    return std::nullopt;
}

int runInfo(const Options &options)
{
    zem::MemTable table;
    if (const auto rejected = readInput(options, table)) return *rejected;
    printDescription(table);
    return kOk;
}

// Says on stderr what writing in ANSI turns into '?'; the exit code stays as it is.
void warnAnsiLoss(zem::MemTable &table, bool names)
{
    // names says whether column names are checked as well as cell values.
    if (const zem::AnsiLossReport loss = zem::findAnsiLosses(table, names); !loss.empty())
        printErr(QStringLiteral("zemtool: warning: %1\n%2\n").arg(loss.summary(), loss.details()));
}

int runImport(const Options &options)
{
    const QString &in = options.files[0];
    QFile file(in);
    zem::openInputFile(file, QDir::toNativeSeparators(in));
    // peek does not consume the bytes, so the reader still sees a byte-order mark.
    if (zem::csvIsEmpty(file.peek(4))) {
        printErr(QStringLiteral("zemtool: %1: File is empty\n").arg(in));
        return kRejected;
    }
    zem::CsvReadSettings settings;
    settings.automatic = options.automatic;
    // Without --delimiter this is CsvWriteSettings' default, which the help text gives as ";".
    settings.delimiter = options.csv.delimiter;
    settings.fixedWidth = !options.splits.empty();
    settings.splits = options.splits;
    settings.firstRowHeaders = options.csv.firstRowHeaders;
    settings.shareRepeatedTexts = !options.detectKinds;
    // Measured once, so the cell budget and the consent check below judge the same figure.
    const std::uint64_t available = zem::availableMemoryBytes();
    // With --force no cell budget is set.
    if (!options.force) settings.cellBudget = zem::csvCellBudget(available);
    zem::CsvTable csv;
    zem::CsvDecoding decoding;
    zem::CsvFileReadOptions readOptions;
    readOptions.forced = options.csvEncoding;
    zem::readCsvDevice(file, QDir::toNativeSeparators(in), settings, csv, &decoding, readOptions);
    if (!decoding.problem.isEmpty()) printErr(QStringLiteral("zemtool: warning: %1: %2\n").arg(in, decoding.problem));
    // A file with no text is refused even after the decoding warning has been printed.
    if (decoding.textBytes == 0) {
        printErr(QStringLiteral("zemtool: %1: the file holds no text\n").arg(in));
        return kRejected;
    }
    // This check comes after reading and before kind detection and building. For example, a ragged
    // file whose short lines would leave mostly empty cells is refused with exit 1 unless --force
    // is given.
    if (!options.force && zem::csvTableNeedsConsent(csv, available)) {
        printErr(QStringLiteral("zemtool: %1: %2 %3 --force builds it.\n")
                     .arg(in, zem::csvTableSizeText(csv), zem::csvTableConsentReason(csv, available)));
        return kRejected;
    }
    if (options.detectKinds) zem::applyCsvKinds(csv, zem::detectCsvKinds(csv));
    zem::MemTable table;
    try {
        // csv is moved and not used after this call. A ZemError here counts as rejected content
        // (exit 1), not as a file error (exit 2).
        zem::buildCsvTable(std::move(csv), table);
    } catch (const zem::ZemError &error) {
        printErr(QStringLiteral("zemtool: %1: %2\n").arg(in, error.message()));
        return kRejected;
    }
    // --encoding describes the CSV input, so the table file defaults to UTF-8 rather than to that
    // encoding.
    const zem::TextEncoding out = options.outEncoding.value_or(zem::TextEncoding::Utf8);
    // Only a warning: the file is still written.
    if (out == zem::TextEncoding::Ansi) warnAnsiLoss(table, true);
    zem::TableFileWriter(options.files[1], out, QChar(u'"'), table);
    printDescription(table);
    return kOk;
}

int runConvert(const Options &options)
{
    zem::MemTable table;
    if (const auto rejected = readInput(options, table)) return *rejected;
    // convert's output defaults to the input encoding, so plain "convert IN OUT" keeps it.
    if (options.outEncoding.value_or(options.encoding) == zem::TextEncoding::Ansi) warnAnsiLoss(table, true);
    zem::TableFileWriter(options.files[1], options.outEncoding.value_or(options.encoding), QChar(u'"'), table);
    return kOk;
}

int runRestructure(const Options &options)
{
    zem::MemTable source;
    if (const auto rejected = readInput(options, source)) return *rejected;
    zem::MemTable target;
    try {
        // Losses are measured on the source before the rebuild and only warned about. Both calls
        // sit in the try, so a refused column list from either gives exit 1.
        if (const auto losses = zem::CountRestructureLosses(source, options.columns); !losses.empty())
            printErr(QStringLiteral("zemtool: warning: the new structure loses data:\n%1\n").arg(zem::describeRestructureLosses(losses)));
        zem::RestructureTable(source, options.columns, target);
    } catch (const zem::ZemError &error) {
        printErr(QStringLiteral("zemtool: the column list was refused: %1\n").arg(error.message()));
        return kRejected;
    }
    // Outside the try, so a write failure reaches main's handlers and gives exit 2.
    zem::TableFileWriter(options.files[1], options.outEncoding.value_or(options.encoding), QChar(u'"'), target);
    return kOk;
}

int runExport(const Options &options)
{
    zem::MemTable table;
    if (const auto rejected = readInput(options, table)) return *rejected;
    zem::CsvWriteSettings settings = options.csv;
    if (!options.where.isEmpty()) {
        zem::FilterSpec spec;
        spec.anyOf = options.anyOf;
        spec.matchCase = options.matchCase;
        try {
            // Conditions are parsed against this table's columns, so a condition naming a missing
            // column throws. Here that is wrong usage (exit 64), as the help text says.
            for (const QString &condition : options.where) spec.conditions.push_back(zem::parseFilterCondition(condition, table));
            const zem::RecordFilter filter(table, spec);
            // ShowOnly limits the visible records, and shownOnly below makes the CSV writer keep
            // to them.
            table.ShowOnly(filter.select(table));
        } catch (const zem::ZemError &error) {
            printErr(QStringLiteral("zemtool: --where: %1\n").arg(error.message()));
            return kUsage;
        }
        settings.shownOnly = true;
    }
    // Column names are checked only when the header line is written.
    if (settings.encoding == zem::TextEncoding::Ansi) warnAnsiLoss(table, settings.firstRowHeaders);
    zem::CsvFileWriter(options.files[1], table, settings);
    return kOk;
}

} // namespace

int main(int argc, char *argv[])
{
    // QCoreApplication supplies arguments(). mid(1) drops the program name.
    QCoreApplication app(argc, argv);
    zem::ignoreFileSizeSignal();
    zem::setStreamTargetsAllowed(true); // zemtool export ... /dev/stdout, or into a pipe
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage(QStringLiteral("no command given"));
    const QString command = args.takeFirst();
    // --version and --help are recognised only as the first argument.
    if (command == u"--version") {
        std::printf("zemtool %s\n", zem::kVersion);
        return kOk;
    }
    if (command == u"--help" || command == u"-h" || command == u"help") {
        std::fputs(kUsageText, stdout);
        return kOk;
    }
    // Dispatched before parseOptions because stats has its own parser, in which --column names an
    // existing column, not OLD=NEW:KIND.
    if (command == u"stats") return zem::tool::runStats(args);
    Options options;
    if (const QString problem = parseOptions(args, options); !problem.isEmpty()) return usage(problem);
    // This check comes before any file is touched, so "info F --any" is a usage error.
    if (command != u"export" && (!options.where.isEmpty() || options.anyOf || options.matchCase))
        return usage(QStringLiteral("--where, --any and --match-case belong to export"));
    try {
        if (command == u"info") {
            // Refuses --out-encoding and every CSV option, including "--encoding auto".
            if (options.files.size() != 1 || options.outEncoding || options.csvOptions)
                return usage(QStringLiteral("info takes one FILE and --encoding utf8|ansi"));
            return runInfo(options);
        }
        if (command == u"restructure") {
            if (options.files.size() != 2 || options.columns.empty())
                return usage(QStringLiteral("restructure takes IN, OUT and at least one --column"));
            return runRestructure(options);
        }
        // Once restructure has been handled, --column with any other command is wrong usage.
        if (!options.columns.empty()) return usage(QStringLiteral("--column belongs to restructure"));
        if (command != u"import" && (options.force || options.detectKinds))
            return usage(QStringLiteral("--force and --detect-kinds belong to import"));
        if (command == u"export") {
            // export refuses --delimiter auto and --fixed, which only import takes.
            if (options.files.size() != 2 || options.outEncoding || options.automatic || !options.splits.empty())
                return usage(QStringLiteral("export takes IN and OUT (--csv-ansi chooses the CSV encoding)"));
            // Checked again now that the CSV encoding is known; --csv-ansi may have come after
            // --delimiter.
            if (const QString problem = zem::csvDelimiterProblem(options.csv.delimiter, options.csv.encoding); !problem.isEmpty())
                return usage(QStringLiteral("--delimiter: %1").arg(problem));
            return runExport(options);
        }
        if (command == u"import") {
            if (options.files.size() != 2) return usage(QStringLiteral("import takes IN and OUT"));
            return runImport(options);
        }
        // Only convert and unknown commands get this far, and neither takes CSV options.
        if (options.csvOptions) return usage(QStringLiteral("the CSV options belong to export"));
        if (command == u"convert") {
            if (options.files.size() != 2) return usage(QStringLiteral("convert takes IN and OUT"));
            return runConvert(options);
        }
    } catch (const zem::ZemError &error) {
        printErr(QStringLiteral("zemtool: %1\n").arg(error.message()));
        return kFileError;
    } catch (const std::bad_alloc &) {
        printErr(QStringLiteral("zemtool: not enough memory to read or write the table\n"));
        return kFileError;
    } catch (const std::exception &error) {
        printErr(QStringLiteral("zemtool: %1\n").arg(QString::fromLocal8Bit(error.what())));
        return kFileError;
    }
    // Option checks run first, so "zemtool foo --bogus" reports the unknown option, and "zemtool
    // foo --column a=b:String" reports that --column belongs to restructure, before the command
    // itself is named as unknown.
    return usage(QStringLiteral("unknown command '%1'").arg(command));
}
