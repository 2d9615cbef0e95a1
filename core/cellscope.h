#pragma once

#include <vector>

namespace zem {

// A rectangle of cells in view rows and columns, both ends included.
struct CellRect
{
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;
};

// The cells a search or a replacement covers: row ranges that do not overlap, in order,
// each with the columns it covers. A selection of overlapping rectangles covers each cell
// once.
struct CellScope
{
    struct Band
    {
        int top = 0;
        int bottom = -1;
        std::vector<bool> columns;
    };
    std::vector<Band> bands;

    static CellScope wholeTable(int rows, int columns);
    static CellScope column(int rows, int columns, int column);
    // The rectangles cut to the table's rows and columns.
    static CellScope rectangles(const std::vector<CellRect> &rects, int rows, int columns);

    bool contains(int row, int column) const;
    bool empty() const { return bands.empty(); }
};

} // namespace zem
