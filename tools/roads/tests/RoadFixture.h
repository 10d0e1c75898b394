#pragma once
// Roads for the tests, entered in the editor's grids as a user would: each
// horizontal element's start (chainage, point, bearing) follows from the element
// before by the grids' own geometry, so consecutive elements meet.
#include "tools/roads/RoadGrids.h"

#include <string>

namespace vn::roads::test {

class HorizontalBuilder {
public:
    HorizontalBuilder(vn::grid::Grid& grid, double chainage, double easting, double northing, double bearing);
    HorizontalBuilder& Straight(double length);
    HorizontalBuilder& Arc(double radius, double length);
    // A transition from its start (entry, origin at its start) or to its end (exit).
    HorizontalBuilder& EntryTransition(double rl, double length);
    HorizontalBuilder& ExitTransition(double rl, double length);
    // The closing "End" row.
    HorizontalBuilder& End();

private:
    HorizontalBuilder& Add(const char* type, double radius, const std::string& origin, double length);

    vn::grid::Grid& grid_;
    double chainage_, easting_, northing_, bearing_;
};

// Bearing text of radians with four decimals of seconds.
std::string BearingText(double radians);

// A vertical row: type, start chainage, level, gradient per cent, radius, b, length.
void AddVerticalRow(vn::grid::Grid& grid, const std::string& type, double start, double level,
                    double gradient, const std::string& radius, const std::string& b,
                    const std::string& length);

// Degrees to radians.
double Degrees(double degrees);

} // namespace vn::roads::test
