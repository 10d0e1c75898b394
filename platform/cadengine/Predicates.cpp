/*
 * Plan geometry on endless or bounded lines and on whole circles, with the tolerance given as a
 * distance in drawing units. Each routine first rejects degenerate input, then treats near contact
 * as one touching point, and only then computes proper crossings, so divisions and square roots
 * get usable values.
 */
#include "Predicates.h"

#include <algorithm>
#include <cmath>

namespace cadengine {

bool SamePlanPoint(Point3 a, Point3 b, double tol) {
    return PlanDistance(a, b) <= tol;
}

int Orientation(Point3 a, Point3 b, Point3 c, double tol) {
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double length = std::hypot(bx, by);
    // With a and b coincident there is no line to measure from: the result is 0 if c is there too,
    // otherwise 1.
    if (length <= tol) return std::hypot(cx, cy) <= tol ? 0 : 1;
    const double distance = (bx * cy - by * cx) / length; // signed distance of c from the line
    if (std::fabs(distance) <= tol) return 0;
    return distance > 0 ? 1 : -1;
}

namespace {

Point3 Along(Point3 a, Point3 b, double t) {
    return a + (b - a) * t;
}

bool WithinParam(double t, bool extended, double slack) {
    return extended || (t >= -slack && t <= 1.0 + slack);
}

} // namespace

LineHit IntersectLines(Point3 a, Point3 b, Point3 c, Point3 d, bool extendAB, bool extendCD, double tol) {
    LineHit hit;
    // Relative to a: keeps the products small at survey coordinates.
    const double rx = b.x - a.x, ry = b.y - a.y;
    const double sx = d.x - c.x, sy = d.y - c.y;
    const double qx = c.x - a.x, qy = c.y - a.y;
    const double lengthR = std::hypot(rx, ry), lengthS = std::hypot(sx, sy);
    if (lengthR <= tol || lengthS <= tol) return hit; // a point is no line
    const double denominator = rx * sy - ry * sx;
    const double slackT = tol / lengthR, slackU = tol / lengthS;

    if (std::fabs(denominator) / (lengthR * lengthS) * std::max(lengthR, lengthS) <= tol) {
        // Parallel: an overlap only when collinear and neither is extended.
        if (std::fabs(qx * ry - qy * rx) / lengthR > tol || extendAB || extendCD) return hit;
        const double rr = rx * rx + ry * ry;
        // Positions of c and d along ab, swapped if cd runs the other way. With ab from 0 to 10
        // and cd from 15 to 5 they are 1.5 and 0.5, so the overlap is 0.5 to 1, with u 1 and 0.5.
        double t0 = (qx * rx + qy * ry) / rr;
        double t1 = ((d.x - a.x) * rx + (d.y - a.y) * ry) / rr;
        const bool reversed = t0 > t1;
        if (reversed) std::swap(t0, t1);
        const double from = std::max(0.0, t0), to = std::min(1.0, t1);
        // The slack lets collinear lines that meet end to end across a tiny gap still give one
        // point.
        if (from > to + slackT) return hit;
        const double ends[2] = {from, std::max(from, to)};
        hit.count = (ends[1] - ends[0]) * lengthR <= tol ? 1 : 2;
        for (int i = 0; i < hit.count; ++i) {
            hit.t[i] = ends[i];
            hit.points[i] = Along(a, b, ends[i]);
            const double u =
                ((hit.points[i].x - c.x) * sx + (hit.points[i].y - c.y) * sy) / (sx * sx + sy * sy);
            hit.u[i] = u;
        }
        return hit;
    }
    const double t = (qx * sy - qy * sx) / denominator;
    const double u = (qx * ry - qy * rx) / denominator;
    if (!WithinParam(t, extendAB, slackT) || !WithinParam(u, extendCD, slackU)) return hit;
    hit.count = 1;
    // A hit accepted only through the slack is moved onto the end itself, and the point follows
    // from the clamped value.
    hit.t[0] = extendAB ? t : std::clamp(t, 0.0, 1.0);
    hit.u[0] = extendCD ? u : std::clamp(u, 0.0, 1.0);
    hit.points[0] = Along(a, b, hit.t[0]);
    return hit;
}

CircleHit IntersectLineCircle(Point3 a, Point3 b, Point3 centre, double radius, double tol) {
    CircleHit hit;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length <= tol) return hit;
    const double ux = dx / length, uy = dy / length;
    const double cx = centre.x - a.x, cy = centre.y - a.y;
    const double along = cx * ux + cy * uy;         // foot of the centre on the line
    const double offLine = cx * uy - cy * ux;       // signed distance of the centre
    const double gap = std::fabs(offLine) - radius; // > 0: the line passes outside
    if (gap > tol) return hit;
    // Half the chord, or 0 when the line only touches. For a line along x from 0 to 10 and a
    // circle of radius 5 at (5, 3) it is 4, giving t 0.1 and 0.9. Hits may lie outside 0..1, which
    // the caller must check.
    const double half = gap >= -tol ? 0.0 : std::sqrt(radius * radius - offLine * offLine);
    hit.count = half == 0.0 ? 1 : 2;
    const double s[2] = {along - half, along + half};
    for (int i = 0; i < hit.count; ++i) {
        hit.t[i] = s[i] / length;
        hit.points[i] = Along(a, b, hit.t[i]);
    }
    return hit;
}

CircleHit IntersectCircles(Point3 c1, double r1, Point3 c2, double r2, double tol) {
    CircleHit hit;
    const double dx = c2.x - c1.x, dy = c2.y - c1.y;
    const double d = std::hypot(dx, dy);
    if (d <= tol) return hit; // concentric: none, or the same circle
    if (d > r1 + r2 + tol || d < std::fabs(r1 - r2) - tol) return hit;
    // Distance from c1 to the chord joining the crossings, measured along the line of centres. Two
    // circles of radius 5 with centres 6 apart give 3, and half the chord is 4.
    const double along = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
    const double h2 = r1 * r1 - along * along;
    const bool touching =
        std::fabs(d - (r1 + r2)) <= tol || std::fabs(d - std::fabs(r1 - r2)) <= tol || h2 <= 0;
    const double h = touching ? 0.0 : std::sqrt(h2);
    const double ux = dx / d, uy = dy / d;
    hit.count = touching ? 1 : 2;
    const double side[2] = {h, -h};
    for (int i = 0; i < hit.count; ++i)
        hit.points[i] = {c1.x + ux * along - uy * side[i], c1.y + uy * along + ux * side[i], c1.z};
    return hit;
}

} // namespace cadengine
