#pragma once
// The duplicate-and-crossing list of a triangulation: the surface control's
// report ("<model>.RPT") read for its duplicate groups and crossing
// breaklines, written beside it as "<model>.DUP", one finding a line:
//   "DUP x,y,z"  the second point of a duplicate group (a group naming a point
//                of no feature, "<!!!!>", in its first two lines is left out);
//   "XBL x,y"    where two breaklines cross.
// The numbers are copied as the report writes them (three decimals).
#include <string>

namespace vn::surface {

// Writes the DUP file and returns the feedback summary "<n> Duplicate Points,
// <m> Crossing Breaklines"; empty when the report or the DUP file cannot be
// opened (the file opener has said so).
std::string UpdateBrkLineReport(const std::string& reportPath);

} // namespace vn::surface
