/*
 * Checks and writes a block of pasted cells. PasteBlock hands out one row at a time into a vector
 * the caller reuses: either from rows of plain text, all seen as wide strings, or from a
 * CopiedCellsReader that keeps each cell's kind and nulls. reviewPaste runs every row against the
 * target fields before anything is written. It counts cells the field would refuse and texts
 * longer than the field's size, naming the first few of each. The message helpers turn that review
 * into text, and storePastedCell then writes each cell.
 */
#include "pasteblock.h"

#include "cellinput.h"
#include "fieldtext.h"
#include "memtable.h"
#include "numbertext.h"

namespace zem {

namespace {

// With 8 refused cells, for example, five are named and the message ends with "and 3 more.".
constexpr int kNamed = 5; // cells named in a message; the rest are counted

// A copied cell's value as the grid shows it; what another kind of cell reads from it.
QString textOf(const PastedCell &cell)
{
    // A cell pasted into a field of another kind becomes the text the grid would show for it, so
    // it goes through the same checks as typed input.
    switch (cell.kind) {
    case FieldType::ftFloat: return formatNumberText(cell.number);
    case FieldType::ftInteger: return QString::number(cell.integer);
    case FieldType::ftBoolean: return cell.truth ? QStringLiteral("true") : QStringLiteral("false");
    default: return cell.text;
    }
}

void note(qint64 &count, QStringList &named, const Field &field, int row, const QString &what)
{
    // count rises on every call, but only the first kNamed cells are named. row + 1 gives a record
    // number that starts at 1.
    if (count++ < kNamed) named << QStringLiteral("%1, record %2: %3").arg(field.FieldName()).arg(row + 1).arg(what);
}

QString listed(const QStringList &named, qint64 count)
{
    QString text = named.join(u'\n');
    // The "more" line appears only when some counted cells were not named.
    if (count > named.size()) text += QStringLiteral("\nand %1 more.").arg(count - named.size());
    return text;
}

} // namespace

PasteBlock::PasteBlock(CellBlock texts) : texts_(std::move(texts))
{
    // The width is that of the longest row; shorter rows are not padded.
    for (const QStringList &row : texts_) width_ = std::max(width_, static_cast<int>(row.size()));
}

PasteBlock::PasteBlock(CopiedCellsReader cells) : cells_(std::move(cells)) { width_ = cells_->columns(); }

int PasteBlock::rows() const { return cells_ ? cells_->rows() : static_cast<int>(texts_.size()); }

int PasteBlock::width() const { return width_; }

void PasteBlock::row(int r, std::vector<PastedCell> &out) const
{
    if (cells_) {
        cells_->row(r, out);
        return;
    }
    // A text row becomes wide-string cells that are never null, one per text.
    const QStringList &texts = texts_[static_cast<std::size_t>(r)];
    out.resize(static_cast<std::size_t>(texts.size()));
    for (qsizetype c = 0; c < texts.size(); ++c) out[static_cast<std::size_t>(c)] = PastedCell{FieldType::ftWideString, false, texts[c], 0, 0, false};
}

PasteReview reviewPaste(const PasteBlock &block, const MemTable &table, int firstRow, int firstColumn, int columns)
{
    PasteReview review;
    std::vector<PastedCell> cells;
    for (int r = 0; r < block.rows(); ++r) {
        block.row(r, cells);
        // c stops at the narrower of columns and the row's own length. firstColumn + columns must
        // stay within the table's fields, because Fields is indexed directly.
        for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c) {
            const PastedCell &cell = cells[static_cast<std::size_t>(c)];
            const Field &field = table.Fields(firstColumn + c);
            const FieldType kind = field.DataType();
            // Null cells and cells of the field's own non-string kind already hold a valid value.
            // String cells are still checked for their length.
            if (cell.null || (cell.kind == kind && kind != FieldType::ftWideString)) continue;
            const QString text = textOf(cell);
            if (kind == FieldType::ftWideString) {
                // Pasting 12 characters into a field of size 10, for example, notes "12 characters
                // (at most 10)" and adds 10 to sizes.
                if (!exceedsSize(text, field.Size())) continue;
                note(review.tooLong, review.longCells, field, firstRow + r,
                     QStringLiteral("%1 characters (at most %2)").arg(text.size()).arg(field.Size()));
                review.sizes.insert(field.Size());
            } else if (readCellInput(kind, text).outcome == CellInput::Refused) {
                note(review.refused, review.refusedCells, field, firstRow + r, refusalReason(kind, text));
            }
        }
    }
    return review;
}

QString refusedPasteMessage(const PasteReview &review)
{
    return (review.refused == 1 ? QStringLiteral("Nothing was pasted: 1 cell cannot take its value.")
                                : QStringLiteral("Nothing was pasted: %1 cells cannot take their values.").arg(review.refused)) +
           QStringLiteral("\n\n") + listed(review.refusedCells, review.refused) +
           QStringLiteral("\n\nA number looks like 3.5 or 3,5; a truth value is true or false (also yes or no, 1 or 0); "
                          "an empty field leaves the cell without a value.");
}

QString longPasteQuestion(const PasteReview &review)
{
    return (review.tooLong == 1 ? QStringLiteral("1 pasted text is longer than its column allows:")
                                : QStringLiteral("%1 pasted texts are longer than their columns allow:").arg(review.tooLong)) +
           QStringLiteral("\n\n") + listed(review.longCells, review.tooLong);
}

QString cutAnswer(const PasteReview &review)
{
    // Sizes {10} give "Cut to 10 characters"; sizes {10, 20} give the general answer.
    if (review.sizes.size() == 1) return QStringLiteral("Cut to %1 characters").arg(*review.sizes.begin());
    return QStringLiteral("Cut each to its column's size");
}

void storePastedCell(Field &field, const PastedCell &cell)
{
    if (cell.null) {
        // A null cell clears the field whatever its kind.
        field.Clear();
        return;
    }
    if (cell.kind != field.DataType()) {
        // A cell of another kind is stored through the same typed-text path that reviewPaste
        // checked.
        storeTypedText(field, textOf(cell));
        return;
    }
    // A cell of the field's own kind stores its value directly, with no round trip through text.
    switch (cell.kind) {
    case FieldType::ftFloat: field.SetAsFloat(cell.number); break;
    case FieldType::ftInteger: field.SetAsInteger(cell.integer); break;
    case FieldType::ftBoolean: field.SetAsBoolean(cell.truth); break;
    default: field.SetAsString(cell.text); break;
    }
}

} // namespace zem
