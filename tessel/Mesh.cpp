/*
 * Builds and keeps a Delaunay triangulation of plan points, in which border edges and breaklines
 * are never flipped. A convex outline is cut into triangles first, then Insert finds the triangle
 * holding a point, splits it or one of its edges, and flips edges until the Delaunay condition
 * holds again. The splits put the edges to be looked at in pending_, and Legalize empties it.
 * Triangles run counter-clockwise; neighbour n[i] and breakline bit i belong to the edge opposite
 * v[i], and n[i] is -1 on the border. Splits and flips must keep these, the neighbours' back links
 * and vertexTriangle_ in step.
 */
#include "Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace TESSELLib {
namespace {

// Packs a directed edge, so (1, 2) and (2, 1) give different keys. The casts through uint32_t stop
// a negative index from spreading its sign over the upper half.
uint64_t EdgeKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

} // namespace

// Twice the cotangent of the angle at c, for a, b, c counter-clockwise: dot over half the cross
// product. With c at (0, 0) and a at (1, 0), b at (0, 1) gives 0 (90 degrees) and b at (-1, 1)
// gives -2 (135 degrees). A flat or clockwise triangle gives 1e300, which ShouldFlip reads as an
// angle that calls for no flip.
double CotangentValue(double ax, double ay, double bx, double by, double cx, double cy) {
    double ux = ax - cx, uy = ay - cy, vx = bx - cx, vy = by - cy;
    double cross = ux * vy - uy * vx;
    if (!(cross > 0)) return 1e300;
    return (ux * vx + uy * vy) / (0.5 * cross);
}

Mesh::Mesh(std::vector<PlanPoint> coordinates, size_t vertexCount)
    : plan_(std::move(coordinates)), vertexCount_(vertexCount),
      vertexTriangle_(std::make_unique_for_overwrite<int32_t[]>(vertexCount)) {
    std::fill_n(vertexTriangle_.get(), vertexCount_, -1);
    // Must come before xy_ is taken, since resizing can move the array.
    plan_.resize(vertexCount);
    xy_ = plan_.data();
    triangles_.reserve(2 * vertexCount); // a triangulation of n points has fewer than 2n triangles
}

// Shares the coordinates of `source` by pointer and copies none, so the array must outlive this
// mesh. The mesh starts without triangles, and vertexTriangle_ is not filled: an entry means
// nothing until a triangle with that vertex is noted. `points` only sizes the reserve.
Mesh::Mesh(const Mesh& source, size_t points)
    : xy_(source.xy_), vertexCount_(source.vertexCount_),
      vertexTriangle_(std::make_unique_for_overwrite<int32_t[]>(vertexCount_)) {
    triangles_.reserve(2 * points + 8);
}

// Keeps the coordinates. Resetting last_ and walkTurn_ makes the walks of the next build start as
// those of a new mesh do, so the same insertions give the same triangles.
void Mesh::Clear() {
    triangles_.clear();
    std::fill_n(vertexTriangle_.get(), vertexCount_, -1);
    pending_.clear();
    last_ = 0;
    walkTurn_ = 0;
}

// Takes over triangles whose neighbour links are already set. Only those from notedEnd on are
// entered in vertexTriangle_; for the earlier ones the caller must have seen to the entries.
void Mesh::Adopt(std::vector<MeshTriangle> triangles, size_t notedEnd) {
    triangles_ = std::move(triangles);
    for (size_t t = notedEnd; t < triangles_.size(); ++t)
        for (int32_t v : triangles_[t].v) vertexTriangle_[static_cast<size_t>(v)] = static_cast<int32_t>(t);
}

int Mesh::IndexOf(int32_t t, int32_t v) const {
    const MeshTriangle& m = triangles_[static_cast<size_t>(t)];
    return m.v[0] == v ? 0 : m.v[1] == v ? 1 : m.v[2] == v ? 2 : -1;
}

// The edge of u that borders t, or -1 when they are not neighbours. The vertex of u at that index
// is the one facing t.
int Mesh::EdgeTo(int32_t u, int32_t t) const {
    const MeshTriangle& m = triangles_[static_cast<size_t>(u)];
    return m.n[0] == t ? 0 : m.n[1] == t ? 1 : m.n[2] == t ? 2 : -1;
}

// The push can move the whole array, so no reference into triangles_ may be held across this call;
// the splits copy the old triangle for that reason.
int32_t Mesh::NewTriangle(int32_t a, int32_t b, int32_t c) {
    triangles_.push_back(MeshTriangle{{a, b, c}, {-1, -1, -1}, 0});
    return static_cast<int32_t>(triangles_.size() - 1);
}

