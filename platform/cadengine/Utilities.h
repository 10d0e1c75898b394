#pragma once
// The engine's utility geometry: circles through three points, angles, points
// along arcs, segment lookup on polylines and object snap.
#include "Document.h"
#include "Paths.h"

#include <optional>
#include <vector>

namespace cadengine {

// Circle through three points in plan; false when they lie on one line (within
// the distance tolerance). The centre's height is that of the first point.
bool CircleThroughThreePoints(Point3 a, Point3 b, Point3 c, Point3& centre, double& radius);

// Direction of p seen from the centre: radians anticlockwise from the x axis, 0..2*pi.
double AngleFromCentre(Point3 centre, Point3 p);

// Divides an arc (anticlockwise from start to end angle) into n equal parts:
// n + 1 points. Equal angles mean the whole circle: n points round it.
std::vector<Point3> DivideArc(Point3 centre, double radius, double startAngle, double endAngle, int n);

// Index of the first segment of a polyline that passes within the tolerance of
// p (0 for the segment from vertex 0 to vertex 1); -1 when none does.
int SegmentIndexAt(const PolylineEntity& polyline, Point3 p, double tol);

// Object-snap modes (bits).
constexpr int kSnapEnd = 1;
constexpr int kSnapMiddle = 2;
constexpr int kSnapCentre = 4;
constexpr int kSnapIntersection = 32;
constexpr int kSnapPerpendicular = 128; // foot of the perpendicular from the reference point
constexpr int kSnapNearest = 512;

// The snap point of the asked modes nearest to the pick point within the
// aperture (drawing units), over the shown entities near the pick; nullopt when
// none is found.
std::optional<Point3> ObjectSnap(const Document& doc, Point3 pick, Point3 reference, int modes,
                                 double aperture);

} // namespace cadengine
