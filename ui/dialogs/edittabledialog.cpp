/*
 * Implements the restructure dialog: a four-column grid (old name, new name, kind, size), four row
 * buttons beside it and OK and Cancel below. KindSizeBoxes owns the kind and size lists laid over
 * the grid and the cell access; Cell, SetCell, CurrentRow and CellEditing forward to it, counting
 * row 0 as the heading. FormShow refills the rows from the table set by SetCurrentTable, and the
 * row buttons move texts with the gridrows routines. Inserted grid rows come without locked items,
 * so lockOldNames runs again after each insert.
 */
#include "edittabledialog.h"

#include "dialogwidgets.h"
#include "screenfit.h"
#include "gridrows.h"
#include "kindsizeboxes.h"
#include "memtable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include <tuple>

namespace zem {

namespace {

// Column indices of the grid, also handed to KindSizeBoxes for the kind and size columns.
constexpr int kOldName = 0;
constexpr int kNewName = 1;
constexpr int kKind = 2;
constexpr int kSize = 3;

// A flat picture button 23 by 22 at x 16; the dialog stacks four of them 32 pixels apart.
QToolButton *rowButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const char *hint, int y)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(16, y, 23, 22);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setToolTip(QString::fromUtf8(hint));
    button->setAccessibleName(button->toolTip()); // the button shows only a picture
    return button;
}

} // namespace

TfmEditTable::TfmEditTable(QWidget *parent) : QDialog(parent)
{
    setUpFixedDialog(*this, "fmEditTable", {463, 321}, "MS Sans Serif");

    sgFields = addColumnGrid(this, 4, {48, 24, 401, 241});
    // 92 pixels is only the starting width; fitColumns widens columns when the dialog is shown.
    for (int column = 0; column < 4; ++column) sgFields->setColumnWidth(column, 92);
    sgFields->setSelectionMode(QAbstractItemView::SingleSelection);

    // The boxes object creates both drop-down lists on the dialog; the dialog keeps them as
    // cbTypes and cbSize.
    boxes_ = new KindSizeBoxes(this, sgFields, kKind, kSize);
    cbTypes = boxes_->types();
    cbSize = boxes_->sizes();

    sbRowUp = rowButton(this, "sbRowUp", QStyle::SP_ArrowUp, "Zeile nach oben", 88);
    sbRowInsert = rowButton(this, "sbRowInsert", QStyle::SP_FileDialogNewFolder, "Einfügen", 120);
    sbRowDelete = rowButton(this, "sbRowDelete", QStyle::SP_TrashIcon, "Löschen", 152);
    sbRowDown = rowButton(this, "sbRowDown", QStyle::SP_ArrowDown, "Zeile nach unten", 184);

    // std::tie unpacks the (OK, Cancel) pair into the two members.
    std::tie(BitBtn1, bbCancel) = addOkCancelButtons(*this, this, "BitBtn1", {48, 280, 65, 25}, "bbCancel", {350, 280, 99, 25});
    connect(sbRowUp, &QToolButton::clicked, this, &TfmEditTable::sbRowUpClick);
    connect(sbRowDown, &QToolButton::clicked, this, &TfmEditTable::sbRowDownClick);
    connect(sbRowInsert, &QToolButton::clicked, this, &TfmEditTable::sbRowInsertClick);
    connect(sbRowDelete, &QToolButton::clicked, this, &TfmEditTable::sbRowDeleteClick);
    connect(sgFields, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        // A negative row or column means no current cell, as when the grid has been emptied.
        if (row < 0 || column < 0) return;
        // The old names form a fixed column: the selection moves on to the new name.
        if (column == kOldName) { sgFields->setCurrentCell(row, kNewName); return; }
        // Grid row r is dialog row r + 1, the numbering selectCell expects.
        sgFieldsSelectCell(column, row + 1);
    });

    // The kind and size columns must fit their lists' full width, so a list laid over a cell shows
    // its whole text.
    whenShown(*this, [this] { fitColumns(sgFields, {0, 0, cbTypes->sizeHint().width(), cbSize->sizeHint().width()}); });
    fitDialogToScreen(*this, sgFields, 100);
    // Sets the title and the column headings.
    FormCreate();
}

void TfmEditTable::FormCreate()
{
    setWindowTitle(QStringLiteral("Tabelle umstrukturieren"));
    sgFields->setHorizontalHeaderLabels({QStringLiteral("Alter Feldname"), QStringLiteral("Neuer Feldname"),
                                         QStringLiteral("Datentyp"), QStringLiteral("Länge")});
}

