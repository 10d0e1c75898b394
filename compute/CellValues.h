#pragma once
// Numbers and angles read from the computation tables' cells. They give exactly
// what vb::Val and Qivutils::DMSToRad give; the plain forms the tables themselves
// write (numbers as vb::NumberText writes them, angles as RadToDMS writes them) are
// read in place without building strings, anything else goes to the general readers.
// Filling and meaning the tables reads each cell several times, so this matters.
#include "Grid.h"

#include <string>
#include <string_view>

namespace vn::compute {

double NumberOf(std::string_view text);  // as vb::Val
double RadiansOf(std::string_view text); // as Qivutils::DMSToRad
// Numbers written as the tables write them, 15 significant digits (as vb::NumberText);
// with readBack, also the number the text reads back as (as NumberOf gives it).
std::string TextOfNumber(double value, double* readBack = nullptr);
// Seconds of arc of an angle, to 0.1 (as Qivutils::RadToSec(radians, 0)).
double SecondsOf(double radians);

// A cell's text read as a number or as an angle in radians.
inline double NumberAt(const vn::grid::Grid& grid, int row, int col) { return NumberOf(grid.TextView(row, col)); }
inline double RadiansAt(const vn::grid::Grid& grid, int row, int col) { return RadiansOf(grid.TextView(row, col)); }

} // namespace vn::compute
