/*
 * Builds three perpendicular unit axes from a normal in the constructor; the conversions then only
 * read them. Points go to world as a weighted sum of the axes and come back by dot products, about
 * the same origin. A world frame returns its input unchanged.
 */
#include "ObjectFrame.h"

#include <cmath>

namespace cadengine {
namespace {

Point3 Unit(Point3 a) {
    const double length = std::sqrt(Dot(a, a));
    return length > 0.0 ? a * (1.0 / length) : a;
}

// DXF's limit below which a normal counts as near the world z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

} // namespace

ObjectFrame::ObjectFrame(Point3 extrusion) {
    const Point3 n = Unit(extrusion);
    // A zero or non-finite normal keeps the default world axes.
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || Dot(n, n) == 0.0) return;
    if (n.x == 0.0 && n.y == 0.0 && n.z > 0.0) return;
    world_ = false;
    az_ = n;
    const bool nearZ = std::fabs(n.x) < kArbitraryAxisLimit && std::fabs(n.y) < kArbitraryAxisLimit;
    // For (0, 0, -1) x becomes (-1, 0, 0) and y stays (0, 1, 0).
    ax_ = Unit(Cross(nearZ ? Point3{0, 1, 0} : Point3{0, 0, 1}, n));
    ay_ = Unit(Cross(n, ax_));
}

Point3 ObjectFrame::ToWorld(Point3 p) const {
    if (world_) return p;
    return ax_ * p.x + ay_ * p.y + az_ * p.z;
}

Point3 ObjectFrame::ToObject(Point3 p) const {
    if (world_) return p;
    return {Dot(p, ax_), Dot(p, ay_), Dot(p, az_)};
}

double ObjectFrame::WorldAngle(double a) const {
    if (world_) return a;
    const Point3 d = ax_ * std::cos(a) + ay_ * std::sin(a);
    // Dropping z gives the plan angle: with normal (0, 0, -1), 0 becomes pi.
    return std::atan2(d.y, d.x);
}

double ObjectFrame::ObjectAngle(double a) const {
    if (world_) return a;
    const Point3 d = ToObject({std::cos(a), std::sin(a), 0.0});
    return std::atan2(d.y, d.x);
}

} // namespace cadengine
