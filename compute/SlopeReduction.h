#pragma once
// The reduction of a slope reading to its horizontal distance and height
// difference, shared by the extraction of the control observations, the means
// and the editing of the derived tables.
#include <string>

namespace vn::compute::modVarnelComps {

// SD cos VA + instrument height - target height.
double VerticalDifference(double SD, double VA, float instHeight, float targetHeight);
// |SD sin VA|.
double HorizDist(double SD, double VA);
// SD cos VA + instrument height - target height, the heights as single precision.
double VertDist(double SD, double VA, const std::string& instHt, const std::string& targetHt);

} // namespace vn::compute::modVarnelComps