void Mesh::Relink(int32_t neighbour, int32_t from, int32_t to) {
    if (neighbour < 0) return;
    MeshTriangle& m = triangles_[static_cast<size_t>(neighbour)];
    for (int32_t& n : m.n)
        if (n == from) n = to;
}

// Neighbours run along their common edge in opposite directions, so each edge is looked up
// reversed. For (0, 1, 2) and (2, 1, 3), the first stores 1-2; the second has 2-1 opposite vertex
// 3, finds 1-2 and links both sides. An edge that finds no partner keeps its -1 and is border.
void Mesh::LinkAll() {
    std::unordered_map<uint64_t, std::pair<int32_t, int>> edges;
    for (int32_t t = 0; t < static_cast<int32_t>(triangles_.size()); ++t) {
        MeshTriangle& m = triangles_[static_cast<size_t>(t)];
        for (int i = 0; i < 3; ++i) {
            int32_t a = m.v[Next(i)], b = m.v[Prev(i)];
            auto back = edges.find(EdgeKey(b, a));
            if (back != edges.end()) {
                m.n[i] = back->second.first;
                triangles_[static_cast<size_t>(back->second.first)].n[back->second.second] = t;
            } else {
                edges.emplace(EdgeKey(a, b), std::make_pair(t, i));
            }
            vertexTriangle_[static_cast<size_t>(m.v[i])] = t;
        }
    }
}

namespace {

// Cuts a convex polygon (counter-clockwise, collinear vertices allowed) into
// triangles by clipping ears, zigzagging from the first ear so that long thin
// polygons give short triangles. An ear is clipped only when the polygon left
// keeps three corners (or is the last triangle), so no triangle is flat.
class EarClipper {
public:
    // Holds references only, so the mesh and the polygon must outlive the clipper. corners_ counts
    // the vertices with a true left turn; collinear ones are left out.
    EarClipper(const Mesh& mesh, const std::vector<int32_t>& poly) : mesh_(mesh), poly_(poly) {
        size_t n = poly.size();
        prev_.resize(n);
        next_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            prev_[i] = (i + n - 1) % n;
            next_[i] = (i + 1) % n;
        }
        alive_ = n;
        for (size_t i = 0; i < n; ++i) corners_ += Corner(prev_[i], i, next_[i]);
    }

    // Cuts n vertices into n - 2 triangles. On false, `out` may already hold some of them, so the
    // caller must drop it.
    bool Run(std::vector<std::array<int32_t, 3>>& out) {
        bool clipped = false, towardPrev = true;
        while (alive_ > 3) {
            size_t ear = poly_.size();
            if (clipped) { // zigzag: the ends of the last cut, alternately
                size_t first = towardPrev ? cutStart_ : cutEnd_, second = towardPrev ? cutEnd_ : cutStart_;
                ear = CanClip(first) ? first : CanClip(second) ? second : poly_.size();
                towardPrev = !towardPrev;
            }
            // Scans only when the zigzag gave no ear, as the loop condition fails at once
            // otherwise.
            for (size_t i = start_; ear == poly_.size() && i < poly_.size(); ++i)
                if (alive(i) && CanClip(i)) ear = i;
            if (ear == poly_.size()) return false;
            Clip(ear, out);
            clipped = true;
        }
        size_t a = start_;
        while (!alive(a)) ++a;
        if (!Corner(prev_[a], a, next_[a])) return false;
        out.push_back({poly_[prev_[a]], poly_[a], poly_[next_[a]]});
        return true;
    }

private:
    bool alive(size_t i) const { return prev_[i] != kRemoved; }
    bool Corner(size_t p, size_t i, size_t q) const { return mesh_.Orient(poly_[p], poly_[i], poly_[q]) > 0; }
    // Only the neighbours p and q can gain or lose their corner when i goes, so the new count
    // comes from testing those two again. Take triangle A, B, C with M on side AB: 3 corners.
    // Clipping C would leave A, M, B in a line (3 - 1 - 1 - 1 = 0) and is refused; clipping A
    // leaves M, B, C (3 - 1 - 1 + 1 + 1 = 3) and is allowed.
    bool CanClip(size_t i) const {
        size_t p = prev_[i], q = next_[i];
        if (!Corner(p, i, q)) return false;
        if (alive_ == 3) return true;
        int after = corners_ - 1 - Corner(prev_[p], p, i) - Corner(i, q, next_[q]) + Corner(prev_[p], p, q) +
                    Corner(p, q, next_[q]);
        return after >= 3;
    }
    void Clip(size_t i, std::vector<std::array<int32_t, 3>>& out) {
        size_t p = prev_[i], q = next_[i];
        corners_ += -1 - Corner(prev_[p], p, i) - Corner(i, q, next_[q]) + Corner(prev_[p], p, q) +
                    Corner(p, q, next_[q]);
        out.push_back({poly_[p], poly_[i], poly_[q]});
        next_[p] = q;
        prev_[q] = p;
        cutStart_ = p;
        cutEnd_ = q;
        prev_[i] = next_[i] = kRemoved;
        --alive_;
        while (!alive(start_)) ++start_;
    }

