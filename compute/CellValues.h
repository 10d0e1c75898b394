#pragma once
// A computation table's cell read as a number or as an angle in radians.
#include "Grid.h"
#include "QivAngles.h"
#include "VbNumber.h"

namespace vn::compute {

inline double NumberAt(const vn::grid::Grid& grid, int row, int col) {
    return vb::Val(grid.TextView(row, col));
}
inline double RadiansAt(const vn::grid::Grid& grid, int row, int col) {
    return Qivutils::DMSToRad(grid.TextView(row, col));
}

} // namespace vn::compute
