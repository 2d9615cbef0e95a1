// Times the column statistics and the replace-all on a table file.
//   stats_bench FILE.zem [--runs N]
// Prints, for each column, the statistics' time; then the replace-all of "café" by "Café"
// in Name (planning, writing as one logged step, taking it back and making it again).
#include "cellreplace.h"
#include "cellsearch.h"
#include "columnstatistics.h"
#include "memtable.h"
#include "tablefilereader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

double ms(const QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The processor time of both threads together, in ms: on a busy machine the wall time
// says more about the other processes than about the work.
double cpuMs() { return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// The medians of the runs' times.
template <typename Work> Timing timed(int runs, Work &&work)
{
    std::vector<double> walls, cpus;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        const double cpu = cpuMs();
        t.start();
        work();
        walls.push_back(ms(t));
        cpus.push_back(cpuMs() - cpu);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stats_bench FILE.zem [--runs N]\n");
        return 64;
    }
    const int runs = argc > 3 && QByteArray(argv[2]) == "--runs" ? std::max(1, QByteArray(argv[3]).toInt()) : 3;
    QElapsedTimer t;
    t.start();
    zem::MemTable table;
    if (!zem::TableFileReader(QString::fromLocal8Bit(argv[1]), zem::TextEncoding::Utf8, table)) return 1;
    table.Open();
    std::printf("read %d records: %.1f ms\n", table.RecordCount(), ms(t));
    for (int c = 0; c < table.FieldCount(); ++c) {
        zem::ColumnStatistics stats;
        const Timing time = timed(runs, [&] { stats = zem::computeColumnStatistics(table, c); });
        std::printf("statistics of %-8s (%s, %lld distinct): %.1f ms, processor %.1f ms\n", qPrintable(table.Fields(c).FieldName()),
                    qPrintable(zem::kindText(stats.kind)), stats.distinct, time.wall, time.cpu);
    }
    const zem::Field *name = table.FindField(QStringLiteral("Name"));
    if (!name) return 0;
    std::vector<zem::RecordChangeSet> log;
    table.SetChangeLog([&](zem::RecordChangeSet &&changes) { log.push_back(std::move(changes)); });
    const zem::CellSearch search(QString::fromUtf8("café"), true, false);
    const zem::CellScope scope = zem::CellScope::column(table.ViewRowCount(), table.FieldCount(), name->Index());
    t.restart();
    const zem::CellSearch::Count count = search.count(table, scope, {0, 0});
    std::printf("count: %lld matches, %.1f ms\n", count.total, ms(t));
    double cpu = cpuMs();
    t.restart();
    const zem::ReplacePlan plan = zem::planReplacement(table, search, QString::fromUtf8("Café"), scope);
    const double planned = ms(t);
    t.restart();
    table.WriteCells(plan.writes);
    const double written = ms(t);
    std::printf("replace all: %s; plan %.1f ms, write %.1f ms, together %.1f ms, processor %.1f ms\n",
                qPrintable(zem::replacedText(plan)), planned, written, planned + written, cpuMs() - cpu);
    t.restart();
    table.ApplyChanges(log.back(), true);
    std::printf("undo: %.1f ms\n", ms(t));
    t.restart();
    table.ApplyChanges(log.back(), false);
    std::printf("redo: %.1f ms\n", ms(t));
    return 0;
}
