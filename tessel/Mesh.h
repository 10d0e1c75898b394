#pragma once
// The triangle mesh while it is built: vertices by index with their plan
// coordinates, triangles counter-clockwise with the neighbour across the edge
// opposite each vertex. Points are added one at a time inside the mesh and the
// Delaunay condition is restored by edge flips; breakline edges are never flipped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "SharedRoutines.h"
#include "TesselTolerances.h"

namespace TESSELLib {

struct MeshTriangle {
    int32_t v[3];  // counter-clockwise
    int32_t n[3];  // neighbour across the edge opposite v[i]; -1 none
    uint8_t flags; // bits 0-2: edge opposite v[i] is a breakline; bits 3-4: origin
    bool Breakline(int i) const { return (flags >> i) & 1u; }
    void SetBreakline(int i) { flags |= static_cast<uint8_t>(1u << i); }
    int Origin() const { return (flags >> 3) & 3; }
    void SetOrigin(int o) { flags = static_cast<uint8_t>((flags & 0x07u) | ((o & 3) << 3)); }
};

// Twice the cotangent of the angle at c seen from edge a-b (c to the left of a->b
// counter-clockwise), the value by which the best point over an edge is chosen.
double CotangentValue(double ax, double ay, double bx, double by, double cx, double cy);

class Mesh {
public:
    // A mesh of `vertexCount` vertices, the first of them at `coordinates` (the
    // rest are set later).
    Mesh(std::vector<PlanPoint> coordinates, size_t vertexCount);
    // A mesh of some of the vertices of `source`, reading their coordinates there
    // (`source` must outlive it and keep them); room for about `points` vertices.
    Mesh(const Mesh& source, size_t points);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void SetVertex(int32_t v, double x, double y) { plan_[static_cast<size_t>(v)] = {x, y}; }
    double X(int32_t v) const { return xy_[static_cast<size_t>(v)].x; }
    double Y(int32_t v) const { return xy_[static_cast<size_t>(v)].y; }
    size_t VertexCount() const { return vertexCount_; }
    const PlanPoint& Point(int32_t v) const { return xy_[static_cast<size_t>(v)]; } // where X and Y live

    // Triangulates a convex polygon given counter-clockwise (collinear vertices
    // allowed) and makes the result Delaunay. False when it is degenerate.
    bool StartWithConvexPolygon(const std::vector<int32_t>& boundary);

    // Adds a vertex lying inside the mesh or on its border. False when it lies
    // outside or on an existing vertex.
    bool Insert(int32_t v);

    // Drops every triangle, for a fresh start.
    void Clear();
    // Takes `triangles` (linked, counter-clockwise) as the whole mesh, after a
    // Clear. Each vertex notes the last triangle holding it: those of the
    // triangles before `notedEnd` are noted already (by SetTriangleAt), the
    // others are noted here, in order.
    void Adopt(std::vector<MeshTriangle> triangles, size_t notedEnd = 0);

    std::vector<MeshTriangle>& Triangles() { return triangles_; }
    const std::vector<MeshTriangle>& Triangles() const { return triangles_; }
    // A triangle having the vertex, -1 when none.
    int32_t TriangleAt(int32_t v) const { return vertexTriangle_[static_cast<size_t>(v)]; }
    void SetTriangleAt(int32_t v, int32_t t) { vertexTriangle_[static_cast<size_t>(v)] = t; }

    // Makes the edge opposite v[i] of t an ordinary edge on both sides and restores
    // the empty-circle condition round it by flips.
    void Unbreak(int32_t t, int i);

    // Orientation of c against a->b: positive when c lies to the left.
    double Orient(int32_t a, int32_t b, int32_t c) const {
        const PlanPoint &pa = xy_[static_cast<size_t>(a)], &pb = xy_[static_cast<size_t>(b)],
                        &pc = xy_[static_cast<size_t>(c)];
        return (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    }

    static int Next(int i) { return i == 2 ? 0 : i + 1; }
    static int Prev(int i) { return i == 0 ? 2 : i - 1; }
    // The index of vertex v in triangle t, -1 when absent.
    int IndexOf(int32_t t, int32_t v) const;
    // The index in u of the edge shared with t.
    int EdgeTo(int32_t u, int32_t t) const;

private:
    struct Location {
        int32_t triangle;
        int edge; // -1: inside; else on the edge opposite v[edge]
    };
    bool Locate(int32_t v, Location& where);
    bool LocateByScan(int32_t v, Location& where) const;
    void SplitTriangle(int32_t t, int32_t v);
    void SplitEdge(int32_t t, int edge, int32_t v);
    void SplitBorderEdge(int32_t t, int edge, int32_t v);
    bool ShouldFlip(int32_t t, int i) const;
    void Flip(int32_t t, int i);
    void Legalize(bool recheckAll);
    void Relink(int32_t neighbour, int32_t from, int32_t to);
    int32_t NewTriangle(int32_t a, int32_t b, int32_t c);
    void LinkAll();

    std::vector<PlanPoint> plan_; // x and y side by side: every geometric test reads both
    const PlanPoint* xy_;         // plan_, or the coordinates of the mesh this one reads
    std::vector<MeshTriangle> triangles_;
    size_t vertexCount_ = 0;
    // A triangle of each vertex. A mesh reading another's coordinates sets only
    // its own vertices' entries, so the others stay untouched memory.
    std::unique_ptr<int32_t[]> vertexTriangle_;
    std::vector<std::pair<int32_t, int>> pending_; // edges to check: triangle, edge index
    int32_t last_ = 0;
    uint32_t walkTurn_ = 0;
};

} // namespace TESSELLib
