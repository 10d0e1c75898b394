#pragma once
// Plan geometry on the drawing's points (x easting, y northing, z level), over
// core QivGeometry: whole-circle bearings clockwise from grid north, offsets
// positive to the right of the direction of travel.
#include <cmath>

#include "SurveyRows.h"
#include "core/QivGeometry.h"

namespace drawing {

inline Qivutils::pt3d Pt(const Point& p) {
    return {p[0], p[1], p.size() > 2 ? p[2] : 0.0};
}

inline Point Vec(const Qivutils::pt3d& p) {
    return {p.x, p.y, p.z};
}

// Bearing from a to b; 0 when they coincide.
inline double Bearing(const Point& a, const Point& b) {
    return Qivutils::GetBearing(a[0], a[1], b[0], b[1]);
}

inline double PlanDistance(const Point& a, const Point& b) {
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

// The offset of p from the line a-b, right positive.
inline double OffsetFromLine(const Point& p, const Point& a, const Point& b) {
    double offset = 0;
    Qivutils::PtLineOffset(Pt(p), Pt(a), Pt(b), offset);
    return offset;
}

// The point at `along` from a towards b and `offset` to the right, at level z.
inline Point LinePoint(const Point& a, const Point& b, double along, double offset, double z) {
    Point p = Vec(Qivutils::SegmentPoint(Pt(a), Pt(b), along, offset));
    p[2] = z;
    return p;
}

// p moved the distance on the bearing, at its own level.
inline Point Moved(const Point& p, double bearing, double distance) {
    return {p[0] + distance * std::sin(bearing), p[1] + distance * std::cos(bearing), p[2]};
}

inline Point Mean(const Point& a, const Point& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// An angle difference reduced to -pi..pi.
inline double Reduced(double angle) {
    return std::remainder(angle, 2 * M_PI);
}

} // namespace drawing
