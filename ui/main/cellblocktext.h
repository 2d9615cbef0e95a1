#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace zem {

using CellBlock = std::vector<QStringList>; // rows of cell texts

// Reads a block of cells as spreadsheets exchange it (tab between cells, CR LF between
// rows): a cell starting with a quotation mark runs to the closing one; rows end at CR LF,
// LF or CR; a line break at the very end ends the last row.
CellBlock parseTabSeparated(const QString &text);

// A block of cells in both forms the clipboard offers, built cell by cell in UTF-8 without
// the cells held as strings of their own (copying ten million records then costs about
// their text twice, not many times over): tab between cells, CR LF between rows, a cell
// holding a tab, a line break or a quotation mark enclosed in quotation marks, its own ones
// doubled; and the same block as comma-separated text.
class CellBlockTexts
{
public:
    void cell(std::string_view utf8); // the next cell of the row
    void endRow();
    const QByteArray &tabSeparated() const { return tab_; }
    const std::string &commaSeparated() const { return csv_; }
    // The clipboard's content: plain text and text/csv. Leaves this empty.
    QMimeData *takeMimeData();

private:
    QByteArray tab_;
    std::string csv_;
    bool rowStarted_ = false;
    bool anyRow_ = false;
};

} // namespace zem
