#include "PointLocation.h"

#include <cmath>
#include <vector>

#include "ModelFiles.h"
#include "ModelState.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

constexpr double kMinLineLength = 0.0001;
constexpr double kCornerWeight = 0.0001;

// Twice the signed area of a, b, c: positive when c lies left of a->b.
double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

WalkTriangle& Current() {
    return Walk().current;
}

// The sides of the current triangle's corners against the traced line.
void ComputeSides() {
    const WalkState& s = Walk();
    for (WalkVertex& v : Current().v) {
        v.hare = s.a * (v.x - s.fromX) + s.b * (v.y - s.fromY);
        v.side = v.hare > kTiber ? 1 : (v.hare < -kTiber ? -1 : 0);
    }
}

// Moves to the neighbour across the edge opposite v[e], entered through that edge:
// the edge is its verti-vertj, verti being the corner the walk keeps on its right.
bool MoveAcross(int e) {
    const int32_t second = Current().v[(e + 1) % 3].pent;
    return StepToNeighbour(Current().opp[e], 3) && Current().v[1].pent == second;
}

// Visits the triangles round vertex `vertex` of the current triangle, each turned
// with that vertex as verti, until `found` answers true; the ring is walked one way
// and, when it is open, the other way from the start. False when none answered.
template <class Found> bool AroundVertex(int32_t vertex, Found found) {
    const int32_t start = Current().mut;
    const int32_t limit = Model().ntri + 3;
    if (!LoadTriangle(start, vertex)) return false;
    if (found()) return true;
    for (int pass = 0; pass < 2; ++pass) {
        int edge = pass == 0 ? 2 : 1; // edge verti-vertj, then edge vertk-verti
        if (pass == 1 && !LoadTriangle(start, vertex)) return false;
        for (int32_t steps = 0; steps < limit; ++steps) {
            int32_t next = Current().opp[edge];
            if (next <= 0) break;            // an open ring: try the other way round
            if (next == start) return false; // the whole ring was seen
            if (!LoadTriangle(next, vertex)) return false;
            if (found()) return true;
        }
    }
    return false;
}

// True when every triangle round the vertex is hidden; `ok` false when the walk
// round it failed. The current triangle is restored.
bool HiddenAroundVertex(int32_t vertex, bool& ok) {
    int32_t mut = Current().mut;
    int32_t first = Current().v[0].pent;
    bool visible = AroundVertex(vertex, [] { return !CurrentHidden(); });
    ok = LoadTriangle(mut, first);
    return !visible;
}

// How far (x, y) lies along the traced line from its start.
double Along(double x, double y) {
    const TraceState& t = Trace();
    return (x - t.xl) * (t.xr - t.xl) + (y - t.yl) * (t.yr - t.yl);
}

// Along the mesh's outer edge with the mesh on the line's right no triangle lies
// left of the line: the current triangle is turned so that the corner on the line
// furthest along it is vertk, where the walk goes on.
bool FollowOuterEdge() {
    const WalkVertex* v = Current().v;
    int ahead = -1;
    for (int i = 0; i < 3; ++i)
        if (v[i].side == 0 && (ahead < 0 || Along(v[i].x, v[i].y) > Along(v[ahead].x, v[ahead].y))) ahead = i;
    if (ahead < 0) return false;
    return ahead == 2 || LoadTriangle(Current().mut, v[(ahead + 1) % 3].pent);
}

// Turns round vertex `vertex` to the triangle through which the line leaves it:
// verti the vertex, vertj left of the line, vertk right of it or on it; along the
// mesh's outer edge, the triangle whose edge runs on along the line.
bool TurnRoundVertex(int32_t vertex) {
    if (LoadTriangle(Current().mut, vertex) && TurnToLine()) return true;
    const double ax = Current().v[0].x, ay = Current().v[0].y;
    auto edgeAhead = [&] {
        const WalkVertex* v = Current().v;
        for (int i = 1; i < 3; ++i)
            if (v[i].side == 0 && Along(v[i].x, v[i].y) > Along(ax, ay)) return true;
        return false;
    };
    return AroundVertex(vertex, edgeAhead) && FollowOuterEdge();
}

// True when (x, y) lies strictly beyond the edge opposite v[e], outside the triangle.
bool BeyondEdge(int e, double x, double y) {
    const WalkVertex& p = Current().v[(e + 1) % 3];
    const WalkVertex& q = Current().v[(e + 2) % 3];
    return Cross(p.x, p.y, q.x, q.y, x, y) > 0.0;
}

bool ApexAhead(double x, double y) {
    const WalkVertex& k = Current().v[2];
    return Along(x, y) > Along(k.x, k.y);
}

// Turns the current triangle for the walk: verti right of the line and vertj left
// of it, or verti on the line with vertj left and vertk right or on it.
bool TurnForWalk() {
    const WalkVertex* v = Current().v;
    for (int r = 0; r < 3; ++r) {
        int si = v[r].side, sj = v[(r + 1) % 3].side, sk = v[(r + 2) % 3].side;
        if ((si > 0 && sj < 0) || (si == 0 && sj < 0 && sk >= 0))
            return LoadTriangle(Current().mut, v[r].pent);
    }
    return false;
}

