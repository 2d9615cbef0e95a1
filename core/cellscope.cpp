/*
 * Builds CellScopes from rectangles. Each rectangle is clipped to the table, the top and bottom
 * edges of all of them cut the rows into bands, and each band marks the columns of every rectangle
 * that covers it. Neighbouring bands with equal columns merge. Overlapping rectangles thus cover
 * each cell once, and a scope is read band by band in row order.
 */
#include "cellscope.h"

#include <algorithm>

namespace zem {

CellScope CellScope::wholeTable(int rows, int columns)
{
    // With no rows or no columns the rectangle is empty after clipping and dropped, giving an
    // empty scope.
    return rectangles({{0, 0, rows - 1, columns - 1}}, rows, columns);
}

CellScope CellScope::column(int rows, int columns, int column)
{
    return rectangles({{0, column, rows - 1, column}}, rows, columns);
}

CellScope CellScope::rectangles(const std::vector<CellRect> &rects, int rows, int columns)
{
    std::vector<CellRect> cut;
    std::vector<int> edges;
    for (CellRect r : rects) {
        r.top = std::max(r.top, 0);
        r.left = std::max(r.left, 0);
        r.bottom = std::min(r.bottom, rows - 1);
        r.right = std::min(r.right, columns - 1);
        if (r.bottom < r.top || r.right < r.left) continue;
        cut.push_back(r);
        edges.push_back(r.top);
        // bottom + 1 is the first row the rectangle no longer covers. For example rows 0–9 in
        // columns 0–1 and rows 5–14 in column 3 give edges 0, 5, 10 and 15.
        edges.push_back(r.bottom + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    CellScope scope;
    // Between two edges every row lies in the same rectangles.
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        Band band{edges[e], edges[e + 1] - 1, std::vector<bool>(static_cast<std::size_t>(columns), false)};
        bool any = false;
        for (const CellRect &r : cut) {
            // Testing the band's top row is enough, since every row of a band lies in the same
            // rectangles.
            if (r.top > band.top || r.bottom < band.top) continue;
            for (int c = r.left; c <= r.right; ++c) band.columns[static_cast<std::size_t>(c)] = true;
            any = true;
        }
        // Rows between rectangles form no band. Continuing the example: bands 0–4 {0,1}, 5–9
        // {0,1,3} and 10–14 {3}.
        if (!any) continue;
        if (!scope.bands.empty() && scope.bands.back().bottom + 1 == band.top && scope.bands.back().columns == band.columns)
            scope.bands.back().bottom = band.bottom;
        else
            scope.bands.push_back(std::move(band));
    }
    return scope;
}

bool CellScope::contains(int row, int column) const
{
    // Bands do not overlap, so the first band holding the row decides; a column outside the band's
    // width is not contained.
    for (const Band &band : bands)
        if (row >= band.top && row <= band.bottom)
            return column >= 0 && column < static_cast<int>(band.columns.size()) && band.columns[static_cast<std::size_t>(column)];
    return false;
}

} // namespace zem
