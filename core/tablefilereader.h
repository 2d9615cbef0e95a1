#pragma once

#include "fieldtype.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace zem {

class MemTable;

// Why the last read failed in the item stage: 0 until the first such failure.
struct TableReadStatusRecord
{
    std::uint8_t reason = 0;
    QString detail;
};
extern TableReadStatusRecord TableReadStatus;

// Item kinds and column kinds share the field kinds: ftWideString quoted text, ftBoolean,
// ftFloat, ftUnknown for null.
using TFieldTypeArray = std::vector<FieldType>;
using TIntegerArray = std::vector<int>;

// The items of the array: each item's text lies in the (in-place unescaped) UTF-8 text.
struct TableItems
{
    QByteArray text;
    std::vector<std::uint64_t> spans; // offset << 32 | byte length, one per item
    TFieldTypeArray kinds;            // one per item
    int columnCount = 0;
};

struct ParseOutcome
{
    std::uint8_t reason = 0; // 0: the layout is good
    QString detail;
};

using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// Splits the array of the file's text into items and checks the layout. Works on the
// UTF-8 text in place: unescaped item texts overwrite the bytes they were read from.
ParseOutcome ParseTableItems(TableItems &items, const ReadProgress &progress = {});

// Each column's kind and text size (UTF-16 code units) from the value items.
void InferColumnTypes(const TableItems &items, TFieldTypeArray &columnKinds, TIntegerArray &columnSizes);

// Reads the file into the table and leaves it closed. False when the content is rejected
// (TableReadStatus tells why for the item stage) or the table cannot be built from it;
// throws ZemError when the file cannot be read or is not valid UTF-8 as UTF-8.
bool TableFileReader(const QString &fileName, TextEncoding encoding, MemTable &table,
                     const ReadProgress &progress = {});

// The decoded text of a table file, as UTF-8; throws ZemError as TableFileReader does.
QByteArray readTableFileText(const QString &fileName, TextEncoding encoding);

// Reads already decoded UTF-8 text into the table, as TableFileReader does after decoding.
bool readTableText(QByteArray text, MemTable &table, const ReadProgress &progress = {});

} // namespace zem
