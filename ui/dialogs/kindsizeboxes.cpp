/*
 * Keeps the kind list and the size list lying over the grid cell being edited, and keeps each
 * row's kind and size cells consistent: a String row carries a size, any other row the "-----"
 * marker. selectCell runs when a cell becomes current; the lists' activated signals write a choice
 * into the current row; followCells answers the grid model's changes so a shown list stays over
 * its row and shows that cell's text. The event filter hides one list when the other takes the
 * focus.
 */
#include "kindsizeboxes.h"

#include "fieldtype.h"
#include "gridrows.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QTableWidget>

namespace zem {

namespace {

// Size-cell text of any row that is not String.
const QString kNoSize = QStringLiteral("-----");
const QString kDefaultSize = QStringLiteral("32");

} // namespace

KindSizeBoxes::KindSizeBoxes(QDialog *dialog, QTableWidget *grid, int kindColumn, int sizeColumn)
    : QObject(dialog), dialog_(dialog), grid_(grid), kindColumn_(kindColumn), sizeColumn_(sizeColumn),
      types_(new QComboBox(dialog)), sizes_(new QComboBox(dialog))
{
    types_->setObjectName(QStringLiteral("cbTypes"));
    types_->addItems({kindText(FieldType::ftWideString), kindText(FieldType::ftFloat), kindText(FieldType::ftBoolean)});
    types_->setCurrentIndex(0);
    types_->hide();
    sizes_->setObjectName(QStringLiteral("cbSize"));
    sizes_->addItems({"0", "1", "2", "4", "8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096"});
    // No size is selected until a size cell is chosen.
    sizes_->setCurrentIndex(-1);
    sizes_->hide();
    // activated fires only on a user's choice, so the setCurrentIndex calls made here from cell
    // texts write nothing back.
    connect(types_, &QComboBox::activated, this, &KindSizeBoxes::typesChanged);
    connect(sizes_, &QComboBox::activated, this, &KindSizeBoxes::sizeChanged);
    types_->installEventFilter(this);
    sizes_->installEventFilter(this);
    // A list shown over a cell keeps showing that cell's text when the rows change under it
    // (the field count stepped down and up again resets a row to String).
    QAbstractItemModel *model = grid_->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &KindSizeBoxes::followCells);
    connect(model, &QAbstractItemModel::rowsInserted, this, &KindSizeBoxes::followCells);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &KindSizeBoxes::followCells);
    connect(model, &QAbstractItemModel::modelReset, this, &KindSizeBoxes::followCells);
}

void KindSizeBoxes::followCells()
{
    // A hidden list is not touched; a list whose row no longer exists hides.
    const auto follow = [this](QComboBox *box, int column, int row, bool fallBackToFirst) {
        if (!box->isVisible()) return;
        if (row < 1 || row > grid_->rowCount()) {
            box->hide();
            return;
        }
        const int item = box->findText(cell(column, row));
        // Unknown text puts the kind list on its first item, String; the size list shows no
        // selection (-1).
        box->setCurrentIndex(item < 0 && fallBackToFirst ? 0 : item);
        // The row may have moved, so the list is laid over its cell again.
        placeBox(box, grid_->visualRect(grid_->model()->index(row - 1, column)));
    };
    follow(types_, kindColumn_, typesRow_, true);
    follow(sizes_, sizeColumn_, sizesRow_, false);
}

QString KindSizeBoxes::cell(int column, int row) const { return GridCell(*grid_, column, row); }

void KindSizeBoxes::setCell(int column, int row, const QString &text) { SetGridCell(*grid_, column, row, text); }

// The grid's -1 becomes 0, no row; callers return on a row below 1.
int KindSizeBoxes::currentRow() const { return grid_->currentRow() + 1; }

void KindSizeBoxes::setCellEditing(bool on)
{
    cellEditing_ = on;
    // With editing off, the grid has no edit triggers, and TypingReplaces lets keys pass as well.
    grid_->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                              : QAbstractItemView::NoEditTriggers);
}

void KindSizeBoxes::selectCell(int column, int row)
{
    const QRect rect = grid_->visualRect(grid_->model()->index(row - 1, column));
    const QString string = kindText(FieldType::ftWideString);
    if (column == kindColumn_) {
        typesRow_ = row;
        setCellEditing(true);
        types_->show();
        const int item = types_->findText(cell(kindColumn_, row));
        types_->setCurrentIndex(item < 0 ? 0 : item);
        placeBox(types_, rect);
    } else if (column == sizeColumn_) {
        sizesRow_ = row;
        placeBox(sizes_, rect);
        // A row that is not String: its size cell is forced to "-----" and takes no typing.
        if (cell(kindColumn_, row) != string) {
            sizes_->hide();
            setCellEditing(false);
            setCell(sizeColumn_, row, kNoSize);
        } else {
            sizes_->show();
            setCellEditing(true);
            // A String row still holding the marker gets the default size "32".
            if (cell(sizeColumn_, row) == kNoSize) {
                sizes_->setCurrentIndex(sizes_->findText(kDefaultSize));
                setCell(sizeColumn_, row, kDefaultSize);
            } else {
                // A size not in the list, such as "100", leaves the list without a selection while
                // the cell keeps its text.
                sizes_->setCurrentIndex(sizes_->findText(cell(sizeColumn_, row)));
            }
        }
    } else {
        types_->hide();
        sizes_->hide();
        setCellEditing(true);
    }
}

void KindSizeBoxes::placeBox(QComboBox *box, const QRect &rect)
{
    // The lists are children of the dialog, so viewport coordinates are mapped to it; bottomRight
    // lies one pixel inside the cell, hence the added (1, 1).
    const QPoint topLeft = grid_->viewport()->mapTo(dialog_, rect.topLeft());
    const QPoint bottomRight = grid_->viewport()->mapTo(dialog_, rect.bottomRight() + QPoint(1, 1));
    box->setGeometry(topLeft.x(), topLeft.y(), bottomRight.x() - topLeft.x(), box->sizeHint().height());
    // Above the grid, which would otherwise cover the list.
    box->raise();
}

void KindSizeBoxes::typesChanged()
{
    sizes_->hide();
    // The current row is written, not typesRow_.
    const int row = currentRow();
    if (row < 1) return;
    setCell(kindColumn_, row, types_->currentText());
    // A new kind resets the size: "32" for String, "-----" for any other kind.
    setCell(sizeColumn_, row, types_->currentText() == kindText(FieldType::ftWideString) ? kDefaultSize : kNoSize);
}

void KindSizeBoxes::sizeChanged()
{
    types_->hide();
    const int row = currentRow();
    if (row < 1) return;
    // A size is kept only on a String row; any other row gets "-----".
    setCell(sizeColumn_, row, cell(kindColumn_, row) == kindText(FieldType::ftWideString) ? sizes_->currentText() : kNoSize);
}

void KindSizeBoxes::typesEntered() { sizes_->hide(); }
void KindSizeBoxes::sizeEntered() { types_->hide(); }

bool KindSizeBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == types_) typesEntered();
        else if (watched == sizes_) sizeEntered();
    }
    // The event always goes on; the filter only watches for the focus.
    return QObject::eventFilter(watched, event);
}

} // namespace zem
