/*
 * Plan geometry on points, boxes, segments and arcs, with no state beyond the values passed in.
 * Boxes grow point by point from an empty state whose infinite limits any first point replaces.
 * Bulged segments are turned into a centre, radius and sweep by ArcOfBulge, and SampleBulge feeds
 * these to SampleArc to get points.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace cadengine {

Box Box::Of(Point3 a, Point3 b) {
    Box box;
    box.Add(a);
    box.Add(b);
    return box;
}

void Box::Add(Point3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

void Box::Add(const Box& other) {
    // The corners of an empty box are infinite; added as points they would stretch this box over
    // the whole plane.
    if (other.IsEmpty()) return;
    Add(other.lo);
    Add(other.hi);
}

bool Box::ContainsPlan(const Box& inner) const {
    return !inner.IsEmpty() && inner.lo.x >= lo.x && inner.hi.x <= hi.x && inner.lo.y >= lo.y &&
           inner.hi.y <= hi.y;
}

bool Box::ContainsPlan(Point3 p) const {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

bool Box::OverlapsPlan(const Box& other) const {
    return !IsEmpty() && !other.IsEmpty() && other.lo.x <= hi.x && other.hi.x >= lo.x && other.lo.y <= hi.y &&
           other.hi.y >= lo.y;
}

Box Box::Grown(double margin) const {
    if (IsEmpty()) return *this;
    Box box = *this;
    box.lo.x -= margin;
    box.lo.y -= margin;
    box.hi.x += margin;
    box.hi.y += margin;
    return box;
}

double PlanDistance(Point3 a, Point3 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

double PlanDistanceToSegment(Point3 p, Point3 a, Point3 b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Both ends coincide in plan, and the division below would be by zero.
    if (len2 == 0.0) return PlanDistance(p, a);
    // Clamping makes a foot beyond either end count as that end.
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool SegmentTouchesBox(Point3 a, Point3 b, const Box& box) {
    // Liang-Barsky clipping of the parameter range [0, 1] against the four edges.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.lo.x, box.hi.x - a.x, a.y - box.lo.y, box.hi.y - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: a negative q means wholly outside it, otherwise the edge sets no
        // limit.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p enters across the edge, a positive one leaves. For x from 0 to 10, a
        // segment from x = -5 to 15 enters at 5/20 = 0.25 and leaves at 15/20 = 0.75.
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

BulgeArc ArcOfBulge(Point3 a, Point3 b, double bulge) {
    BulgeArc arc;
    // The chord and the bulge must both be non-zero, as both are divided by. From (0,0) to (2,0)
    // with bulge 1: sweep pi, radius 1, centre (1,0).
    const double chord = PlanDistance(a, b);
    arc.sweep = 4.0 * std::atan(bulge);
    arc.radius = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    // The centre lies on the chord's perpendicular bisector, left of a->b for a
    // positive bulge below a half circle.
    const double sagittaToCentre = chord * (1.0 - bulge * bulge) / (4.0 * bulge);
    const Point3 mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
    const double ux = (b.x - a.x) / chord;
    const double uy = (b.y - a.y) / chord;
    arc.centre = {mid.x - uy * sagittaToCentre, mid.y + ux * sagittaToCentre, mid.z};
    arc.startAngle = std::atan2(a.y - arc.centre.y, a.x - arc.centre.x);
    return arc;
}

std::vector<Point3> SampleArc(Point3 centre, double radius, double startAngle, double sweep, double maxStep) {
    // A half circle at the default step of 0.1 gives 32 steps and so 33 points; a zero sweep still
    // gives one step.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / maxStep)));
    std::vector<Point3> points;
    points.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double angle = startAngle + sweep * i / steps;
        points.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z});
    }
    return points;
}

std::vector<Point3> SampleBulge(Point3 a, Point3 b, double bulge, double maxStep) {
    // No arc can be built from these, so the straight segment is returned.
    if (bulge == 0.0 || PlanDistance(a, b) == 0.0) return {a, b};
    const BulgeArc arc = ArcOfBulge(a, b, bulge);
    std::vector<Point3> points = SampleArc(arc.centre, arc.radius, arc.startAngle, arc.sweep, maxStep);
    const double n = static_cast<double>(points.size() - 1);
    // SampleArc puts every point at the centre's height; this replaces it with a height running
    // evenly from a to b.
    for (size_t i = 0; i < points.size(); ++i) points[i].z = a.z + (b.z - a.z) * (i / n);
    points.front() = a; // exact ends, free of rounding
    points.back() = b;
    return points;
}

double NormaliseAngle(double angle) {
    double r = std::fmod(angle, 2.0 * kPi);
    // fmod keeps the sign of its argument: -pi/2 stays negative and becomes 3*pi/2 here.
    if (r < 0.0) r += 2.0 * kPi;
    return r;
}

} // namespace cadengine
