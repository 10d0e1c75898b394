#pragma once
// Plan intersections of polylines and the overlap tests of outlines, without a
// screen. Heights of intersection points come from the polyline named (its
// height at the plan position, or the grade of its end segment continued).
//
// FindAllIntersects finds the crossings of every pair of visible lines through
// the document's spatial index: each line meets only the lines whose boxes
// overlap its own, not every other line (bench/cadedits measures it against the
// all-pairs walk).
#include "platform/cadengine/Document.h"

#include <functional>
#include <string>
#include <vector>

namespace cad {

// Which ends TwoDPolyLineIntersect may extend (bits).
constexpr int kIntersectNoExtension = 0;
constexpr int kIntersectExtendFirst = 1;
constexpr int kIntersectExtendSecond = 2;
constexpr int kIntersectExtendBoth = 3;

// The plan intersections of two polylines; z is the first's height there. When
// there are none and extension is asked, the ends are extended: the first's
// ends up to the second (z of the second there), the second's up to the first,
// and with both, the apparent meeting of two end segments ahead of both (z
// continues the first's end grade). At most four extension points, in order.
// Both ends of a two-vertex polyline are extended.
std::vector<cadengine::Point3> TwoDPolyLineIntersect(const cadengine::PolylineEntity& poly1,
                                                     const cadengine::PolylineEntity& poly2,
                                                     int intersectOption);

// The intersection of the two polylines nearest closeTo in plan (the first of
// equally near ones); false when there is none.
bool NearestIntersection(const cadengine::PolylineEntity& poly1, const cadengine::PolylineEntity& poly2,
                         cadengine::Point3& closeTo);

// Outlines as point lists; an outline whose ends lie more than 0.002 apart gets
// its closing side.
// The first crossing of a side of outline 1 with a side of outline 2, and the
// bearing (clockwise from north) of the crossed side of outline 2.
bool doPolysCross(const std::vector<cadengine::Point3>& outline1,
                  const std::vector<cadengine::Point3>& outline2, cadengine::Point3& crossing,
                  double& bearing);
// True when every point of outline 1 lies inside outline 2 (which = 2), or
// every point of outline 2 inside outline 1 (which = 1).
bool isPolyTotallyContained(const std::vector<cadengine::Point3>& outline1,
                            const std::vector<cadengine::Point3>& outline2, int& which);
// Boxes as lower-left x, y, upper-right x, y; touching boxes overlap.
bool doBoxesOverlap(const double box1[4], const double box2[4]);
// The point within the closed box of corners a and b.
bool varobjIsBetween(cadengine::Point3 p, cadengine::Point3 a, cadengine::Point3 b);

// A crossing found by FindAllIntersects.
struct LineCrossing {
    cadengine::Entity* first = nullptr;
    cadengine::Entity* second = nullptr;
    cadengine::Point3 at;
};

// Every crossing of two visible lines of the model, within both and not where
// an end of one lies within 0.001 of an end of the other (lines meeting end to
// end do not count); each pair once, the earlier line first.
std::vector<LineCrossing> FindLineCrossings(const cadengine::Document& doc);

// The same by testing every pair (the reference the benchmark compares with).
std::vector<LineCrossing> FindLineCrossingsAllPairs(const cadengine::Document& doc);

// Marks each crossing: a point on "INTERSECT" and a circle of radius 2 on the
// active layer. Returns the count.
int MarkCrossings(cadengine::Document& doc, const std::vector<LineCrossing>& crossings);

} // namespace cad