    static constexpr size_t kRemoved = SIZE_MAX;
    const Mesh& mesh_;
    const std::vector<int32_t>& poly_;
    std::vector<size_t> prev_, next_;
    size_t alive_ = 0;
    // No vertex below this index is left, so searches can begin here.
    size_t start_ = 0;
    size_t cutStart_ = 0, cutEnd_ = 0; // the ends of the last cut
    int corners_ = 0;
};

} // namespace

// Expects a counter-clockwise outline and a mesh without triangles, as the cut is appended to what
// is there. The cut is collected apart first, so on false the mesh is unchanged.
bool Mesh::StartWithConvexPolygon(const std::vector<int32_t>& boundary) {
    if (boundary.size() < 3) return false;
    std::vector<std::array<int32_t, 3>> cut;
    if (!EarClipper(*this, boundary).Run(cut)) return false;
    for (const auto& t : cut) NewTriangle(t[0], t[1], t[2]);
    LinkAll();
    // Flip every edge that breaks the Delaunay condition until none does.
    for (int32_t t = 0; t < static_cast<int32_t>(triangles_.size()); ++t)
        for (int i = 0; i < 3; ++i) pending_.emplace_back(t, triangles_[static_cast<size_t>(t)].v[i]);
    // The ears were cut without regard to the Delaunay condition, so no edge can be taken as good
    // and every flip must have all its surrounding edges looked at again.
    Legalize(true);
    last_ = 0;
    return true;
}

bool Mesh::ShouldFlip(int32_t t, int i) const {
    const MeshTriangle& m = triangles_[static_cast<size_t>(t)];
    int32_t u = m.n[i];
    if (u < 0 || m.Breakline(i)) return false;
    int32_t a = m.v[i], b = m.v[Next(i)], c = m.v[Prev(i)];
    int32_t d = triangles_[static_cast<size_t>(u)].v[EdgeTo(u, t)];
    // Quick answer for the common case: d clearly outside the circle through a, b, c.
    double adx = X(a) - X(d), ady = Y(a) - Y(d), bdx = X(b) - X(d), bdy = Y(b) - Y(d);
    double cdx = X(c) - X(d), cdy = Y(c) - Y(d);
    double alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy, clift = cdx * cdx + cdy * cdy;
    double bc = bdx * cdy - bdy * cdx, ca = cdx * ady - cdy * adx, ab = adx * bdy - ady * bdx;
    double det = alift * bc + blift * ca + clift * ab;
    // The sum of the magnitudes that went into det, as a scale for its rounding error. Only a det
    // clearly below zero settles the matter here; anything closer goes to the cotangents.
    double permanent = alift * std::fabs(bc) + blift * std::fabs(ca) + clift * std::fabs(ab);
    if (det < -kInCircleFilter * permanent) return false;
    double va = CotangentValue(X(b), Y(b), X(c), Y(c), X(a), Y(a));
    double vd = CotangentValue(X(c), Y(c), X(b), Y(b), X(d), Y(d));
    // The angles at a and d add up to more than 180 degrees exactly when their cotangents add up
    // to less than 0. Two of 135 degrees give -4 and ask for a flip; a square gives 0 + 0 and
    // keeps its diagonal, so points on one circle do not flip back and forth. The two Orient tests
    // make sure both new triangles are counter-clockwise.
    return va + vd < -kTiber && Orient(a, b, d) > 0 && Orient(a, d, c) > 0;
}

