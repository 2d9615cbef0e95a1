#include "gridrows.h"

#include <QTableWidget>

namespace zem {

namespace {

QString text(const QTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text() : QString();
}

// Sets a cell's text and keeps the item (and its flags) where there is one.
void setText(QTableWidget &grid, int row, int column, const QString &value)
{
    if (QTableWidgetItem *item = grid.item(row, column)) item->setText(value);
    else grid.setItem(row, column, new QTableWidgetItem(value));
}

} // namespace

void GridInsertRow(QTableWidget &grid, int index)
{
    grid.setRowCount(grid.rowCount() + 1);
    for (int row = grid.rowCount() - 1; row > index; --row)
        for (int column = 0; column < grid.columnCount(); ++column) setText(grid, row, column, text(grid, row - 1, column));
    for (int column = 0; column < grid.columnCount(); ++column) setText(grid, index, column, QString());
}

void GridDeleteRow(QTableWidget &grid, int index)
{
    for (int row = index; row < grid.rowCount() - 1; ++row)
        for (int column = 0; column < grid.columnCount(); ++column) setText(grid, row, column, text(grid, row + 1, column));
    grid.setRowCount(grid.rowCount() - 1);
}

void GridSwapRows(QTableWidget &grid, int a, int b)
{
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QString first = text(grid, a, column);
        setText(grid, a, column, text(grid, b, column));
        setText(grid, b, column, first);
    }
}

} // namespace zem
