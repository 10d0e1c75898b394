#pragma once
// What the editor checks of its grids before it writes an FRG: a row the road
// control cannot take, or elements that do not meet, is refused naming the grid,
// the row and what is wrong, and no FRG is written, so the FRG last applied (and
// the element files made of it) stay as they were.
//
// Refused: an unknown type; a start chainage, easting, northing or level that is
// no number, or any other number the FRG carries (radius, RL, origin, gradient,
// b value) that is not empty and no number; a parabola without its b value; a bearing text without its
// degree, minute or second marks; an arc with a radius of 0 (horizontal or vertical), a transition with an RL
// of 0 or no origin; a negative length; a row after the "End" row; a start chainage below the row before's;
// an element whose length does not bring it to the next row's start chainage, or whose end point (plan
// position, or level) lies more than kJoinTolerance from the next row's start; a last row that is no "End"
// row and has no length (the FRG's END line is made of it). Rows whose cells are all empty (the fresh grid's
// row) are left out of the FRG and of the checks.
#include "RoadGrids.h"
#include "RoadTolerances.h"

#include <optional>
#include <string>

namespace vn::roads {

struct GridFault {
    std::string grid; // "Horizontal" or "Vertical"
    int row = 0;
    std::string reason;
    // "Horizontal alignment row 3: the arc has a radius of 0. The road was not applied."
    std::string Message() const;
};

std::optional<GridFault> CheckHorizontalGrid(const vn::grid::Grid& gridHRZ);
std::optional<GridFault> CheckVerticalGrid(const vn::grid::Grid& gridVRT);
std::optional<GridFault> CheckRoadGrids(const RoadGrids& grids);

// Whether every cell of a data row after "Seg" is empty.
bool IsBlankRow(const vn::grid::Grid& grid, int row);

} // namespace vn::roads