// With no table set, the grid is emptied and nothing is selected.
void TfmEditTable::FormShow()
{
    const int columns = table_ ? table_->FieldCount() : 0;
    // Blocking the grid's signals keeps currentCellChanged from laying lists over cells while rows
    // are filled.
    sgFields->blockSignals(true);
    sgFields->setRowCount(columns);
    for (int i = 0; i < columns; ++i) {
        const Field &field = table_->Fields(i);
        const int row = i + 1;
        SetCell(kOldName, row, field.FieldName());
        SetCell(kNewName, row, field.FieldName());
        SetCell(kKind, row, kindText(field.DataType()));
        // Only String columns carry a size; other kinds show the "-----" marker KindSizeBoxes also
        // uses.
        SetCell(kSize, row, field.DataType() == FieldType::ftWideString ? QString::number(field.Size()) : QStringLiteral("-----"));
    }
    lockOldNames();
    sgFields->blockSignals(false);
    if (columns == 0) return;
    // The current row carries over between showings; its new name becomes the selected cell.
    const int row = std::clamp(CurrentRow(), 1, columns);
    sgFields->blockSignals(true);
    // The cell is set silently and selectCell is called directly, so it runs even when the current
    // cell does not change and currentCellChanged would not be emitted.
    sgFields->setCurrentCell(row - 1, kNewName);
    sgFields->blockSignals(false);
    sgFieldsSelectCell(kNewName, row);
}

void TfmEditTable::lockOldNames()
{
    // Rows added by setRowCount have no items, so a missing old-name item is created before it is
    // locked.
    for (int row = 0; row < sgFields->rowCount(); ++row) {
        QTableWidgetItem *item = sgFields->item(row, kOldName);
        if (!item) sgFields->setItem(row, kOldName, item = new QTableWidgetItem);
        // Enabled only: neither selectable nor editable, so TypingReplaces leaves these cells
        // alone too.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button()); // drawn as the fixed column it is
    }
}

// One more than the grid's rows, for the heading row 0.
int TfmEditTable::RowCount() const { return sgFields->rowCount() + 1; }
QString TfmEditTable::Cell(int column, int row) const { return boxes_->cell(column, row); }
void TfmEditTable::SetCell(int column, int row, const QString &text) { boxes_->setCell(column, row, text); }
int TfmEditTable::CurrentRow() const { return boxes_->currentRow(); }
bool TfmEditTable::CellEditing() const { return boxes_->cellEditing(); }

// One entry per grid row in its shown order; a row with an empty old name is one inserted here.
std::vector<RestructureRow> TfmEditTable::FieldRows() const
{
    std::vector<RestructureRow> rows;
    for (int row = 1; row < RowCount(); ++row)
        rows.push_back({Cell(kOldName, row), Cell(kNewName, row), Cell(kKind, row), Cell(kSize, row)});
    return rows;
}

void TfmEditTable::setCurrentRow(int row)
{
    // Keeps the current column, but never the locked old-name column: column -1 or 0 becomes the
    // new name.
    const int column = std::max(sgFields->currentColumn(), int(kNewName));
    sgFields->setCurrentCell(row - 1, column);
}

void TfmEditTable::sgFieldsSelectCell(int column, int row) { boxes_->selectCell(column, row); }
void TfmEditTable::PlaceTypesBox(const QRect &cell) { boxes_->placeBox(cbTypes, cell); }
void TfmEditTable::PlaceSizeBox(const QRect &cell) { boxes_->placeBox(cbSize, cell); }
void TfmEditTable::cbTypesChange() { boxes_->typesChanged(); }
void TfmEditTable::cbSizeChange() { boxes_->sizeChanged(); }
void TfmEditTable::cbTypesEnter() { boxes_->typesEntered(); }
void TfmEditTable::cbSizeEnter() { boxes_->sizeEntered(); }

void TfmEditTable::sbRowUpClick()
{
    const int row = CurrentRow();
    // Row 1 cannot move up; 0 means no current row.
    if (row < 2) return;
    // Dialog rows row and row - 1 are grid rows row - 1 and row - 2. Moving the current cell
    // afterwards emits currentCellChanged, which lays the lists over the moved row.
    GridSwapRows(*sgFields, row - 1, row - 2);
    setCurrentRow(row - 1);
}

void TfmEditTable::sbRowDownClick()
{
    const int row = CurrentRow();
    // Example: 5 grid rows give RowCount 6, so dialog row 5 is the last and stays.
    if (row < 1 || row >= RowCount() - 1) return;
    GridSwapRows(*sgFields, row - 1, row);
    setCurrentRow(row + 1);
}

void TfmEditTable::sbRowInsertClick()
{
    // With no current row the new row goes in at the top.
    const int row = std::max(CurrentRow(), 1);
    // The current row and all below it move down, so the new row takes the current row's number.
    GridInsertRow(*sgFields, row - 1);
    lockOldNames();
    // The new row is the current one; its old name stays empty, marking a new column.
    SetCell(kNewName, row, QStringLiteral("Feld") + QString::number(RowCount() - 1));
    SetCell(kKind, row, kindText(FieldType::ftWideString));
    SetCell(kSize, row, QStringLiteral("32"));
    setCurrentRow(row);
    // The current cell's index is unchanged by the insert, so setCurrentRow may emit no signal;
    // the cell is selected here directly.
    sgFieldsSelectCell(std::max(sgFields->currentColumn(), int(kNewName)), row);
}

void TfmEditTable::sbRowDeleteClick()
{
    const int row = CurrentRow();
    // RowCount 2 means one grid row, which is never deleted.
    if (RowCount() <= 2 || row < 1) return;
    GridDeleteRow(*sgFields, row - 1);
    // The row below takes the deleted row's number; after deleting the last of 5 rows the current
    // row becomes 4.
    setCurrentRow(std::min(row, RowCount() - 1));
}

} // namespace zem
