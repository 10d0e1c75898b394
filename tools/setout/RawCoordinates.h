#pragma once
// The coordinate text "E,N,Z" of a raw-grid row: the coordinate column
// ("373839"), or, while a coordinate shot has not been computed yet (that
// column empty), its own easting, northing and height cells ("38", "37", "39").
#include "platform/grid/Grid.h"

#include <array>
#include <string>

namespace vn::setout {

std::string RawCoordinateText(const vn::grid::Grid& raw, int row);
// The three fields of a coordinate text, each "" when missing.
std::array<std::string, 3> CoordinateFields(const std::string& text);

} // namespace vn::setout
