/*
 * Writes a table out for the recovery journal and reads it back. The fields part holds each
 * field's name, kind and size in creation (ordinal) order, then the ordinal at each shown place.
 * Records go as packed inserts in blocks of 16384, packed eight blocks at a time in parallel and
 * handed to the sink in record order. Restoring calls restoreSnapshotFields, then
 * restoreSnapshotRecords for each block, then restoreSnapshotOrder, which needs the fields to
 * carry the recorded ordinals.
 */
#include "tablesnapshot.h"

#include "memtable.h"
#include "parallel.h"
#include "recordchange.h"
#include "tabledefinition.h"
#include "zemerror.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace zem {

namespace {

// One round holds up to kBlocksPerRound packed blocks in memory before the sink takes them.
constexpr int kBlockRecords = 16384;
constexpr std::size_t kBlocksPerRound = 8;

struct SnapshotFields
{
    std::vector<FieldDef> defs; // by creation order
    std::vector<int> shown;     // creation order of the field at each shown place
};

// Reads what encodeSnapshotFields writes and throws ZemError on a stream error, a count above the
// byte size, a kind above ftInteger, or shown ordinals that are not 0..count-1 each once.
SnapshotFields decodeFields(const std::string &bytes)
{
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QDataStream in(raw);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 count = 0;
    in >> count;
    // Each field takes at least its kind byte, so a count beyond the byte size is damage; checking
    // it first keeps a damaged count from driving the loops.
    if (in.status() != QDataStream::Ok || count > bytes.size()) throw ZemError(QStringLiteral("The recovery journal is damaged"));
    SnapshotFields f;
    for (quint32 i = 0; i < count; ++i) {
        FieldDef def;
        quint8 kind = 0;
        qint32 size = 0;
        in >> def.Name >> kind >> size;
        if (kind > static_cast<quint8>(FieldType::ftInteger)) throw ZemError(QStringLiteral("The recovery journal is damaged"));
        def.DataType = static_cast<FieldType>(kind);
        def.Size = size;
        f.defs.push_back(def);
    }
    for (quint32 i = 0; i < count; ++i) {
        qint32 ordinal = 0;
        in >> ordinal;
        f.shown.push_back(ordinal);
    }
    // Sorted, the ordinals must read 0..count-1: [2,0,1] sorts to [0,1,2] and passes, while
    // [0,0,2] fails at index 1.
    std::vector<int> sorted = f.shown;
    std::sort(sorted.begin(), sorted.end());
    for (quint32 i = 0; i < count; ++i)
        if (sorted[i] != static_cast<int>(i)) throw ZemError(QStringLiteral("The recovery journal is damaged"));
    // A read past the end leaves the stream failed, so this one check catches a truncated tail.
    if (in.status() != QDataStream::Ok) throw ZemError(QStringLiteral("The recovery journal is damaged"));
    return f;
}

// The vector is sized by FieldCount and indexed by ordinal, so the ordinals must be
// 0..FieldCount-1, each once.
std::vector<const Field *> fieldsByOrdinal(const MemTable &table)
{
    std::vector<const Field *> byOrdinal(static_cast<std::size_t>(table.FieldCount()));
    for (int i = 0; i < table.FieldCount(); ++i) byOrdinal[static_cast<std::size_t>(table.Fields(i).Ordinal())] = &table.Fields(i);
    return byOrdinal;
}

} // namespace

std::vector<FieldType> fieldKindsByOrdinal(const MemTable &table)
{
    std::vector<FieldType> kinds(static_cast<std::size_t>(table.FieldCount()), FieldType::ftWideString);
    for (int i = 0; i < table.FieldCount(); ++i) kinds[static_cast<std::size_t>(table.Fields(i).Ordinal())] = table.Fields(i).DataType();
    return kinds;
}

std::string encodeSnapshotFields(const MemTable &table)
{
    const int n = table.FieldCount();
    const std::vector<const Field *> byOrdinal = fieldsByOrdinal(table);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(n);
    for (const Field *f : byOrdinal) out << f->FieldName() << quint8(f->DataType()) << qint32(f->Size());
    // Shown places in order, each giving the ordinal of the field there; decodeFields reads these
    // into shown.
    for (int i = 0; i < n; ++i) out << qint32(table.Fields(i).Ordinal());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void encodeSnapshotRecords(const MemTable &table, const std::function<void(std::string &&)> &sink,
                           const std::function<void(long long, long long)> &progress)
{
    const int n = table.FieldCount();
    const std::vector<const Field *> byOrdinal = fieldsByOrdinal(table);
    const int records = table.TotalRecordCount(); // every record, whatever a filter shows
    // Rounded up: 200000 records make 13 blocks, packed in rounds of 8 and 5, with progress told
    // 0, 131072, then 200000.
    const std::size_t blocks = (static_cast<std::size_t>(records) + kBlockRecords - 1) / kBlockRecords;
    for (std::size_t first = 0; first < blocks; first += kBlocksPerRound) {
        if (progress) progress(static_cast<long long>(first) * kBlockRecords, records);
        const std::size_t round = std::min(kBlocksPerRound, blocks - first);
        std::vector<std::string> packed(round);
        // Each task writes only its own entry of packed and reads the table.
        parallelFor(round, [&](std::size_t b) {
            const int from = static_cast<int>((first + b) * kBlockRecords);
            const int to = std::min(records, from + kBlockRecords);
            // Straight from the stored cells: texts are copied as the UTF-8 the pool holds.
            PackedInserts block;
            for (int position = from; position < to; ++position) {
                // Cells are read by storage slot, while the packed insert keeps the record's
                // position.
                const std::uint32_t slot = table.ownSlotAt(position);
                block.beginRecord(position, static_cast<std::size_t>(n));
                for (const Field *f : byOrdinal) {
                    const int ordinal = f->Ordinal();
                    // Nullness is checked before the kind, so a null cell of any kind is written
                    // with addNull.
                    if (f->isNullAt(slot)) { block.addNull(ordinal); continue; }
                    switch (f->DataType()) {
                    case FieldType::ftBoolean: block.addTruth(ordinal, f->booleanAt(slot)); break;
                    case FieldType::ftFloat: block.addNumber(ordinal, f->floatAt(slot)); break;
                    case FieldType::ftInteger: block.addInteger(ordinal, f->integerAt(slot)); break;
                    default: block.addText(ordinal, f->textViewAt(slot)); break;
                    }
                }
            }
            packed[b] = block.take();
        });
        for (std::string &block : packed) sink(std::move(block));
    }
    if (progress) progress(records, records);
}

void restoreSnapshotFields(MemTable &table, const std::string &fields)
{
    defineTable(table, decodeFields(fields).defs);
}

void restoreSnapshotRecords(MemTable &table, const std::string &records)
{
    table.ApplyChanges(RecordChangeSet::fromPacked(records), false);
}

void restoreSnapshotOrder(MemTable &table, const std::string &fields)
{
    const SnapshotFields f = decodeFields(fields);
    if (static_cast<int>(f.shown.size()) != table.FieldCount()) throw ZemError(QStringLiteral("The recovery journal is damaged"));
    // Each place takes the field with the wanted ordinal from at or after it. With shown [2,0,1]
    // over ordinals [0,1,2], place 0 moves the field at 2 to 0, giving [2,0,1], and places 1 and 2
    // already match.
    for (int place = 0; place < table.FieldCount(); ++place) {
        for (int at = place; at < table.FieldCount(); ++at) {
            if (table.Fields(at).Ordinal() != f.shown[static_cast<std::size_t>(place)]) continue;
            if (at != place) table.MoveField(at, place);
            break;
        }
    }
}

} // namespace zem
