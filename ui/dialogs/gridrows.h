#pragma once

class QTableWidget;

namespace zem {

// Row routines for any string grid, by the grid's own row numbers.
// Inserts an empty row at index; the rows from index on move down by one.
void GridInsertRow(QTableWidget &grid, int index);
// Removes the row at index; the rows below move up by one.
void GridDeleteRow(QTableWidget &grid, int index);
// Exchanges the texts of two rows, column by column.
void GridSwapRows(QTableWidget &grid, int a, int b);

} // namespace zem
