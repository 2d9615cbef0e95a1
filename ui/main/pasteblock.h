#pragma once

#include "copiedcells.h"

#include <QStringList>

#include <optional>
#include <set>

namespace zem {

class Field;
class MemTable;

// The cells a paste writes: cells copied in the program, with their kinds and nulls, or
// the rows of a text.
class PasteBlock
{
public:
    explicit PasteBlock(CellBlock texts);
    explicit PasteBlock(CopiedCellsReader cells);

    int rows() const;
    int width() const; // of the widest row
    // A row's cells; a text's row may be shorter than the block is wide.
    void row(int r, std::vector<PastedCell> &out) const;

private:
    CellBlock texts_;
    std::optional<CopiedCellsReader> cells_;
    int width_ = 0;
};

// What a paste from view row firstRow and field firstColumn over `columns` fields would do
// that the user hears of first: cells that cannot take their value (the paste is refused
// as a whole) and texts longer than their column's size (cut only if the user agrees). The
// first five of each are named by column, record and what is wrong.
struct PasteReview
{
    qint64 refused = 0;
    QStringList refusedCells;
    qint64 tooLong = 0;
    QStringList longCells;
    std::set<int> sizes; // of the columns the long texts go to
};
PasteReview reviewPaste(const PasteBlock &block, const MemTable &table, int firstRow, int firstColumn, int columns);

QString refusedPasteMessage(const PasteReview &review);
QString longPasteQuestion(const PasteReview &review);
// The answer that pastes the long texts cut: "Cut to K characters".
QString cutAnswer(const PasteReview &review);

// Stores a pasted cell: its own value (or null) when it comes with the field's kind, else
// its text as typed text is stored.
void storePastedCell(Field &field, const PastedCell &cell);

} // namespace zem
