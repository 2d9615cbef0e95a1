// Times the CSV export's writing step on a table in memory, several runs in one process.
//   csv_bench FILE.zem OUT.csv [--sort COLUMN] [--runs N]
// Prints each run and the median; with --sort the table is walked in that column's order.
//   csv_bench --import FILE.csv [--runs N] [--copy-repeats]
// times the import's read and build from the file in blocks, as the editor does them after
// its dialog; --copy-repeats gives every cell its own copy of its text, as when the kinds
// are to be detected.
//   csv_bench --scan FILE.csv
// times the pass over the whole file that decides the encoding before the dialog.
#include "csvfilereader.h"
#include "csvwriter.h"
#include "memtable.h"
#include "tablefilereader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == u"--scan") {
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly)) return 1;
        QElapsedTimer t;
        t.start();
        const std::optional<zem::CsvFileScan> scan = zem::scanCsvDevice(file, args[1]);
        std::printf("scan: %.1f ms, %s, %zu invalid bytes\n", static_cast<double>(t.nsecsElapsed()) / 1e6,
                    qPrintable(zem::csvEncodingName(scan->chosen)), scan->invalidBytes);
        return 0;
    }
    if (args.size() >= 2 && args[0] == u"--import") {
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly)) return 1;
        const int runs = args.size() > 3 && args[2] == u"--runs" ? args[3].toInt() : 5;
        zem::CsvReadSettings settings;
        settings.shareRepeatedTexts = !args.contains(QStringLiteral("--copy-repeats"));
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            zem::CsvTable csv;
            file.seek(0);
            zem::readCsvDevice(file, args[1], settings, csv);
            if (run == 0) {
                std::size_t cells = 0;
                for (const zem::ColumnData &column : csv.columns) cells += column.bytes();
                std::printf("read: pool %.1f MB (%.1f MB of field texts), cells %.1f MB\n", static_cast<double>(csv.pool.size()) / 1e6,
                            static_cast<double>(csv.textBytes) / 1e6, static_cast<double>(cells) / 1e6);
            }
            zem::MemTable table;
            zem::buildCsvTable(std::move(csv), table);
            times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            std::printf("run %d: %.1f ms (%d records)\n", run + 1, times.back(), table.RecordCount());
        }
        std::sort(times.begin(), times.end());
        std::printf("import read and build: median %.1f ms, min %.1f ms\n", times[times.size() / 2], times.front());
        return 0;
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: csv_bench FILE.zem OUT.csv [--sort COLUMN] [--runs N]\n");
        return 64;
    }
    QString sortColumn;
    int runs = 5;
    for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--sort") sortColumn = args[i + 1];
        else if (args[i] == u"--runs") runs = args[i + 1].toInt();
    }
    zem::MemTable table;
    if (!zem::TableFileReader(args[0], zem::TextEncoding::Utf8, table)) return 1;
    table.Open();
    if (!sortColumn.isEmpty()) {
        table.AddIndex(QStringLiteral("BenchIndex"), sortColumn);
        table.SetIndexName(QStringLiteral("BenchIndex"));
    }
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        zem::CsvFileWriter(args[1], table, zem::CsvWriteSettings{});
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        std::printf("run %d: %.1f ms\n", run + 1, times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("export %d records%s: median %.1f ms, min %.1f ms\n", table.RecordCount(),
                sortColumn.isEmpty() ? "" : qPrintable(QStringLiteral(" sorted by ") + sortColumn), times[times.size() / 2],
                times.front());
    return 0;
}
