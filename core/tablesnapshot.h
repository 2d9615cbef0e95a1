#pragma once

#include "fieldtype.h"

#include <functional>
#include <string>
#include <vector>

namespace zem {

class MemTable;

// The fields' kinds by creation order, as recorded changes name the fields.
std::vector<FieldType> fieldKindsByOrdinal(const MemTable &table);

// A table written out whole for the recovery journal: its columns (with their kinds,
// sizes and shown order), then its records in their own order as packed inserts, the
// change format the history keeps, in blocks.
std::string encodeSnapshotFields(const MemTable &table);
// Hands each block of records to sink, in order. progress(done, total) is told between
// rounds and may throw to stop. Blocks are packed on both cores; the table must not change
// meanwhile.
void encodeSnapshotRecords(const MemTable &table, const std::function<void(std::string &&)> &sink,
                           const std::function<void(long long, long long)> &progress = {});

// Makes the table anew from a snapshot's columns, empty and open; throws ZemError when
// the bytes are damaged.
void restoreSnapshotFields(MemTable &table, const std::string &fields);
// Appends a block of records.
void restoreSnapshotRecords(MemTable &table, const std::string &records);
// Gives the fields the shown order the snapshot recorded (after the records are in).
void restoreSnapshotOrder(MemTable &table, const std::string &fields);

} // namespace zem
