#include "PointLocation.h"

#include <cmath>
#include <vector>

#include "ModelFiles.h"
#include "ModelState.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

// Loads triangle `mut` turned with vertex `first` as verti; while `walking`, the
// corners shared with the current triangle come from the vertex cache.
bool LoadTriangleTurned(int32_t mut, int32_t first, bool walking);

constexpr double kMinLineLength = 0.0001;
constexpr double kCornerWeight = 0.0001;

// Twice the signed area of a, b, c: positive when c lies left of a->b.
double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

void ComputeSide(WalkVertex& v) {
    const WalkState& w = Walk();
    v.hare = w.a * v.x + w.b * v.y + w.c;
    v.side = v.hare > kTiber ? 1 : (v.hare < -kTiber ? -1 : 0);
}

void ComputeSides() {
    WalkState& w = Walk();
    for (WalkVertex& v : w.v) ComputeSide(v);
}

// The first live (not freed) triangle from the last one found, or from the middle.
int32_t FindLiveTriangle() {
    const ModelState& m = Model();
    if (m.ntri <= 0) return 0;
    int32_t start = Walk().lastFound;
    if (start < 1 || start > m.ntri) start = m.ntri / 2 + 1;
    int32_t t = start;
    do {
        if (ReadTriangle(t) && !m.triangle.Has(kFreed)) return t;
        t = t == m.ntri ? 1 : t + 1;
    } while (t != start);
    return 0;
}

// Moves to the neighbour across the edge opposite v[e], turned so that the shared
// edge is its verti-vertj (verti on the side the walk keeps on its right).
bool MoveAcross(int e) {
    WalkState& w = Walk();
    int32_t next = w.opp[e];
    int32_t first = w.v[(e + 2) % 3].pent;
    int32_t second = w.v[(e + 1) % 3].pent;
    if (next <= 0 || !LoadTriangleTurned(next, first, true)) return false;
    return w.v[1].pent == second;
}

// Visits the triangles round vertex `vertex` of the current triangle, each turned
// with that vertex as verti, until `found` answers true; the ring is walked one way
// and, when it is open, the other way from the start. False when none answered.
template <class Found> bool AroundVertex(int32_t vertex, Found found) {
    WalkState& w = Walk();
    const int32_t start = w.mut;
    const int32_t limit = Model().ntri + 3;
    if (!LoadTriangleTurned(start, vertex, true)) return false;
    if (found()) return true;
    for (int pass = 0; pass < 2; ++pass) {
        int edge = pass == 0 ? 2 : 1; // edge verti-vertj, then edge vertk-verti
        if (pass == 1 && !LoadTriangleTurned(start, vertex, true)) return false;
        for (int32_t steps = 0; steps < limit; ++steps) {
            int32_t next = w.opp[edge];
            if (next <= 0) break;            // an open ring: try the other way round
            if (next == start) return false; // the whole ring was seen
            if (!LoadTriangleTurned(next, vertex, true)) return false;
            if (found()) return true;
        }
    }
    return false;
}

// True when every triangle round the vertex is hidden; `ok` false when the walk
// round it failed. The current triangle is restored.
bool HiddenAroundVertex(int32_t vertex, bool& ok) {
    WalkState& w = Walk();
    int32_t mut = w.mut;
    int32_t first = w.v[0].pent;
    bool visible = AroundVertex(vertex, [&] { return !w.Hidden(); });
    ok = LoadTriangleTurned(mut, first, true);
    return !visible;
}

// Turns round vertex `vertex` to the triangle through which the line leaves it:
// verti the vertex, vertj left of the line, vertk right of it or on it.
// Along the mesh's outer edge with the mesh on the line's right no triangle lies
// left of the line: the current triangle is turned so that the corner on the line
// furthest along it is vertk, where the walk goes on.
bool FollowOuterEdge() {
    WalkState& w = Walk();
    auto along = [&](const WalkVertex& v) {
        return (v.x - w.xl) * (w.xr - w.xl) + (v.y - w.yl) * (w.yr - w.yl);
    };
    int ahead = -1;
    for (int i = 0; i < 3; ++i)
        if (w.v[i].side == 0 && (ahead < 0 || along(w.v[i]) > along(w.v[ahead]))) ahead = i;
    if (ahead < 0) return false;
    return ahead == 2 || LoadTriangleTurned(w.mut, w.v[(ahead + 1) % 3].pent, true);
}

