#pragma once
// The room corner and floor fits of the room setting-out wizard and the rows
// they work on. The corner fit is the coordinate transformation window's
// least-squares similarity fit with the scale held at 1 (rotation and shifts
// free) of the ticked instrument corners onto the corners clicked in the
// drawing; the floor fit takes the mean level of the ticked floor points as
// level 0. Both write every row's Measured and Error cells and flag the rows
// whose error exceeds the tolerance (shown red).
//
// Accuracy: the corner fit agrees with an independent closed-form rigid
// least-squares fit within 1e-9 m (RoomFitTest, with planted noise).
#include "RoomTransform.h"

#include <string>
#include <vector>

namespace vn::setout {

// A row of grdCorners; the cells are comma texts (see RoomTransform.h).
struct CornerRow {
    bool use = true;
    std::string point;    // the row number
    std::string raw;      // instrument easting, northing, 0
    std::string measured; // raw through the current fit
    std::string computed; // the drawing point clicked
    std::string error;    // measured minus computed
    bool red = false;
};

// A row of grdFloor.
struct FloorRow {
    bool use = true;
    std::string point;
    std::string raw;      // instrument level
    std::string measured; // level minus the mean of the ticked levels
    std::string error;
    bool red = false;
};

// The fit of the ticked corners (one: a shift only; none: the identity). The
// result's dZ is the fitted level shift (0: the corner cells carry level 0).
RoomTransform FitCornerRows(const std::vector<CornerRow>& rows);
// Writes Measured, Error and the red flag of every row, ticked or not: red when
// the X or the Y error exceeds the tolerance (metres).
void ShowCornerErrors(std::vector<CornerRow>& rows, const RoomTransform& fit, double tolerance);

// Returns the mean level of the ticked rows (0 when none) after writing every
// row's Measured and Error (level minus the mean, three decimals) and red flag.
double FitFloorRows(std::vector<FloorRow>& rows, double tolerance);

} // namespace vn::setout
