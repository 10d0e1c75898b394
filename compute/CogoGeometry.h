#pragma once
// The coordinate-geometry of the COGO window: the entry forms ("F10", "R5",
// "L5", "C50,2", "T30,40", "@10,-5", ">90.0000,25", "1234.5,678"), the
// connection report between two points and its edits, and the radius analysis
// of a run of points. No Qt here.
#include "core/QivPoints.h"

#include <string>
#include <string_view>
#include <vector>

namespace vn::compute {

using Qivutils::pt2d;
using Qivutils::pt3d;

// The point an entry gives from Ref 1 and Ref 2; false for an entry that
// matches no form or a two-distance intersection without a solution.
bool EvaluateCogoEntry(std::string_view entry, const pt3d& ref1, const pt3d& ref2, pt3d& result);

// Why an entry cannot be worked out, "" when it can: a field of it that is not
// wholly a number or beyond what the program holds ("the easting \"1x\" is not
// a number"), never read in part as 1.
std::string CogoEntryFault(std::string_view entry);

// The entry's forms that also read Ref 2.
bool CogoEntryUsesRef2(std::string_view entry);

// "E,N,Z" with three decimals, as the reference boxes and "XYZ:" lines hold points.
std::string PointText(const pt3d& p);
// A reference box read back field by field (missing or not numeric counts 0).
pt3d PointOfText(std::string_view text);

// The connection report's boxes; "N/A" in the height values when either point
// has no height (below -998).
struct ConnectionReport {
    std::string slope, plan, vertical, percentage, ratio, va, bearing, deltaE, deltaN;
};
// False (nothing to show) when Ref 2 is (0, 0, 0).
bool ComputeConnectionReport(const pt3d& ref1, const pt3d& ref2, ConnectionReport& report);

// The report boxes a user may edit; each edit moves Ref 2, never Ref 1.
enum class ReportBox { DeltaE, DeltaN, Vertical, Plan, Slope, Ratio, Percentage, Bearing };
// Ref 2 after typing a value into a box; `report` gives the zenith and slope
// that a bearing edit keeps.
pt3d EditConnection(ReportBox box, std::string_view value, const pt3d& ref1, const pt3d& ref2,
                    const ConnectionReport& report);

struct RadiusAnalysis {
    int circles = 0;
    double minimum = 0.0, maximum = 0.0, best = 0.0;
    pt2d centre; // mean centre of the circles
};
// Circles through each three consecutive points; nothing below three points.
RadiusAnalysis AnalyseRadius(const std::vector<pt2d>& points);

} // namespace vn::compute