bool TurnToLine(int32_t vertex) {
    WalkState& w = Walk();
    if (AroundVertex(vertex, [&] { return w.v[1].side < 0 && w.v[2].side >= 0; })) return true;
    return AroundVertex(vertex,
                        [&] {
                            for (int i = 1; i < 3; ++i)
                                if (w.v[i].side == 0 && (w.v[i].x - w.v[0].x) * (w.xr - w.xl) +
                                                                (w.v[i].y - w.v[0].y) * (w.yr - w.yl) >
                                                            0.0)
                                    return true;
                            return false;
                        }) &&
           FollowOuterEdge();
}

// True when (x, y) lies strictly beyond the edge opposite v[e], outside the triangle.
bool BeyondEdge(int e, double x, double y) {
    const WalkState& w = Walk();
    const WalkVertex& p = w.v[(e + 1) % 3];
    const WalkVertex& q = w.v[(e + 2) % 3];
    return Cross(p.x, p.y, q.x, q.y, x, y) > 0.0;
}

bool ApexAhead(double x, double y) {
    const WalkState& w = Walk();
    const WalkVertex& k = w.v[2];
    return (x - k.x) * (w.xr - w.xl) + (y - k.y) * (w.yr - w.yl) > 0.0;
}

// Turns the current triangle for the walk: verti right of the line and vertj left
// of it, or verti on the line with vertj left and vertk right or on it.
bool TurnForWalk() {
    WalkState& w = Walk();
    for (int r = 0; r < 3; ++r) {
        int si = w.v[r].side, sj = w.v[(r + 1) % 3].side, sk = w.v[(r + 2) % 3].side;
        if ((si > 0 && sj < 0) || (si == 0 && sj < 0 && sk >= 0))
            return LoadTriangleTurned(w.mut, w.v[r].pent, true);
    }
    return false;
}

void LogUnorientedStart() {
    const WalkState& w = Walk();
    DebugLog(Text() << "xl=" << Fixed{w.xl, 12} << " yl=" << Fixed{w.yl, 12} << " xr=" << Fixed{w.xr, 12}
                    << " yr=" << Fixed{w.yr, 12} << '\n');
    const char* names[3] = {"verti", "vertj", "vertk"};
    for (int i = 0; i < 3; ++i)
        DebugLog(Text() << names[i] << " x=" << Fixed{w.v[i].x, 12} << " y=" << Fixed{w.v[i].y, 12}
                        << " hare=" << Fixed{w.v[i].hare, 12} << " side=" << w.v[i].side << '\n');
}

// Orients the triangle holding the line's start. A triangle that touches the line
// only at a corner pivots round it; one lying right of an edge along the line steps
// across that edge. A start on the edge or corner through which the line leaves
// moves on at once, so that the walk does not report the start twice.
bool OrientAlongLine() {
    WalkState& w = Walk();
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (TurnForWalk()) break;
        int zeros = 0, nonzero = 0;
        for (int i = 0; i < 3; ++i) {
            if (w.v[i].side == 0)
                ++zeros;
            else
                nonzero = i;
        }
        if (zeros == 2) {
            if (w.opp[nonzero] == 0) return FollowOuterEdge();
            if (!MoveAcross(nonzero)) return false;
        } else if (zeros == 1) {
            int32_t corner = w.v[0].side == 0 ? w.v[0].pent : (w.v[1].side == 0 ? w.v[1].pent : w.v[2].pent);
            if (!TurnToLine(corner)) return false;
        } else {
            LogUnorientedStart();
            return false;
        }
    }
    if (!TurnForWalk()) return false;
    for (int32_t steps = 0; steps < Model().ntri + 3; ++steps) {
        double weights[3];
        BarycentricWeights(w.xl, w.yl, weights);
        int sk = w.v[2].side;
        if (sk != 0) {
            int e = sk > 0 ? 0 : 1;
            if (weights[e] >= kTiber || !BeyondEdge(e, w.xr, w.yr) || !MoveAcross(e)) return true;
        } else {
            bool atApex = weights[0] < kTiber && weights[1] < kTiber;
            if (!atApex || !ApexAhead(w.xr, w.yr)) return true;
            if (!TurnToLine(w.v[2].pent)) return false;
        }
    }
    return false;
}

} // namespace

