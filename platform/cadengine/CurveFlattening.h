#pragma once
// Curves other programs draw that the engine holds as polylines (ellipses,
// elliptic arcs and splines): points along them, close enough that every chord
// stays within kCurveChordTolerance of the curve.
#include "Geometry.h"

#include <vector>

namespace cadengine {

// An ellipse in plan, at z = centre.z: the major axis is the vector from the
// centre to its end, ratio the minor axis over the major. Points run from the
// parameter start through the signed sweep (radians; negative runs clockwise),
// both ends included.
std::vector<Point3> EllipsePoints(Point3 centre, Point3 majorAxis, double ratio, double start, double sweep);

// The parameter of the point seen at an angle from the centre (from the major
// axis, radians): how DXF's hatch edges give the ends of elliptic arcs.
double EllipseParameterOfAngle(double ratio, double angle);

// A B-spline (rational when weights are given, one per control point) of the
// given degree. Knots: control points + degree + 1 of them.
struct SplineCurve {
    int degree = 3;
    std::vector<double> knots;
    std::vector<Point3> controls;
    std::vector<double> weights; // empty: every weight 1
};

// Whether the knots, control points and weights fit each other.
bool IsValidSpline(const SplineCurve& spline);
// Points along the whole curve, from its first to its last point; empty for a
// spline that is not valid.
std::vector<Point3> SplinePoints(const SplineCurve& spline);

} // namespace cadengine
