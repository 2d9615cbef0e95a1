// Times the restructure rebuild on a table file with every column turned into another kind.
//   rebuild_bench FILE.zem [--runs N]
// Prints the read time and each rebuild's time; peak memory comes from the caller
// (/usr/bin/time -v), compared with a read alone (zemtool info).
#include "ansiloss.h"
#include "memtable.h"
#include "restructure.h"
#include "restructureloss.h"
#include "tablefilereader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Another kind for every kind: text to number or truth value in turn, numbers to text
// or truth value in turn, truth values to number.
std::vector<zem::RestructureRow> everyColumnConverted(const zem::MemTable &table)
{
    std::vector<zem::RestructureRow> rows;
    int textColumns = 0;
    int numberColumns = 0;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const zem::Field &field = table.Fields(i);
        QString kind;
        switch (field.DataType()) {
        case zem::FieldType::ftWideString: kind = textColumns++ % 2 ? "Boolean" : "Number"; break;
        case zem::FieldType::ftBoolean: kind = "Number"; break;
        default: kind = numberColumns++ % 2 ? "Boolean" : "String"; break;
        }
        rows.push_back({field.FieldName(), field.FieldName() + "2", kind, "32"});
    }
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rebuild_bench FILE.zem [--runs N]\n");
        return 64;
    }
    const int runs = argc > 3 && QByteArray(argv[2]) == "--runs" ? QByteArray(argv[3]).toInt() : 1;
    QElapsedTimer t;
    t.start();
    zem::MemTable tables[2];
    if (!zem::TableFileReader(QString::fromLocal8Bit(argv[1]), zem::TextEncoding::Utf8, tables[0])) return 1;
    tables[0].Open();
    std::printf("read %d records: %.1f ms\n", tables[0].RecordCount(), static_cast<double>(t.nsecsElapsed()) / 1e6);
    const auto rows = everyColumnConverted(tables[0]);
    // The checks that run before a save in ANSI and before a rebuild.
    t.restart();
    const zem::AnsiLossReport ansi = zem::findAnsiLosses(tables[0]);
    std::printf("ANSI check: %.1f ms (%lld cells would lose characters)\n", static_cast<double>(t.nsecsElapsed()) / 1e6,
                static_cast<long long>(ansi.cells));
    t.restart();
    const auto losses = zem::CountRestructureLosses(tables[0], rows);
    std::printf("loss count: %.1f ms (%zu kinds of loss)\n", static_cast<double>(t.nsecsElapsed()) / 1e6, losses.size());
    for (int run = 0; run < runs; ++run) {
        // Alternate as the editor does; from the second run on, convert back by name.
        zem::MemTable &source = tables[run % 2];
        zem::MemTable &target = tables[(run + 1) % 2];
        std::vector<zem::RestructureRow> list = rows;
        if (run % 2) for (auto &row : list) std::swap(row.oldName, row.newName);
        t.restart();
        zem::RestructureTable(source, list, target);
        std::printf("rebuild %d: %.1f ms (%d records, %d columns)\n", run + 1, static_cast<double>(t.nsecsElapsed()) / 1e6,
                    target.RecordCount(), target.FieldCount());
    }
    return 0;
}