WalkState& Walk() {
    static WalkState state;
    return state;
}

bool LoadTriangle(int32_t mut, int32_t first) {
    return LoadTriangleTurned(mut, first, false);
}

namespace {

bool LoadTriangleTurned(int32_t mut, int32_t first, bool walking) {
    ModelState& m = Model();
    WalkState& w = Walk();
    if (!ReadTriangle(mut)) return false;
    const TriangleRecord& t = m.triangle;
    const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
    const int32_t opps[3] = {t.opp1, t.opp2, t.opp3};
    const bool brks[3] = {t.Has(kBrk1), t.Has(kBrk2), t.Has(kBrk3)};
    int r = 0;
    if (first != 0) {
        while (r < 3 && pents[r] != first) ++r;
        if (r == 3) return false;
    }
    // A walk moves to a neighbour or turns round a vertex: the corners it shares
    // with the triangle it leaves are taken from the cache, not read again.
    const WalkVertex cached[3] = {w.v[0], w.v[1], w.v[2]};
    w.mut = mut;
    w.record = t;
    for (int i = 0; i < 3; ++i) {
        int s = (i + r) % 3;
        WalkVertex& v = w.v[i];
        w.opp[i] = opps[s];
        w.brk[i] = brks[s];
        const WalkVertex* known = nullptr;
        for (const WalkVertex& c : cached)
            if (walking && c.pent == pents[s]) known = &c;
        if (known) {
            v = *known;
            continue;
        }
        if (!ReadPoint(pents[s])) {
            w.mut = 0;
            return false;
        }
        v.pent = pents[s];
        v.x = m.point.x;
        v.y = m.point.y;
        v.z = m.point.z;
        if (w.lineMode) ComputeSide(v);
    }
    return true;
}

} // namespace

void SetLine(double x1, double y1, double z1, double x2, double y2, double z2) {
    WalkState& w = Walk();
    w.xl = x1, w.yl = y1, w.zl = z1;
    w.xr = x2, w.yr = y2, w.zr = z2;
    double len = std::hypot(x2 - x1, y2 - y1);
    w.lineMode = len >= kMinLineLength;
    if (!w.lineMode) return;
    w.a = (y2 - y1) / len;
    w.b = -(x2 - x1) / len;
    w.c = (y1 * x2 - y2 * x1) / len;
    ComputeSides(); // the cached corners' sides follow the line
}

double PlanArea(double x1, double y1, double x2, double y2, double x3, double y3) {
    return 0.5 * (x2 * y1 - x1 * y2 + x3 * y2 - x2 * y3 + x1 * y3 - x3 * y1);
}

void BarycentricWeights(double x, double y, double w[3]) {
    const WalkVertex* v = Walk().v;
    double whole = Cross(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y);
    if (whole == 0.0) {
        w[0] = w[1] = w[2] = -1.0; // a degenerate triangle holds no point
        return;
    }
    w[0] = Cross(x, y, v[1].x, v[1].y, v[2].x, v[2].y) / whole;
    w[1] = Cross(v[0].x, v[0].y, x, y, v[2].x, v[2].y) / whole;
    w[2] = 1.0 - w[0] - w[1];
}

int PositionInTriangle(double x, double y) {
    double w[3];
    BarycentricWeights(x, y, w);
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (w[i] < -kTiber) return 0;
        if (w[i] > kTiber) code |= 4 >> i;
    }
    return code;
}