// Flips the edge opposite v[i] of t: (a, b, c) and its neighbour (d, c, b) become
// (a, b, d) and (a, d, c).
void Mesh::Flip(int32_t t, int i) {
    MeshTriangle& mt = triangles_[static_cast<size_t>(t)];
    int32_t u = mt.n[i];
    MeshTriangle& mu = triangles_[static_cast<size_t>(u)];
    int j = EdgeTo(u, t);
    int32_t a = mt.v[i], b = mt.v[Next(i)], c = mt.v[Prev(i)], d = mu.v[j];
    // Outer neighbours are named by their edge: tca lies across c-a from t, ubd across b-d from u.
    // All are read now because both triangles are overwritten in place below.
    int32_t tca = mt.n[Next(i)], tab = mt.n[Prev(i)];
    int32_t ubd = mu.n[Next(j)], udc = mu.n[Prev(j)];
    bool bca = mt.Breakline(Next(i)), bab = mt.Breakline(Prev(i));
    bool bbd = mu.Breakline(Next(j)), bdc = mu.Breakline(Prev(j));
    int originT = mt.Origin(), originU = mu.Origin();
    mt = MeshTriangle{{a, b, d}, {ubd, u, tab}, 0};
    mu = MeshTriangle{{a, d, c}, {udc, tca, t}, 0};
    // The rebuilt triangles start with flags 0, so each outer edge's breakline bit is set again at
    // its new index: b-d is now edge 0 of t, c-a edge 1 of u.
    if (bbd) mt.SetBreakline(0);
    if (bab) mt.SetBreakline(2);
    if (bdc) mu.SetBreakline(0);
    if (bca) mu.SetBreakline(1);
    mt.SetOrigin(originT);
    mu.SetOrigin(originU);
    // Edges a-b and d-c stay with their triangle; only b-d and c-a change hands, so only those
    // neighbours need a new back link.
    Relink(ubd, u, t);
    Relink(tca, t, u);
    // b is no longer in u and c no longer in t, so old entries could point to a triangle without
    // the vertex.
    vertexTriangle_[static_cast<size_t>(a)] = t;
    vertexTriangle_[static_cast<size_t>(b)] = t;
    vertexTriangle_[static_cast<size_t>(d)] = t;
    vertexTriangle_[static_cast<size_t>(c)] = u;
}

// Walks from last_ towards v, so the mesh must have a triangle. False means v is outside or on an
// existing vertex; the caller is not told which. `where.edge` is -1 when v is strictly inside.
bool Mesh::Locate(int32_t v, Location& where) {
    int32_t t = last_;
    size_t limit = triangles_.size() + 16;
    for (size_t steps = 0; steps < limit; ++steps) {
        const MeshTriangle& m = triangles_[static_cast<size_t>(t)];
        // The edges are tried from a turning start, and the walk crosses the first
        // that has v on its far side.
        int start = static_cast<int>(walkTurn_++ % 3);
        double side[3];
        // -2 means no edge has v on its far side, kept apart from the -1 of a border edge.
        int32_t next = -2;
        for (int k = 0; k < 3; ++k) {
            int i = start + k > 2 ? start + k - 3 : start + k;
            side[i] = Orient(m.v[Next(i)], m.v[Prev(i)], v);
            if (side[i] < 0) {
                next = m.n[i];
                break;
            }
        }
        if (next == -1) return false; // outside the mesh
        if (next >= 0) {
            t = next;
            continue;
        }
        // All three sides are known here, since the loop above breaks off only after setting next.
        int zeros = 0, edge = -1;
        for (int i = 0; i < 3; ++i)
            if (side[i] == 0) {
                ++zeros;
                edge = i;
            }
        // Lying on the lines of two edges puts v on the corner they share.
        if (zeros > 1) return false; // on a vertex
        where = {t, edge};
        return true;
    }
    return LocateByScan(v, where);
}

// The walk went round in circles (rounding in a nearly flat spot): look at every
// triangle instead.
bool Mesh::LocateByScan(int32_t v, Location& where) const {
    for (int32_t t = 0; t < static_cast<int32_t>(triangles_.size()); ++t) {
        const MeshTriangle& m = triangles_[static_cast<size_t>(t)];
        int zeros = 0, edge = -1;
        bool inside = true;
        for (int i = 0; i < 3 && inside; ++i) {
            double o = Orient(m.v[Next(i)], m.v[Prev(i)], v);
            inside = o >= 0;
            if (o == 0) {
                ++zeros;
                edge = i;
            }
        }
        if (!inside) continue;
        if (zeros > 1) return false;
        where = {t, edge};
        return true;
    }
    return false;
}

