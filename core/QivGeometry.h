#pragma once
// Plane geometry in eastings (x) and northings (y): bearings, distances, polar
// points, offsets from lines, circles through points, the intersection of two
// distances and of two lines. Bearings are whole-circle, clockwise from grid north
// (east component sin b, north component cos b); offsets are positive to the right
// of the direction of travel.
#include "QivPoints.h"

namespace Qivutils {

// Bearing from point 1 to point 2. Coordinates are first rounded to 15 significant
// digits so that differences below that precision vanish. Coincident points give 0;
// with the warn flag the user is told so.
double GetBearing(double e1, double n1, double e2, double n2, bool warn = false);
double PtBearing(const pt3d& a, const pt3d& b);

double Dist2D(double e1, double n1, double e2, double n2);
double PtDist2D(const pt3d& a, const pt3d& b);
double Dist3D(double e1, double n1, double z1, double e2, double n2, double z2);
double SquaredDistance2D(const pt2d& a, const pt2d& b);

// Plan distance and height difference from a slope distance and a zenith angle.
double SlopeToHoriz(double distance, double zenith);
double SlopeToVert(double distance, double zenith);

void Polar2D(double e, double n, double bearing, double distance, double& eOut, double& nOut);
// The scale factor applies to the plan distance only.
void Polar3D(double e, double n, double z, double bearing, double zenith, double slope, double& eOut,
             double& nOut, double& zOut, double scale = 1.0);
pt3d PolarPt3D(const pt3d& p, double bearing, double zenith, double slope, double scale = 1.0);

// The distance along the bearing, then the offset to the right of it.
pt2d PolarOffsetPt(const pt3d& p, double bearing, double distance, double offset);

// Distance along line A-B to the foot of P (negative before A); offset is P's
// perpendicular offset, positive to the right of A to B.
double PtLineOffset(const pt3d& p, const pt3d& a, const pt3d& b, double& offset);

// The point at `along` from A towards B and `offset` to the right; its height is
// interpolated along A-B (0 when A and B share their plan position).
pt3d SegmentPoint(const pt3d& a, const pt3d& b, double along, double offset);

} // namespace Qivutils

namespace VN5 {

// The mid-point of A and B; plan distance and bearing A to B.
pt3d ScaleBetween2Points(const pt3d& a, const pt3d& b, double& distance, double& bearing);

// Distance and bearing A to B and C's offset from A-B; the result is the mid-point
// of A and B moved square to the line towards C by half that offset.
pt3d ScaleBetween3Points(const pt3d& a, const pt3d& b, const pt3d& c, double& distance, double& offset,
                         double& bearing);

// Radius of the circle through three plan points and its centre; 0 (centre left
// alone) when they are collinear.
double circus(const pt3d& p1, const pt3d& p2, const pt3d& p3, pt2d& centre);

// Centre and signed radius of the circle through three plan points: positive when
// they turn clockwise. The centre's x and y start as P2's; nothing more is set
// when the points are nearly collinear.
void Simpleosculate(const pt3d& p1, const pt3d& p2, const pt3d& p3, pt3d& centre, double& radius);

// The point at |r1| from point 1 and |r2| from point 2, on the right seen from 1
// towards 2 (a negative r1 exchanges the points, heights included). Shows "No
// Solution" and gives false when the triangle cannot close. Its height is
// interpolated between the points' heights by |r1| over the base.
bool Calc2DistInter(double e1, double n1, double z1, double e2, double n2, double z2, double r1, double r2,
                    double& eOut, double& nOut, double& zOut);

} // namespace VN5

namespace CurveFitting {

using Qivutils::pt3d;

// Plan intersection of line A-B with line C-D (only x and y of the result are set);
// false when the lines are parallel.
bool int2l(const pt3d& a, const pt3d& b, const pt3d& c, const pt3d& d, pt3d& result);

// P within the x and y ranges of A and B, widened by 0.001 on each side.
bool is_between(const pt3d& p, const pt3d& a, const pt3d& b);

// The intersection of A-B with C-D when it lies within both.
bool real_intersect(const pt3d& a, const pt3d& b, const pt3d& c, const pt3d& d, pt3d& result);

} // namespace CurveFitting
