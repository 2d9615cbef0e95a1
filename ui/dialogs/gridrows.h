#pragma once

#include <QString>

class QTableWidget;

namespace zem {

// A cell of a string grid counted as the column dialogs count it: row 0 is the heading,
// row r the grid's row r - 1. Setting a cell keeps its item (and the item's flags).
QString GridCell(const QTableWidget &grid, int column, int row);
void SetGridCell(QTableWidget &grid, int column, int row, const QString &text);

// Row routines for any string grid, by the grid's own row numbers.
// Inserts an empty row at index; the rows from index on move down by one.
void GridInsertRow(QTableWidget &grid, int index);
// Removes the row at index; the rows below move up by one.
void GridDeleteRow(QTableWidget &grid, int index);
// Exchanges the texts of two rows, column by column.
void GridSwapRows(QTableWidget &grid, int a, int b);

} // namespace zem
