#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QMimeData;

namespace zem {

using CellBlock = std::vector<QStringList>; // rows of cell texts

// A block of cells as spreadsheets exchange it: tab between cells, CR LF between rows; a
// cell holding a tab, a line break or a quotation mark is enclosed in quotation marks,
// its own ones doubled.
QString tabSeparatedText(const CellBlock &block);

// The same block as comma-separated text.
QString commaSeparatedText(const CellBlock &block);

// Reads such text back: a cell starting with a quotation mark runs to the closing one;
// rows end at CR LF, LF or CR; a line break at the very end ends the last row.
CellBlock parseTabSeparated(const QString &text);

// The clipboard's content for a copied block: plain text and text/csv.
QMimeData *cellBlockMimeData(const CellBlock &block);

} // namespace zem