void LogUnorientedStart() {
    const TraceState& t = Trace();
    DebugLog(Text() << "xl=" << Fixed{t.xl, 12} << " yl=" << Fixed{t.yl, 12} << " xr=" << Fixed{t.xr, 12}
                    << " yr=" << Fixed{t.yr, 12} << '\n');
    const char* names[3] = {"verti", "vertj", "vertk"};
    for (int i = 0; i < 3; ++i) {
        const WalkVertex& v = Current().v[i];
        DebugLog(Text() << names[i] << " x=" << Fixed{v.x, 12} << " y=" << Fixed{v.y, 12}
                        << " hare=" << Fixed{v.hare, 12} << " side=" << v.side << '\n');
    }
}

// Orients the triangle holding the line's start. A triangle that touches the line
// only at a corner pivots round it; one lying right of an edge along the line steps
// across that edge. A start on the edge or corner through which the line leaves
// moves on at once, so that the walk does not report the start twice.
bool OrientAlongLine() {
    const TraceState& t = Trace();
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (TurnForWalk()) break;
        const WalkVertex* v = Current().v;
        int zeros = 0, nonzero = 0;
        for (int i = 0; i < 3; ++i) {
            if (v[i].side == 0)
                ++zeros;
            else
                nonzero = i;
        }
        if (zeros == 2) {
            if (Current().opp[nonzero] == 0) return FollowOuterEdge();
            if (!MoveAcross(nonzero)) return false;
        } else if (zeros == 1) {
            int32_t corner = v[0].side == 0 ? v[0].pent : (v[1].side == 0 ? v[1].pent : v[2].pent);
            if (!TurnRoundVertex(corner)) return false;
        } else {
            LogUnorientedStart();
            return false;
        }
    }
    if (!TurnForWalk()) return false;
    for (int32_t steps = 0; steps < Model().ntri + 3; ++steps) {
        double weights[3];
        BarycentricWeights(t.xl, t.yl, weights);
        int sk = Current().v[2].side;
        if (sk != 0) {
            int e = sk > 0 ? 0 : 1;
            if (weights[e] >= kTiber || !BeyondEdge(e, t.xr, t.yr) || !MoveAcross(e)) return true;
        } else {
            bool atApex = weights[0] < kTiber && weights[1] < kTiber;
            if (!atApex || !ApexAhead(t.xr, t.yr)) return true;
            if (!TurnRoundVertex(Current().v[2].pent)) return false;
        }
    }
    return false;
}

// The first live triangle from the last one found, or from the middle.
bool LoadFirstLive() {
    ModelState& m = Model();
    int32_t last = Trace().lastFound;
    if (last >= 1 && last <= m.ntri && ReadTriangle(last) && !m.triangle.Has(kFreed))
        return LoadTriangleTurned(last, 1);
    m.currentTriangle = 0;
    return FindLiveTriangle();
}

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
            if (!LoadTriangle(t) || Model().triangle.Has(kFreed)) continue;
            const WalkVertex* v = Current().v;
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
    const WalkVertex* v = Current().v;
    double cx = (v[0].x + v[1].x + v[2].x) / 3.0 - x;
    double cy = (v[0].y + v[1].y + v[2].y) / 3.0 - y;
    return cx * cx + cy * cy;
}

// Makes the triangle from which the search for (x, y) walks current.
bool LoadSearchStart(double x, double y) {
    double landmark2 = 0.0;
    int32_t landmark = WalkLandmarks().Nearest(x, y, landmark2);
    if (!LoadFirstLive()) return false;
    int32_t start = Current().mut;
    if (landmark != 0 && landmark2 < CentroidDistance2(x, y))
        return LoadTriangle(landmark) || LoadTriangle(start);
    return true;
}

} // namespace

TraceState& Trace() {
    static TraceState state;
    return state;
}

bool CurrentHidden() {
    return ReadTriangle(Current().mut) && Model().triangle.Has(kFlax);
}

bool LoadTriangle(int32_t mut, int32_t first) {
    if (first == 0) return LoadTriangleTurned(mut, 1);
    if (!ReadTriangle(mut)) return false;
    const TriangleRecord& t = Model().triangle;
    // The turn that makes `first` verti: (pent1..), (pent3..) or (pent2..).
    int r = t.pent1 == first ? 1 : (t.pent3 == first ? 2 : (t.pent2 == first ? 3 : 0));
    return r != 0 && LoadTriangleTurned(mut, r);
}

void SetTracedLine(double x1, double y1, double z1, double x2, double y2, double z2) {
    WalkState& s = Walk();
    TraceState& t = Trace();
    t.xl = x1, t.yl = y1, t.zl = z1;
    t.xr = x2, t.yr = y2, t.zr = z2;
    double len = std::hypot(x2 - x1, y2 - y1);
    s.lineMode = len >= kMinLineLength;
    s.lineFrom = s.lineTo = 0;
    if (!s.lineMode) return;
    s.a = (y2 - y1) / len;
    s.b = -(x2 - x1) / len;
    s.c = (y1 * x2 - y2 * x1) / len;
    s.fromX = x1;
    s.fromY = y1;
    ComputeSides(); // the current triangle's corners follow the line
}

