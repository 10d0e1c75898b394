#pragma once
// The alignment as the editor's grids describe it, worked out from the grid rows
// alone: the plan position and bearing along each horizontal element, the design
// level along each vertical element. The editor checks with it that consecutive
// elements meet before it writes an FRG; the tests hold the road control's
// answers to it.
//
// Plan positions integrate the direction of travel along the element: the bearing
// is theta0 + (integral of the curvature), the curvature 0 on a straight, 1 / R on
// an arc and s / RL on a transition (s the distance from its origin chainage), and
// (sin theta, cos theta) is integrated by five-point Gauss-Legendre on panels of at
// most 1 m: within 1e-9 m of the closed forms over road elements of a few
// kilometres. Levels use the closed forms: L + g dx on a straight, L + g dx + b dx^2
// on a parabola, and the circle of radius |R| tangent to the start gradient
// (above it for a sag, R > 0; below for a crest, R < 0).
//
// Units: metres, bearings in radians whole circle clockwise from grid north,
// gradients as fractions; offsets positive to the right of increasing chainage.
#include "platform/grid/Grid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vn::roads {

struct PlanPoint {
    double easting = 0;
    double northing = 0;
    double bearing = 0;
};

struct HorizontalElement {
    int row = 0;   // grid row
    char type = 0; // 'S', 'A', 'T', 'E' (first letter of the grid's type, upper case)
    double start = 0;
    double easting = 0;
    double northing = 0;
    double bearing = 0;
    double radius = 0; // arc radius, or a transition's RL
    double origin = 0; // a transition's origin chainage
    std::optional<double> length;
};

struct VerticalElement {
    int row = 0;
    char type = 0; // 'S', 'A', 'P', 'E'
    double start = 0;
    double level = 0;
    double gradient = 0; // fraction
    double radius = 0;   // signed: negative for a crest
    double b = 0;
    std::optional<double> length;
};

// Radians of the grid's bearing text ("045.30'15\"" with optional decimals of seconds).
std::optional<double> BearingOfText(std::string_view text);

// The rows of the grids as elements (cells read by the leading-number rule; an
// unreadable bearing counts as 0). A vertical arc's radius is signed as the FRG
// writer signs it: negative when the next row's gradient is lower.
std::vector<HorizontalElement> HorizontalElements(const vn::grid::Grid& gridHRZ);
std::vector<VerticalElement> VerticalElements(const vn::grid::Grid& gridVRT);

// The point at a chainage and offset of one element (the chainage may lie past
// its ends: the element's own curve is followed).
PlanPoint PointOnElement(const HorizontalElement& element, double chainage, double offset = 0.0);
// The level and gradient at a chainage of one vertical element; nullopt where a
// vertical circle does not reach.
struct LevelPoint {
    double level = 0;
    double gradient = 0;
};
std::optional<LevelPoint> LevelOnElement(const VerticalElement& element, double chainage);

} // namespace vn::roads
