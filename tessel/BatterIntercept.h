#pragma once
// Batter intercepts: plane faces ("facets") of a grade hung off the right-hand side
// of a designed 3D string, cut where the ground lies above the string and fill where
// it lies below, and the toe line where they meet the ground of the open model.
#include <string>
#include <vector>

#include "BatterFile.h"

namespace TESSELLib {

struct ModelState;

// One call's settings: the grades (cut rising, fill falling), whether the string is
// closed, and the fan step of round corners (0: corners share one foot).
struct BatterOptions {
    double cut = 0.0, fill = 0.0;
    bool closed = false;
    bool roundCorners = false;
    double fanStep = 0.0;
};

// A string segment traced over the ground: cut (-1), fill (+1) or not known (0).
struct BatterSegment {
    int cf = 0;
    double grade = 0.0;
};

// What one computation holds: the given points (read and inserted at cut/fill
// crossings), a kind per segment, the facets, and the toe (the generated points).
struct BatterRun {
    std::vector<BatterPoint> given;
    std::vector<BatterSegment> segments;
    std::vector<BatterFacet> facets;
    std::vector<BatterPoint> generated;
    std::vector<size_t> listedUpTo; // per facet: the generated points up to its end foot
    std::vector<int> fans;          // per corner filled by a fan: its thin facets
};

inline constexpr size_t kMaxBatterTablePoints = 1000; // given and generated together

// Where the line a -> b first meets the ground, walking from a: the kind of the
// ground before the meeting (-1 ground above, +1 below, 0 not known) and, when
// `found`, the meeting point.
struct GroundMeeting {
    bool found = false;
    double x = 0, y = 0;
    int kind = 0;
};
// `splitting`: a meeting at a itself is not taken (a string point on the ground).
GroundMeeting FindGroundMeeting(ModelState& m, const BatterPoint& a, const BatterPoint& b, bool splitting);

// The points of the string with a point inserted at every cut/fill crossing, and the
// kind and grade of each segment. False (with a reason) when the string is too long
// for the point table.
bool SplitString(ModelState& m, const std::vector<BatterPoint>& points, const BatterOptions& options,
                 BatterRun& run, std::string& reason);

// The whole computation on the open model: split, facets, corners, feet and the toe.
// False (with a reason) on failure; the report block is written by WriteBatterReport.
bool ComputeBatter(ModelState& m, const std::vector<BatterPoint>& points, const BatterOptions& options,
                   BatterRun& run, std::string& reason);

// Appends the report block: counts, each facet with its points and the generated
// points listed with it, every given point and every generated point.
bool WriteBatterReport(ModelState& m, const BatterRun& run);

} // namespace TESSELLib