namespace {

// Starting points for long walks on large models: the centroids of triangles taken
// at even steps through the triangle file. A search starts from the nearest of them
// when that lies nearer the point than the last triangle found, so that a search far
// from the last one walks a short way instead of across the model. They are made
// again when the model's counts or extents change; a stale one only makes a longer
// walk, never a wrong answer.
class Landmarks {
public:
    static constexpr int32_t kMinTriangles = 4096;
    static constexpr int32_t kCount = 1024;

    // The landmark triangle nearest (x, y) and its squared distance; 0 when none.
    int32_t Nearest(double x, double y, double& distance2) {
        Refresh();
        int32_t best = 0;
        distance2 = 0.0;
        for (size_t i = 0; i < mut_.size(); ++i) {
            double d = (cx_[i] - x) * (cx_[i] - x) + (cy_[i] - y) * (cy_[i] - y);
            if (best == 0 || d < distance2) {
                best = mut_[i];
                distance2 = d;
            }
        }
        return best;
    }

private:
    void Refresh() {
        const ModelState& m = Model();
        const Extents& e = m.extents;
        if (m.ntri == ntri_ && m.npts == npts_ && e.xmin == extents_.xmin && e.xmax == extents_.xmax &&
            e.ymin == extents_.ymin && e.ymax == extents_.ymax)
            return;
        ntri_ = m.ntri;
        npts_ = m.npts;
        extents_ = e;
        mut_.clear();
        cx_.clear();
        cy_.clear();
        if (m.ntri < kMinTriangles) return;
        for (int32_t t = 1; t <= m.ntri; t += m.ntri / kCount) {
            if (!LoadTriangle(t) || Walk().record.Has(kFreed)) continue;
            const WalkVertex* v = Walk().v;
            mut_.push_back(t);
            cx_.push_back((v[0].x + v[1].x + v[2].x) / 3.0);
            cy_.push_back((v[0].y + v[1].y + v[2].y) / 3.0);
        }
    }

    int32_t ntri_ = -1;
    int32_t npts_ = -1;
    Extents extents_;
    std::vector<int32_t> mut_;
    std::vector<double> cx_, cy_;
};

Landmarks& WalkLandmarks() {
    static Landmarks landmarks;
    return landmarks;
}

double CentroidDistance2(double x, double y) {
    const WalkVertex* v = Walk().v;
    double cx = (v[0].x + v[1].x + v[2].x) / 3.0 - x;
    double cy = (v[0].y + v[1].y + v[2].y) / 3.0 - y;
    return cx * cx + cy * cy;
}

// Makes the triangle from which the search for (x, y) walks current.
bool LoadSearchStart(double x, double y) {
    double landmark2 = 0.0;
    int32_t landmark = WalkLandmarks().Nearest(x, y, landmark2);
    int32_t start = FindLiveTriangle();
    if (start == 0 || !LoadTriangle(start)) return false;
    if (landmark != 0 && landmark2 < CentroidDistance2(x, y))
        return LoadTriangle(landmark) || LoadTriangle(start);
    return true;
}

} // namespace

bool LocatePoint(double x, double y) {
    WalkState& w = Walk();
    const WalkState saved = w;
    w.lineMode = false;
    bool found = LoadSearchStart(x, y);
    if (found && PositionInTriangle(x, y) != 7) {
        double cx = (w.v[0].x + w.v[1].x + w.v[2].x) / 3.0;
        double cy = (w.v[0].y + w.v[1].y + w.v[2].y) / 3.0;
        SetLine(cx, cy, 0.0, x, y, 0.0);
        found = !w.lineMode || (TurnForWalk() && Piste([](int) { return true; }));
    }
    w.xl = saved.xl, w.yl = saved.yl, w.zl = saved.zl;
    w.xr = saved.xr, w.yr = saved.yr, w.zr = saved.zr;
    w.a = saved.a, w.b = saved.b, w.c = saved.c;
    w.lineMode = saved.lineMode;
    if (w.lineMode) ComputeSides();
    if (found) w.lastFound = w.mut;
    return found;
}

