#pragma once
// A computation table's cell read as a number or as an angle in radians.
#include "core/QivAngles.h"
#include "core/VbNumber.h"
#include "platform/grid/Grid.h"

namespace vn::compute {

inline double NumberAt(const vn::grid::Grid& grid, int row, int col) {
    return vb::Val(grid.TextView(row, col));
}
inline double RadiansAt(const vn::grid::Grid& grid, int row, int col) {
    return Qivutils::DMSToRad(grid.TextView(row, col));
}

} // namespace vn::compute