// p must be strictly inside t. The three new triangles all have p as v[0], which leaves each old
// edge as edge 0 of its triangle. t keeps edge b-c, so the neighbour there needs no new link.
void Mesh::SplitTriangle(int32_t t, int32_t p) {
    MeshTriangle old = triangles_[static_cast<size_t>(t)];
    int32_t a = old.v[0], b = old.v[1], c = old.v[2];
    int32_t tb = NewTriangle(p, c, a);
    int32_t tc = NewTriangle(p, a, b);
    triangles_[static_cast<size_t>(t)] = MeshTriangle{{p, b, c}, {old.n[0], tb, tc}, 0};
    triangles_[static_cast<size_t>(tb)].n[0] = old.n[1];
    triangles_[static_cast<size_t>(tb)].n[1] = tc;
    triangles_[static_cast<size_t>(tb)].n[2] = t;
    triangles_[static_cast<size_t>(tc)].n[0] = old.n[2];
    triangles_[static_cast<size_t>(tc)].n[1] = t;
    triangles_[static_cast<size_t>(tc)].n[2] = tb;
    if (old.Breakline(0)) triangles_[static_cast<size_t>(t)].SetBreakline(0);
    if (old.Breakline(1)) triangles_[static_cast<size_t>(tb)].SetBreakline(0);
    if (old.Breakline(2)) triangles_[static_cast<size_t>(tc)].SetBreakline(0);
    Relink(old.n[1], t, tb);
    Relink(old.n[2], t, tc);
    vertexTriangle_[static_cast<size_t>(p)] = t;
    vertexTriangle_[static_cast<size_t>(b)] = t;
    vertexTriangle_[static_cast<size_t>(c)] = t;
    vertexTriangle_[static_cast<size_t>(a)] = tb;
    // The old outer edges, each facing p, are the ones p may have spoiled.
    pending_.emplace_back(t, p);
    pending_.emplace_back(tb, p);
    pending_.emplace_back(tc, p);
}

// p lies on the edge opposite v[e] of t; t = (a, b, c) and its neighbour (d, c, b)
// become (a, b, p), (a, p, c), (d, c, p) and (d, p, b).
void Mesh::SplitEdge(int32_t t, int e, int32_t p) {
    // Needs a neighbour across the edge; Insert sends border edges to SplitBorderEdge. Both
    // triangles are copied because NewTriangle may move the array.
    MeshTriangle mt = triangles_[static_cast<size_t>(t)];
    int32_t u = mt.n[e];
    MeshTriangle mu = triangles_[static_cast<size_t>(u)];
    int j = EdgeTo(u, t);
    int32_t a = mt.v[e], b = mt.v[Next(e)], c = mt.v[Prev(e)], d = mu.v[j];
    int32_t tca = mt.n[Next(e)], tab = mt.n[Prev(e)];
    int32_t ubd = mu.n[Next(j)], udc = mu.n[Prev(j)];
    int32_t t2 = NewTriangle(a, p, c);
    int32_t u2 = NewTriangle(d, p, b);
    triangles_[static_cast<size_t>(t)] = MeshTriangle{{a, b, p}, {u2, t2, tab}, 0};
    triangles_[static_cast<size_t>(t2)].n[0] = u;
    triangles_[static_cast<size_t>(t2)].n[1] = tca;
    triangles_[static_cast<size_t>(t2)].n[2] = t;
    triangles_[static_cast<size_t>(u)] = MeshTriangle{{d, c, p}, {t2, u2, udc}, 0};
    triangles_[static_cast<size_t>(u2)].n[0] = t;
    triangles_[static_cast<size_t>(u2)].n[1] = ubd;
    triangles_[static_cast<size_t>(u2)].n[2] = u;
    if (mt.Breakline(Prev(e))) triangles_[static_cast<size_t>(t)].SetBreakline(2);
    if (mt.Breakline(Next(e))) triangles_[static_cast<size_t>(t2)].SetBreakline(1);
    if (mu.Breakline(Prev(j))) triangles_[static_cast<size_t>(u)].SetBreakline(2);
    if (mu.Breakline(Next(j))) triangles_[static_cast<size_t>(u2)].SetBreakline(1);
    // t keeps a-b and u keeps d-c; the other two outer edges pass to the new triangles.
    Relink(tca, t, t2);
    Relink(ubd, u, u2);
    vertexTriangle_[static_cast<size_t>(p)] = t;
    vertexTriangle_[static_cast<size_t>(a)] = t;
    vertexTriangle_[static_cast<size_t>(b)] = t;
    vertexTriangle_[static_cast<size_t>(c)] = t2;
    vertexTriangle_[static_cast<size_t>(d)] = u;
    for (int32_t s : {t, t2, u, u2}) pending_.emplace_back(s, p);
}

