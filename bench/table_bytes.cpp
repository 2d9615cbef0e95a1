// What a loaded table costs, by kind of column: bytes per cell of the column storage, and
// of the texts in the pool, against the file's own bytes per cell.
//   table_bytes FILE.zem
#include "memtable.h"
#include "tablefilereader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <map>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: table_bytes FILE.zem\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    zem::MemTable table;
    if (!zem::readTableFile(file, zem::TextEncoding::Utf8, table).ok()) return 1;
    table.Open();
    const double records = table.RecordCount();
    struct Cost
    {
        int columns = 0;
        double storage = 0;
        double texts = 0;
    };
    // A std::map keeps the kinds sorted by their text, so the table prints its rows in that order
    // whatever the column order.
    std::map<QString, Cost> byKind;
    double all = 0;
    for (int f = 0; f < table.FieldCount(); ++f) {
        const zem::Field &field = table.Fields(f);
        Cost &cost = byKind[zem::kindText(field.DataType())];
        ++cost.columns;
        cost.storage += static_cast<double>(field.storageBytes());
        // Only text columns add to texts: the length of each cell's text, summed over slots 0 to
        // RecordCount - 1.
        if (field.DataType() == zem::FieldType::ftWideString)
            for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(table.RecordCount()); ++slot) cost.texts += static_cast<double>(field.textViewAt(slot).size());
        // This total holds column storage only; the pool is added to it when printing.
        all += static_cast<double>(field.storageBytes());
    }
    const double pool = static_cast<double>(table.pool().size());
    const double fileBytes = static_cast<double>(QFileInfo(file).size());
    std::printf("%-10s %8s %14s %14s\n", "kind", "columns", "storage B/cell", "texts B/cell");
    // Each figure is divided by records times that kind's columns: two text columns of 1,000
    // records with 30,000 text bytes print 15.000 texts B/cell.
    for (const auto &[kind, cost] : byKind)
        std::printf("%-10s %8d %14.3f %14.3f\n", qPrintable(kind), cost.columns, cost.storage / (records * cost.columns),
                    cost.texts / (records * cost.columns));
    const double cells = records * table.FieldCount();
    // The table's cost is columns plus pool, set against the file's size both as a ratio and per
    // cell.
    std::printf("table %.1f MB (columns %.1f MB, pool %.1f MB) for a file of %.1f MB: %.3fx, %.2f B/cell (file %.2f B/cell)\n",
                (all + pool) / 1e6, all / 1e6, pool / 1e6, fileBytes / 1e6, (all + pool) / fileBytes, (all + pool) / cells,
                fileBytes / cells);
    return 0;
}
