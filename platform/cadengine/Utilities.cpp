/*
 * Works out circles, angles and arc points in plan, and searches entities near a pick for the best
 * snap point. ObjectSnap turns each candidate into a path, SnapOnPath offers that path's points,
 * and SnapSearch keeps the nearest one within the aperture. Intersections come last because they
 * need the paths of all candidates.
 */
#include "Utilities.h"

#include <cmath>

namespace cadengine {

bool CircleThroughThreePoints(Point3 a, Point3 b, Point3 c, Point3& centre, double& radius) {
    // Points on one line would make d zero, so they are refused before the division, leaving
    // centre and radius untouched.
    if (Orientation(a, b, c) == 0 || Orientation(b, c, a) == 0) return false;
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double d = 2.0 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // The centre is solved relative to a. For (0,0), (2,0) and (0,2), d is 8 and both squared
    // lengths are 4, so ux and uy are 1 and the radius is the square root of 2.
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    centre = {a.x + ux, a.y + uy, a.z};
    radius = std::hypot(ux, uy);
    return true;
}

double AngleFromCentre(Point3 centre, Point3 p) {
    return NormaliseAngle(std::atan2(p.y - centre.y, p.x - centre.x));
}

std::vector<Point3> DivideArc(Point3 centre, double radius, double startAngle, double endAngle, int n) {
    std::vector<Point3> points;
    if (n < 1) return points;
    double sweep = NormaliseAngle(endAngle - startAngle);
    const bool wholeCircle = sweep == 0.0;
    if (wholeCircle) sweep = 2.0 * kPi;
    // An arc needs both ends: 0 to 90 degrees with n = 2 gives points at 0, 45 and 90. On a whole
    // circle the extra point would repeat the first.
    const int count = wholeCircle ? n : n + 1;
    for (int i = 0; i < count; ++i) {
        const double angle = startAngle + sweep * i / n;
        points.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z});
    }
    return points;
}

int SegmentIndexAt(const PolylineEntity& polyline, Point3 p, double tol) {
    const Path path = PathOfVertices(polyline.vertices, polyline.IsClosed());
    for (size_t i = 0; i < path.segments.size(); ++i) {
        const PathSegment& s = path.segments[i];
        // At a vertex shared by two segments the lower index wins, since the search stops at the
        // first match. Height plays no part in the distance.
        if (PlanDistance(p, s.PointAt(s.NearestFraction(p))) <= tol) return static_cast<int>(i);
    }
    return -1;
}

namespace {

struct SnapSearch {
    Point3 pick;
    double aperture;
    std::optional<Point3> best;
    double bestDistance = Box::kInf;

    void Offer(Point3 p) {
        const double d = PlanDistance(p, pick);
        // The strict comparison keeps the first of several equally near points, so the order of
        // offers settles ties.
        if (d <= aperture && d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
};

void SnapOnPath(const Path& path, Point3 reference, int modes, SnapSearch& search) {
    for (const auto& s : path.segments) {
        if (modes & kSnapEnd) {
            search.Offer(s.a);
            search.Offer(s.b);
        }
        if (modes & kSnapMiddle) search.Offer(s.PointAt(0.5));
        if ((modes & kSnapCentre) && s.IsArc()) search.Offer(s.Arc().centre);
        if (modes & kSnapNearest) search.Offer(s.PointAt(s.NearestFraction(search.pick)));
        if (modes & kSnapPerpendicular) {
            const double t = s.NearestFraction(reference);
            if (t > 0.0 && t < 1.0) search.Offer(s.PointAt(t)); // a true foot, not an end
        }
    }
}

} // namespace

std::optional<Point3> ObjectSnap(const Document& doc, Point3 pick, Point3 reference, int modes,
                                 double aperture) {
    SnapSearch search{pick, aperture, std::nullopt};
    // The search box is square, so its corners lie beyond the aperture; Offer still measures the
    // true distance.
    const std::vector<Entity*> near = doc.Candidates(Box::Of(pick, pick).Grown(aperture));
    std::vector<Path> paths;
    for (const Entity* e : near) {
        if (const auto* point = As<PointEntity>(e)) {
            if (modes & (kSnapEnd | kSnapNearest)) search.Offer(point->position);
            continue;
        }
        if (auto path = PathOf(*e)) {
            SnapOnPath(*path, reference, modes, search);
            if ((modes & kSnapCentre) && e->Kind() == EntityKind::Circle)
                search.Offer(As<CircleEntity>(e)->centre);
            paths.push_back(std::move(*path));
        }
    }
    // Each pair of different paths is tried once, so four paths make six tests, and crossings of a
    // path with itself are not looked for.
    if (modes & kSnapIntersection)
        for (size_t i = 0; i < paths.size(); ++i)
            for (size_t j = i + 1; j < paths.size(); ++j)
                for (const auto& hit : IntersectPaths(paths[i], paths[j])) search.Offer(hit.point);
    return search.best;
}

} // namespace cadengine
