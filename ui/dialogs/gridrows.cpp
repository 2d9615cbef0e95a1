/*
 * Maps the dialogs' row numbering (row 0 the heading, row r the grid's row r - 1) onto a
 * QTableWidget, and moves rows by copying texts between items; the items stay in their cells and
 * keep their flags.
 */
#include "gridrows.h"

#include <QTableWidget>

namespace zem {

QString GridCell(const QTableWidget &grid, int column, int row)
{
    const QTableWidgetItem *item = row == 0 ? grid.horizontalHeaderItem(column) : grid.item(row - 1, column);
    return item ? item->text() : QString();
}

void SetGridCell(QTableWidget &grid, int column, int row, const QString &text)
{
    QTableWidgetItem *item = row == 0 ? grid.horizontalHeaderItem(column) : grid.item(row - 1, column);
    // A missing item is created: a header item for row 0, a cell item otherwise.
    if (item) item->setText(text);
    else if (row == 0) grid.setHorizontalHeaderItem(column, new QTableWidgetItem(text));
    else grid.setItem(row - 1, column, new QTableWidgetItem(text));
}

namespace {

// The row routines work on the grid's own rows.
QString text(const QTableWidget &grid, int row, int column) { return GridCell(grid, column, row + 1); }
// Adds 1 so that grid rows go through the heading-based numbering of SetGridCell.
void setText(QTableWidget &grid, int row, int column, const QString &value) { SetGridCell(grid, column, row + 1, value); }

} // namespace

void GridInsertRow(QTableWidget &grid, int index)
{
    // The row is added at the bottom and texts shift down from the end, so none is overwritten
    // before it is copied. Example with rows 0 to 2 and index 1: row 3 takes row 2, row 2 takes
    // row 1, then row 1 is cleared.
    grid.setRowCount(grid.rowCount() + 1);
    for (int row = grid.rowCount() - 1; row > index; --row)
        for (int column = 0; column < grid.columnCount(); ++column) setText(grid, row, column, text(grid, row - 1, column));
    for (int column = 0; column < grid.columnCount(); ++column) setText(grid, index, column, QString());
}

void GridDeleteRow(QTableWidget &grid, int index)
{
    // Each row from index takes the text of the row below; the now duplicate last row is dropped.
    for (int row = index; row < grid.rowCount() - 1; ++row)
        for (int column = 0; column < grid.columnCount(); ++column) setText(grid, row, column, text(grid, row + 1, column));
    grid.setRowCount(grid.rowCount() - 1);
}

void GridSwapRows(QTableWidget &grid, int a, int b)
{
    for (int column = 0; column < grid.columnCount(); ++column) {
        // The first row's text is saved before it is overwritten.
        const QString first = text(grid, a, column);
        setText(grid, a, column, text(grid, b, column));
        setText(grid, b, column, first);
    }
}

} // namespace zem
