#pragma once
// Operations on the point arrays of survey strings: curve fitting by the curve
// state of each point, and the parallel copy of a string.
//
// Curve fitting: the span from point k to k + 1 of a string is steered by the
// curve state of the k-th point node ("1" Curve, "3" Disc Curve; "0", "2" and
// "4" straight), 20 segments a span, through CurveFitting::CurveFit. The
// fitting works on plain vertex lists; nothing is left in the drawing.
// Parallel: the engine's mitred offset of the point list (OffsetPointList),
// positive to the right of the direction of travel.
#include "SurveyRows.h"

namespace drawing {

// Curve states of the feature grid's Curve cell.
inline constexpr std::string_view kCurveOn = "1";
inline constexpr std::string_view kCurveDisc = "3";
inline constexpr std::string_view kStraightDisc = "4";
inline constexpr int kCurveSegments = 20;

// Replaces pts by the fitted vertices of the string whose point rows follow stringRow.
void doCurveFeatureArray(const SurveyRows& rows, int stringRow, PointArray& pts);

// Replaces the first count points by their parallel at the offset (right
// positive), each raised by voffset. Fewer than two points are left alone.
void doParallelFeatureArray(PointArray& pts, int count, double offset, double voffset);

} // namespace drawing
