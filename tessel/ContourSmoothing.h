#pragma once
// Smoothed contour lines: each straight contour segment of a triangle becomes a curve
// from the same start to the same end point, leaving and reaching the triangle's
// edges in directions that follow the contour's turn into the neighbouring
// triangles, so that the lines of adjacent triangles join without a kink. The curve
// is two circular arcs joined by a cubic, in a frame along the segment's chord.
#include <cstdint>
#include <optional>
#include <vector>

#include "DrawingStream.h"

namespace TESSELLib {

struct PlanDirection {
    double x, y;
};

// The unit horizontal direction of steepest descent of the plane through three points
// given clockwise; none when the plane is flat (its normal's horizontal part is
// shorter than 1e-9).
std::optional<PlanDirection> PlaneDescentDirection(const ContourVertex& p1, const ContourVertex& p2,
                                                   const ContourVertex& p3);

// The horizontal distance from the middle vertex (by level) to the point at its
// level on the edge from the lowest to the highest; `fallback` when the three are
// level within 1e-9.
double MiddleChord(const ContourVertex v[3], double fallback);

// A triangle's fall: its descent direction (none when flat) and its middle chord (0
// when its vertices are level). Worked out once per triangle for its edges and its
// curves, and for its neighbours' edges where they can take it.
struct TriangleFall {
    std::optional<PlanDirection> g;
    double w = 0.0;
    bool levelsDistinct = false; // no two vertices level: w is the same in any vertex order
    bool level = false;          // the vertices level within 1e-9: w is 0 for want of a chord
};
TriangleFall FallOf(const ContourVertex v[3]);

// The tangent of the turn a contour makes from a triangle (descent g, middle chord w)
// into the neighbour across the edge from `nearEnd` to `farEnd` (in the triangle's
// clockwise order), `apex` being the neighbour's third vertex.
double EdgeTurnTangent(PlanDirection g, double w, const ContourVertex& nearEnd, const ContourVertex& farEnd,
                       const ContourVertex& apex);
// The same, given the neighbour's own fall as well (its FallOf in its stored order,
// `storedFromFarEnd` saying whether that order is farEnd, nearEnd, apex): what the
// neighbour's fall holds is taken from it, with the same result to the last bit.
double EdgeTurnTangent(PlanDirection g, double w, const ContourVertex& nearEnd, const ContourVertex& farEnd,
                       const ContourVertex& apex, const TriangleFall& neighbour, bool storedFromFarEnd);

// The curved contour lines of a triangle in stored order, `fall` being its FallOf:
// `edgeTangent[i]` belongs to
// the edge opposite v[i] (0 for a breakline, a missing or hidden neighbour),
// `breakline[i]` says whether that edge is a breakline, `smoothing` is the display's
// smoothing value (above 0) and `step` the triangle's own smoothing field. A level
// whose segment has no length gives no line; a curve that would need more than 50
// nodes ends the triangle's tracing, keeping the lines before it. A curve whose
// bulge would reach across one of the triangle's breaklines (its chord running
// nearly along it) is flattened toward its chord until it stays on this side.
// The lines are appended to `out`.
void TraceSmoothContours(const ContourVertex v[3], const TriangleFall& fall, const double edgeTangent[3],
                         const bool breakline[3], double interval, double smoothing, uint32_t step,
                         ContourBuffer& out);

} // namespace TESSELLib
