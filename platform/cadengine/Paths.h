#pragma once
// Lines, arcs, circles and polylines seen as one kind of path: a chain of
// segments, each straight or a circular arc given by its bulge. Positions on a
// path are parameters: segment index + fraction (for an arc, the fraction of its
// sweep), so 2.5 is half-way along the third segment. Intersections, trim,
// extend, offset and snaps work on paths and write the result back to entities.
#include "Entities.h"
#include "Predicates.h"

#include <optional>
#include <vector>

namespace cadengine {

struct PathSegment {
    Point3 a;
    Point3 b;
    double bulge = 0.0;

    bool IsArc() const { return bulge != 0.0 && !SamePlanPoint(a, b); }
    BulgeArc Arc() const { return ArcOfBulge(a, b, bulge); }
    Point3 PointAt(double t) const;         // t may lie outside 0..1 (on the line or circle)
    double Length() const;                  // plan length
    Point3 DirectionAt(double t) const;     // unit tangent in the running direction
    double NearestFraction(Point3 p) const; // of the point nearest to p, within 0..1
};

struct Path {
    std::vector<PathSegment> segments;
    bool closed = false;

    bool Empty() const { return segments.empty(); }
    double End() const { return static_cast<double>(segments.size()); }
    Point3 PointAt(double param) const;
    // Parameter of the point of the path nearest to p in plan.
    double ParamOf(Point3 p) const;
    // The part between two parameters (from < to; for a closed path to may pass
    // End() and wrap round) as polyline vertices; the last vertex has bulge 0.
    VertexList Part(double from, double to) const;
};

// The path of a line, arc, circle or polyline; nullopt for other kinds.
std::optional<Path> PathOf(const Entity& e);
Path PathOfVertices(const VertexList& vertices, bool closed);

struct PathHit {
    Point3 point;
    double param1 = 0.0; // on the first path
    double param2 = 0.0; // on the second
};

// Which ends may be extended: the first segment backwards and the last forwards
// (lines along their line, arcs round their circle).
struct PathExtension {
    bool start = false;
    bool end = false;
};

// Plan intersections of two paths, ordered along the first; points within the
// tolerance of each other are reported once (a crossing exactly at a vertex is
// one point).
std::vector<PathHit> IntersectPaths(const Path& p1, const Path& p2, PathExtension extend1 = {},
                                    PathExtension extend2 = {}, double tol = kDistanceTolerance);

} // namespace cadengine
