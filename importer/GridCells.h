#pragma once
// Cells of the input grid as the readers and writers take them: by row and
// column, a column past the grid's last reading as empty text (a short line, or
// a grid narrower than the layout), so no reader widens the grid to read it.
#include <string>
#include <string_view>

#include "platform/grid/Grid.h"

namespace importer {

inline std::string_view CellAt(const vn::grid::Grid& grid, int row, int col) {
    return col < grid.Cols() ? grid.TextView(row, col) : std::string_view();
}

inline std::string CellText(const vn::grid::Grid& grid, int row, int col) {
    return std::string(CellAt(grid, row, col));
}

// True when every cell of the row is empty (an empty line of a text file).
inline bool RowIsEmpty(const vn::grid::Grid& grid, int row) {
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.TextView(row, c).empty()) return false;
    return true;
}

} // namespace importer