// Works off the pending edges (each named by its triangle and the vertex facing
// it), flipping those that break the Delaunay condition. After inserting a point
// only the edges facing it need a second look; `recheckAll` looks at all four
// edges round each flip.
// p lies on the border edge opposite v[e] of t = (a, b, c), which becomes
// (a, b, p) and (a, p, c).
void Mesh::SplitBorderEdge(int32_t t, int e, int32_t p) {
    MeshTriangle mt = triangles_[static_cast<size_t>(t)];
    int32_t a = mt.v[e], b = mt.v[Next(e)], c = mt.v[Prev(e)];
    int32_t tca = mt.n[Next(e)], tab = mt.n[Prev(e)];
    int32_t t2 = NewTriangle(a, p, c);
    // Each half of the split edge stays border, hence -1 at edge 0 of both triangles.
    triangles_[static_cast<size_t>(t)] = MeshTriangle{{a, b, p}, {-1, t2, tab}, 0};
    triangles_[static_cast<size_t>(t2)].n[0] = -1;
    triangles_[static_cast<size_t>(t2)].n[1] = tca;
    triangles_[static_cast<size_t>(t2)].n[2] = t;
    if (mt.Breakline(Prev(e))) triangles_[static_cast<size_t>(t)].SetBreakline(2);
    if (mt.Breakline(Next(e))) triangles_[static_cast<size_t>(t2)].SetBreakline(1);
    Relink(tca, t, t2);
    vertexTriangle_[static_cast<size_t>(p)] = t;
    vertexTriangle_[static_cast<size_t>(a)] = t;
    vertexTriangle_[static_cast<size_t>(b)] = t;
    vertexTriangle_[static_cast<size_t>(c)] = t2;
    pending_.emplace_back(t, p);
    pending_.emplace_back(t2, p);
}

void Mesh::Legalize(bool recheckAll) {
    while (!pending_.empty()) {
        auto [t, p] = pending_.back();
        pending_.pop_back();
        int i = IndexOf(t, p);
        // Flips change edge indices, so an entry names a vertex instead. If the triangle has lost
        // that vertex since, the entry is out of date and is dropped; an entry queued twice does
        // no harm, as the edge is tested afresh.
        if (i < 0 || !ShouldFlip(t, i)) continue;
        int32_t u = triangles_[static_cast<size_t>(t)].n[i];
        Flip(t, i);
        // Flip leaves p as v[0] of both triangles, so these two entries name the far edges b-d and
        // d-c.
        pending_.emplace_back(t, p);
        pending_.emplace_back(u, p);
        if (recheckAll) {
            // Flip puts d at v[2] of t. The edges facing d are a-b in t and c-a in u, which
            // completes the four.
            int32_t d = triangles_[static_cast<size_t>(t)].v[2];
            pending_.emplace_back(t, d);
            pending_.emplace_back(u, d);
        }
    }
}

// Frees the edge opposite v[i] of t to be flipped. The bit is cleared on both sides, since
// ShouldFlip reads it from whichever triangle it is asked about; the other flags stay.
void Mesh::Unbreak(int32_t t, int i) {
    MeshTriangle& mt = triangles_[static_cast<size_t>(t)];
    mt.flags = static_cast<uint8_t>(mt.flags & ~(1u << i));
    if (int32_t u = mt.n[i]; u >= 0) {
        MeshTriangle& mu = triangles_[static_cast<size_t>(u)];
        mu.flags = static_cast<uint8_t>(mu.flags & ~(1u << EdgeTo(u, t)));
    }
    pending_.emplace_back(t, mt.v[i]);
    // No new point is involved here, so a flip can upset edges on either side and all four are
    // looked at.
    Legalize(true);
}

// On false no triangle has changed.
bool Mesh::Insert(int32_t v) {
    Location where{};
    if (!Locate(v, where)) return false;
    if (where.edge < 0)
        SplitTriangle(where.triangle, v);
    else if (triangles_[static_cast<size_t>(where.triangle)].n[where.edge] < 0)
        SplitBorderEdge(where.triangle, where.edge, v);
    else
        SplitEdge(where.triangle, where.edge, v);
    Legalize(false);
    // The next walk starts beside v, so inserting points near one another in turn keeps the walks
    // short.
    last_ = vertexTriangle_[static_cast<size_t>(v)];
    return true;
}

} // namespace TESSELLib
