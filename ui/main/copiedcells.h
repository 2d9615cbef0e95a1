#pragma once

#include "cellblocktext.h"
#include "fieldtype.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace zem {

class MemTable;

// One cell to paste: a text from another program, or a cell copied in this one with its
// kind and its null.
struct PastedCell
{
    FieldType kind = FieldType::ftWideString;
    bool null = false;
    QString text;
    double number = 0;
    std::int32_t integer = 0;
    bool truth = false;
};

// The clipboard type of our own for cells copied in the program, beside the text other
// programs read: numbers with every bit, truth values and nulls come back exactly.
inline const QString kCopiedCellsType = QStringLiteral("application/x-zemlar-cells");

// A block of view rows and fields read in one walk: the texts as the grid shows them
// (nulls empty) and the cells in the clipboard type of our own.
struct CopiedBlock
{
    CellBlockTexts texts;
    QByteArray cells;
};
CopiedBlock copyCells(const MemTable &table, int top, int left, int bottom, int right);

// Reads cells of our own clipboard type back, row by row. Bytes that are not such a block
// (cut short, or made by something else) are refused as a whole.
class CopiedCellsReader
{
public:
    bool read(const QByteArray &bytes);
    int rows() const { return static_cast<int>(rowStart_.size()); }
    int columns() const { return static_cast<int>(kinds_.size()); }
    void row(int r, std::vector<PastedCell> &out) const;

private:
    QByteArray bytes_;
    std::vector<FieldType> kinds_;
    std::vector<qsizetype> rowStart_;
};

} // namespace zem
