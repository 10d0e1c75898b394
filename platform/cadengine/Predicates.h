#pragma once
// The one predicate layer of the geometry utilities: orientation and the
// intersections of lines and circles in plan. Every intersection, trim, extend,
// offset, join and snap goes through these functions.
//
// Tolerance policy:
// - One absolute distance tolerance, in drawing units (kDistanceTolerance,
//   1e-9 unless the caller passes another). Two points closer than it are the
//   same point; a point within it of a line lies on the line; a line whose
//   distance from a circle's centre is within it of the radius touches the
//   circle (one tangent point); two circles whose centre distance is within it
//   of the sum or difference of the radii touch.
// - Parallel lines are those whose directions differ by less than the
//   tolerance over their length (cross product of unit directions below
//   tolerance / length): they meet nowhere, or overlap when collinear.
// - Arithmetic runs on coordinates relative to a local origin (the first point
//   involved), so results at survey coordinates (E 500000, N 6000000) keep their
//   accuracy; only the returned points are absolute.
// - Heights take no part: z of a result is interpolated along the first line
//   or taken from the first circle's centre.
#include "Geometry.h"

namespace cadengine {

constexpr double kDistanceTolerance = 1e-9;

// Largest distance, in drawing units, between a curve the engine cannot hold
// (an ellipse: a circle seen through a stretch or a tilted plane) and the
// polyline that stands for it: 1 mm, well below what a survey drawing shows.
constexpr double kCurveChordTolerance = 0.001;

// +1 when c lies left of the directed line a->b, -1 right, 0 within tol of it.
int Orientation(Point3 a, Point3 b, Point3 c, double tol = kDistanceTolerance);

struct LineHit {
    int count = 0;    // 0 none, 1 a point, 2 a collinear overlap (both ends given)
    Point3 points[2]; // absolute points
    double t[2] = {}; // parameters along a->b (0 at a, 1 at b)
    double u[2] = {}; // parameters along c->d
};

// Intersection of segments a-b and c-d; an extended segment counts as its whole
// line. Collinear segments that overlap report the overlap's two ends (one when
// they only touch end to end).
LineHit IntersectLines(Point3 a, Point3 b, Point3 c, Point3 d, bool extendAB, bool extendCD,
                       double tol = kDistanceTolerance);

struct CircleHit {
    int count = 0; // 0, 1 (tangent) or 2
    Point3 points[2];
    double t[2] = {}; // along the line (line-circle only)
};

// The line through a and b (whole line) and a circle.
CircleHit IntersectLineCircle(Point3 a, Point3 b, Point3 centre, double radius,
                              double tol = kDistanceTolerance);
// Two circles; coincident circles report no point.
CircleHit IntersectCircles(Point3 c1, double r1, Point3 c2, double r2, double tol = kDistanceTolerance);

bool SamePlanPoint(Point3 a, Point3 b, double tol = kDistanceTolerance);

} // namespace cadengine
