// Times filtering a table file's records by each operator family, in the own order and
// sorted by Name, and what the filtered view costs to page and to sort.
//   filter_bench FILE.zem [--runs N]
// FILE is one of gen_table.py's tables (columns Name, City, Price, Quantity, Active). Each
// line gives the median of N runs (default 5) of RecordFilter::select, which reads on
// both cores, and how many records pass.
#include "memtable.h"
#include "recordfilter.h"
#include "tablefilereader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void sortBy(zem::MemTable &table, const QString &column)
{
    if (!table.IndexName().isEmpty()) table.DeleteIndex(table.IndexName());
    if (column.isEmpty()) return;
    table.AddIndex("Sort", column);
    table.SetIndexName("Sort");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: filter_bench FILE.zem [--runs N]\n");
        return 64;
    }
    const int runs = argc > 3 && QByteArray(argv[2]) == "--runs" ? QByteArray(argv[3]).toInt() : 5;
    zem::MemTable table;
    if (!zem::TableFileReader(QString::fromLocal8Bit(argv[1]), zem::TextEncoding::Utf8, table)) return 1;
    table.Open();
    std::printf("%d records, %d runs each, median ms\n", table.RecordCount(), runs);
    const std::vector<std::vector<const char *>> filters{
        {"Price >= 100"},
        {"Price between 0 and 5000"},
        {"Quantity = 42"},
        {"Active is true"},
        {"City is null"},
        {"City contains z\u00fcr"},
        {"City contains berl"},
        {"Name does not contain alpha"},
        {"Name equals beta"},
        {"Name starts with Stra\u00df"},
        {"Name ends with lambda"},
        {"City matches ^(Z|K)"},
        {"City contains z\u00fcr", "Price >= 100"},
    };
    for (const QString &order : {QString(), QStringLiteral("Name")}) {
        sortBy(table, order);
        std::printf("-- %s\n", order.isEmpty() ? "own order" : "sorted by Name");
        for (const auto &conditions : filters) {
            zem::FilterSpec spec;
            QStringList written;
            for (const char *c : conditions) {
                spec.conditions.push_back(zem::parseFilterCondition(QString::fromUtf8(c), table));
                written << QString::fromUtf8(c);
            }
            const zem::RecordFilter filter(table, spec);
            std::size_t passed = 0;
            const double ms = medianMs(runs, [&] { passed = filter.select(table).size(); });
            std::printf("%-48s %9.1f  %zu pass\n", written.join(QStringLiteral(" and ")).toUtf8().constData(), ms, passed);
        }
    }
    // A filtered view against the whole table: sorting and reading a page of rows.
    sortBy(table, {});
    const zem::RecordFilter some(table, {{zem::parseFilterCondition(QStringLiteral("City contains z\u00fcr"), table)}, false, false});
    for (const bool filtered : {false, true}) {
        if (filtered) table.ShowOnly(some.select(table));
        const double sortMs = medianMs(std::min(runs, 3), [&] {
            sortBy(table, QStringLiteral("Price"));
            sortBy(table, {});
        });
        sortBy(table, QStringLiteral("Price"));
        long long sum = 0;
        const double pageMs = medianMs(runs, [&] {
            // Forty rows at a hundred places, as a view paging through reads them.
            const int rows = table.RecordCount();
            for (int page = 0; page < 100; ++page)
                for (int r = 0; r < 40; ++r) {
                    const zem::RowRef ref = table.rowAt(static_cast<int>(static_cast<long long>(rows - 40) * page / 100) + r);
                    sum += table.Fields(0).string(ref).size();
                }
        });
        sortBy(table, {});
        std::printf("%s: sort by Price %.1f ms, 100 pages of 40 rows %.2f ms (%lld)\n", filtered ? "filtered" : "whole table", sortMs, pageMs, sum);
    }
    std::printf("shown records held: %zu bytes\n", table.viewOrder().capacity() * sizeof(std::uint32_t));
    return 0;
}
