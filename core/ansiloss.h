#pragma once

#include <QString>

#include <vector>

namespace zem {

class MemTable;

// A cell (or column name) whose text ANSI cannot hold: its column, its record number in
// the table's current order counting from 1 (0 for the column's name), and its text.
struct AnsiLossExample
{
    QString column;
    int record = 0;
    QString text;
};

struct AnsiLossReport
{
    qint64 cells = 0; // cells and column names that would lose characters
    std::vector<AnsiLossExample> examples;

    bool empty() const { return cells == 0; }
    // "N cells hold characters that ANSI cannot store; they will be written as '?'."
    QString summary() const;
    // One line for each example: "Column, record R: text".
    QString details() const;
};

// Finds what writing the table (names and cells) in ANSI would turn into '?'. A scan of
// the stored UTF-8, which skips ASCII eight bytes at a time.
// names: whether the column names are written too.
AnsiLossReport findAnsiLosses(MemTable &table, bool names = true, int maxExamples = 5);

} // namespace zem
