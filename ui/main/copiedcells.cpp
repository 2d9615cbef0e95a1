/*
 * Turns a rectangle of view cells into the program's own clipboard bytes and, in the same walk,
 * into the tab and comma texts; it also reads such bytes back. copyCells clips the rectangle to
 * the table, then writes the header and each cell's null flag and value. CopiedCellsReader::read
 * checks the whole buffer once and records where each row starts, so row can later decode any row
 * straight from that offset. Cursor is the bounds-checked forward reader used by both.
 */
#include "copiedcells.h"

#include "fieldtext.h"
#include "memtable.h"

#include <cstring>

namespace zem {

namespace {

// The layout: the mark, the row and column counts, one kind byte per column, then row by
// row one byte per cell (0 null, 1 a value) followed by the value: 8 bytes of a double,
// 4 of a whole number, 1 of a truth value, or a text's UTF-8 length (4 bytes) and bytes.
constexpr char kMark[] = "zemcells1";
// The terminating zero is left out: only the mark's nine characters are written and compared.
constexpr qsizetype kMarkSize = sizeof kMark - 1;

// Writes the value's raw bytes in the machine's own width and order; Cursor::get reads them back
// the same way.
template <typename T> void put(QByteArray &out, T value) { out.append(reinterpret_cast<const char *>(&value), sizeof value); }

// Reads forward through the bytes, failing at the first read past their end.
class Cursor
{
public:
    explicit Cursor(const QByteArray &bytes, qsizetype at = 0) : bytes_(bytes), at_(at) {}
    template <typename T> bool get(T &value)
    {
        // It compares the bytes left rather than adding to at_, so the test itself cannot
        // overflow.
        if (bytes_.size() - at_ < static_cast<qsizetype>(sizeof value)) return false;
        std::memcpy(&value, bytes_.constData() + at_, sizeof value);
        at_ += static_cast<qsizetype>(sizeof value);
        return true;
    }
    bool text(QString *out)
    {
        std::uint32_t length = 0;
        // The length is checked against the bytes that remain before any text is made; a length
        // running past the end fails.
        if (!get(length) || bytes_.size() - at_ < static_cast<qsizetype>(length)) return false;
        if (out) *out = QString::fromUtf8(bytes_.constData() + at_, static_cast<qsizetype>(length));
        at_ += static_cast<qsizetype>(length);
        return true;
    }
    bool cell(FieldType kind, PastedCell *out)
    {
        std::uint8_t present = 0;
        // A flag other than 0 or 1 means the bytes are not such a block. With out null, the cell
        // is only checked; read uses this.
        if (!get(present) || present > 1) return false;
        // The cell starts with zero values, and only the member of its kind is filled below.
        if (out) *out = PastedCell{kind, present == 0, {}, 0, 0, false};
        if (present == 0) return true;
        switch (kind) {
        case FieldType::ftFloat: { double v = 0; if (!get(v)) return false; if (out) out->number = v; return true; }
        case FieldType::ftInteger: { std::int32_t v = 0; if (!get(v)) return false; if (out) out->integer = v; return true; }
        case FieldType::ftBoolean: { std::uint8_t v = 0; if (!get(v) || v > 1) return false; if (out) out->truth = v != 0; return true; }
        // Every other kind is read as length-prefixed text, as copyCells' default branch wrote it.
        default: return text(out ? &out->text : nullptr);
        }
    }
    qsizetype at() const { return at_; }

private:
    const QByteArray &bytes_;
    qsizetype at_;
};

} // namespace

CopiedBlock copyCells(const MemTable &table, int top, int left, int bottom, int right)
{
    CopiedBlock block;
    // Clipping: with 5 view rows, bottom 10 becomes 4. If top then lies beyond bottom, the block
    // is returned empty, without even the mark.
    bottom = std::min(bottom, table.ViewRowCount() - 1);
    right = std::min(right, table.FieldCount() - 1);
    if (bottom < top || right < left) return block;
    QByteArray &out = block.cells;
    out.append(kMark, kMarkSize);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(bottom - top + 1));
    put<std::uint32_t>(out, static_cast<std::uint32_t>(right - left + 1));
    for (int column = left; column <= right; ++column) put<std::uint8_t>(out, static_cast<std::uint8_t>(table.Fields(column).DataType()));
    for (int row = top; row <= bottom; ++row) {
        const RowRef shown = table.rowAt(row);
        for (int column = left; column <= right; ++column) {
            const Field &field = table.Fields(column);
            // The shown text is made once per cell and serves both the clipboard texts and a text
            // cell's stored bytes.
            const QByteArray text = FieldGetText(field, shown).toUtf8();
            block.texts.cell(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
            const bool null = field.isNull(shown);
            put<std::uint8_t>(out, null ? 0 : 1);
            if (null) continue;
            switch (field.DataType()) {
            case FieldType::ftFloat: put(out, field.value(shown).number); break;
            case FieldType::ftInteger: put(out, field.value(shown).integer); break;
            case FieldType::ftBoolean: put<std::uint8_t>(out, field.value(shown).truth ? 1 : 0); break;
            default:
                // A text cell's shown text is the whole text.
                put<std::uint32_t>(out, static_cast<std::uint32_t>(text.size()));
                out.append(text);
            }
        }
        block.texts.endRow();
    }
    return block;
}

bool CopiedCellsReader::read(const QByteArray &bytes)
{
    // The bytes are kept so that row can decode from them later.
    bytes_ = bytes;
    kinds_.clear();
    rowStart_.clear();
    if (!bytes_.startsWith(QByteArrayView(kMark, kMarkSize))) return false;
    Cursor cursor(bytes_, kMarkSize);
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    // A block of no columns is refused.
    if (!cursor.get(rows) || !cursor.get(columns) || columns == 0) return false;
    for (std::uint32_t c = 0; c < columns; ++c) {
        std::uint8_t kind = 0;
        // A kind byte of 0, or one above ftInteger's value, refuses the block.
        if (!cursor.get(kind) || kind == 0 || kind > static_cast<std::uint8_t>(FieldType::ftInteger)) return false;
        kinds_.push_back(static_cast<FieldType>(kind));
    }
    // Walked once whole, so reading a row later cannot fail.
    for (std::uint32_t r = 0; r < rows; ++r) {
        rowStart_.push_back(cursor.at());
        for (const FieldType kind : kinds_)
            if (!cursor.cell(kind, nullptr)) return false;
    }
    // Bytes left over after the last row refuse the block too.
    return cursor.at() == bytes_.size();
}

// Precondition: read succeeded and r lies from 0 to rows() minus 1; rowStart_ is indexed
// unchecked.
void CopiedCellsReader::row(int r, std::vector<PastedCell> &out) const
{
    out.resize(kinds_.size());
    Cursor cursor(bytes_, rowStart_[static_cast<std::size_t>(r)]);
    // The results are not checked here, since read already walked every cell of every row.
    for (std::size_t c = 0; c < kinds_.size(); ++c) cursor.cell(kinds_[c], &out[c]);
}

} // namespace zem