double PlanArea(double x1, double y1, double x2, double y2, double x3, double y3) {
    return 0.5 * (x2 * y1 - x1 * y2 + x3 * y2 - x2 * y3 + x1 * y3 - x3 * y1);
}

void BarycentricWeights(double x, double y, double w[3]) {
    const WalkVertex* v = Current().v;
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

bool LocatePoint(double x, double y) {
    WalkState& s = Walk();
    TraceState& t = Trace();
    const WalkState savedLine = s;
    const TraceState savedEnds = t;
    s.lineMode = false;
    bool found = LoadSearchStart(x, y);
    if (found && PositionInTriangle(x, y) != 7) {
        const WalkVertex* v = Current().v;
        SetTracedLine((v[0].x + v[1].x + v[2].x) / 3.0, (v[0].y + v[1].y + v[2].y) / 3.0, 0.0, x, y, 0.0);
        found = !s.lineMode || (TurnForWalk() && Piste([](int) { return true; }));
    }
    const WalkTriangle reached = s.current;
    s = savedLine;
    s.current = reached;
    const int32_t lastFound = t.lastFound;
    t = savedEnds;
    t.lastFound = found ? reached.mut : lastFound;
    if (s.lineMode) ComputeSides();
    return found;
}

int LevelInTriangle(double x, double y, double& level) {
    const WalkTriangle& w = Current();
    level = kNoLevel;
    double wt[3];
    BarycentricWeights(x, y, wt);
    for (double weight : wt)
        if (weight < -kCornerWeight) return 0;
    const bool hidden = CurrentHidden();
    for (int i = 0; i < 3; ++i) {
        const WalkVertex& v = w.v[i];
        bool othersSmall = wt[(i + 1) % 3] < kCornerWeight && wt[(i + 2) % 3] < kCornerWeight;
        if (!othersSmall || std::fabs(x - v.x) > kQuantum || std::fabs(y - v.y) > kQuantum) continue;
        level = v.z;
        if (hidden) {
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
        bool hiddenEdge = hidden && !w.brk[i];
        if (!hiddenEdge && p.z != kNoLevel && q.z != kNoLevel) {
            double sum = wt[(i + 1) % 3] + wt[(i + 2) % 3];
            double t = sum > 0.0 ? wt[(i + 2) % 3] / sum : 0.0;
            level = p.z + t * (q.z - p.z);
        }
        return 7 - (4 >> i);
    }
    bool defined = !hidden;
    for (const WalkVertex& v : w.v) defined = defined && v.z != kNoLevel;
    if (defined) level = wt[0] * w.v[0].z + wt[1] * w.v[1].z + wt[2] * w.v[2].z;
    return 7;
}

bool Starter() {
    DebugLog("starter start!\n");
    if (!LocatePoint(Trace().xl, Trace().yl)) return false;
    if (!Walk().lineMode) return true;
    return OrientAlongLine();
}

bool Piste(const WalkStep& step) {
    const WalkState& s = Walk();
    const TraceState& t = Trace();
    if (!step(kWalkStart)) return false;
    const int64_t limit = 4 * static_cast<int64_t>(Model().ntri) + 16;
    for (int64_t steps = 0; s.lineMode; ++steps) {
        if (steps > limit) return false;
        int sk = Current().v[2].side;
        if (sk != 0) {
            int e = sk > 0 ? 0 : 1;
            if (!BeyondEdge(e, t.xr, t.yr)) break;
            if (!step(sk > 0 ? kWalkLeaveRight : kWalkLeaveLeft) || !MoveAcross(e) || !step(kWalkEntered))
                return false;
        } else {
            if (!ApexAhead(t.xr, t.yr)) break;
            if (!step(kWalkAtVertex) || !TurnRoundVertex(Current().v[2].pent) || !step(kWalkPivoted))
                return false;
        }
    }
    // A line too short to trace may end just across an edge of its start triangle.
    if (!s.lineMode && PositionInTriangle(t.xr, t.yr) == 0 && !LocatePoint(t.xr, t.yr)) return false;
    if (!step(kWalkEnd)) return false;
    Trace().lastFound = Current().mut;
    return true;
}

void CrossingPoint(double& x, double& y, double& z) {
    const WalkVertex& p = Current().v[0];
    const WalkVertex& q = Current().v[1];
    double t = p.hare != q.hare ? p.hare / (p.hare - q.hare) : 0.0;
    x = p.x + t * (q.x - p.x);
    y = p.y + t * (q.y - p.y);
    z = (p.z == kNoLevel || q.z == kNoLevel) ? kNoLevel : p.z + t * (q.z - p.z);
}

} // namespace TESSELLib