int LevelInTriangle(double x, double y, double& level) {
    WalkState& w = Walk();
    level = kNoLevel;
    double wt[3];
    BarycentricWeights(x, y, wt);
    for (double weight : wt)
        if (weight < -kCornerWeight) return 0;
    for (int i = 0; i < 3; ++i) {
        const WalkVertex& v = w.v[i];
        bool othersSmall = wt[(i + 1) % 3] < kCornerWeight && wt[(i + 2) % 3] < kCornerWeight;
        if (!othersSmall || std::fabs(x - v.x) > kQuantum || std::fabs(y - v.y) > kQuantum) continue;
        level = v.z;
        if (w.Hidden()) {
            bool ok = true;
            if (HiddenAroundVertex(v.pent, ok)) level = kNoLevel;
            if (!ok) return -1;
        }
        return 4 >> i;
    }
    for (double weight : wt)
        if (weight < -kTiber) return 0;
    for (int i = 0; i < 3; ++i) {
        if (wt[i] >= kTiber) continue;
        const WalkVertex& p = w.v[(i + 1) % 3];
        const WalkVertex& q = w.v[(i + 2) % 3];
        bool hiddenEdge = w.Hidden() && !w.brk[i];
        if (!hiddenEdge && p.z != kNoLevel && q.z != kNoLevel) {
            double sum = wt[(i + 1) % 3] + wt[(i + 2) % 3];
            double t = sum > 0.0 ? wt[(i + 2) % 3] / sum : 0.0;
            level = p.z + t * (q.z - p.z);
        }
        return 7 - (4 >> i);
    }
    bool defined = !w.Hidden();
    for (const WalkVertex& v : w.v) defined = defined && v.z != kNoLevel;
    if (defined) level = wt[0] * w.v[0].z + wt[1] * w.v[1].z + wt[2] * w.v[2].z;
    return 7;
}

bool Starter() {
    WalkState& w = Walk();
    DebugLog("starter start!\n");
    if (!LocatePoint(w.xl, w.yl)) return false;
    if (!w.lineMode) return true;
    return OrientAlongLine();
}

bool Piste(const WalkStep& step) {
    WalkState& w = Walk();
    if (!step(kWalkStart)) return false;
    const int64_t limit = 4 * static_cast<int64_t>(Model().ntri) + 16;
    for (int64_t steps = 0; w.lineMode; ++steps) {
        if (steps > limit) return false;
        int sk = w.v[2].side;
        if (sk != 0) {
            int e = sk > 0 ? 0 : 1;
            if (!BeyondEdge(e, w.xr, w.yr)) break;
            if (!step(sk > 0 ? kWalkLeaveRight : kWalkLeaveLeft) || !MoveAcross(e) || !step(kWalkEntered))
                return false;
        } else {
            if (!ApexAhead(w.xr, w.yr)) break;
            if (!step(kWalkAtVertex) || !TurnToLine(w.v[2].pent) || !step(kWalkPivoted)) return false;
        }
    }
    // A line too short to trace may end just across an edge of its start triangle.
    if (!w.lineMode && PositionInTriangle(w.xr, w.yr) == 0 && !LocatePoint(w.xr, w.yr)) return false;
    if (!step(kWalkEnd)) return false;
    w.lastFound = w.mut;
    return true;
}

void CrossingPoint(double& x, double& y, double& z) {
    const WalkState& w = Walk();
    const WalkVertex& p = w.v[0];
    const WalkVertex& q = w.v[1];
    double t = p.hare != q.hare ? p.hare / (p.hare - q.hare) : 0.0;
    x = p.x + t * (q.x - p.x);
    y = p.y + t * (q.y - p.y);
    z = (p.z == kNoLevel || q.z == kNoLevel) ? kNoLevel : p.z + t * (q.z - p.z);
}

} // namespace TESSELLib
