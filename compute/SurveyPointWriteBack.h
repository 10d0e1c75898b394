#pragma once
// The raw grid's side of applying a coordinate transformation: a survey point
// moved in the drawing gets its new position in its raw row, and a station's
// rows (set-ups, controls, station information of the same point id) follow it,
// with the orientation of each control row turned by the rotation.
#include <string>

namespace vn::grid {
class Grid;
}

namespace vn::compute {

// Writes the new position of the point whose raw row is `rawRow` (nothing when
// that is not a data row of the raw grid). `theta` is the transformation's
// clockwise rotation in radians.
void WriteMovedSurveyPoint(vn::grid::Grid& raw, int rawRow, double e, double n, double z, double theta);

} // namespace vn::compute
