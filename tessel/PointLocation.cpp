#include "PointLocation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ModelFiles.h"
#include "ModelState.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

// Twice the signed area of a, b, c: positive when c lies left of a->b.
double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

WalkTriangle& Current(ModelState& m) {
    return m.walk.current;
}

// The sides of the current triangle's corners against the traced line.
void ComputeSides(ModelState& m) {
    const WalkState& s = m.walk;
    for (WalkVertex& v : Current(m).v) {
        v.hare = HareOf(s, v.x, v.y, v.z);
        v.side = v.hare > kTiber ? 1 : (v.hare < -kTiber ? -1 : 0);
    }
}

// Moves to the neighbour across the edge opposite v[e], entered through that edge:
// the edge is its verti-vertj, verti being the corner the walk keeps on its right.
bool MoveAcross(ModelState& m, int e) {
    const int32_t second = Current(m).v[(e + 1) % 3].pent;
    return StepToNeighbour(m, Current(m).opp[e], 3) && Current(m).v[1].pent == second;
}

// Visits the triangles round vertex `vertex` of the current triangle, each turned
// with that vertex as verti, until `found` answers true; the ring is walked one way
// and, when it is open, the other way from the start. False when none answered.
template <class Found> bool AroundVertex(ModelState& m, int32_t vertex, Found found) {
    const int32_t start = Current(m).mut;
    const int32_t limit = m.ntri + 3;
    if (!LoadTriangle(m, start, vertex)) return false;
    if (found()) return true;
    for (int pass = 0; pass < 2; ++pass) {
        int edge = pass == 0 ? 2 : 1; // edge verti-vertj, then edge vertk-verti
        if (pass == 1 && !LoadTriangle(m, start, vertex)) return false;
        for (int32_t steps = 0; steps < limit; ++steps) {
            int32_t next = Current(m).opp[edge];
            if (next <= 0) break;            // an open ring: try the other way round
            if (next == start) return false; // the whole ring was seen
            if (!LoadTriangle(m, next, vertex)) return false;
            if (found()) return true;
        }
    }
    return false;
}

// True when every triangle round the vertex is hidden; `ok` false when the walk
// round it failed. The current triangle is restored.
bool HiddenAroundVertex(ModelState& m, int32_t vertex, bool& ok) {
    int32_t mut = Current(m).mut;
    int32_t first = Current(m).v[0].pent;
    bool visible = AroundVertex(m, vertex, [&m] { return !CurrentHidden(m); });
    ok = LoadTriangle(m, mut, first);
    return !visible;
}

// How far (x, y) lies along the traced line from its start.
double Along(ModelState& m, double x, double y) {
    const TraceState& t = m.trace;
    return (x - t.xl) * (t.xr - t.xl) + (y - t.yl) * (t.yr - t.yl);
}

// Along the mesh's outer edge with the mesh on the line's right no triangle lies
// left of the line: the current triangle is turned so that the corner on the line
// furthest along it is vertk, where the walk goes on.
bool FollowOuterEdge(ModelState& m) {
    const WalkVertex* v = Current(m).v;
    int ahead = -1;
    for (int i = 0; i < 3; ++i)
        if (v[i].side == 0 && (ahead < 0 || Along(m, v[i].x, v[i].y) > Along(m, v[ahead].x, v[ahead].y)))
            ahead = i;
    if (ahead < 0) return false;
    return ahead == 2 || LoadTriangle(m, Current(m).mut, v[(ahead + 1) % 3].pent);
}

// Turns round vertex `vertex` to the triangle through which the line leaves it:
// verti the vertex, vertj left of the line, vertk right of it or on it; along the
// mesh's outer edge, the triangle whose edge runs on along the line.
bool TurnRoundVertex(ModelState& m, int32_t vertex) {
    if (LoadTriangle(m, Current(m).mut, vertex) && TurnToLine(m)) return true;
    const double ax = Current(m).v[0].x, ay = Current(m).v[0].y;
    auto edgeAhead = [&] {
        const WalkVertex* v = Current(m).v;
        for (int i = 1; i < 3; ++i)
            if (v[i].side == 0 && Along(m, v[i].x, v[i].y) > Along(m, ax, ay)) return true;
        return false;
    };
    return AroundVertex(m, vertex, edgeAhead) && FollowOuterEdge(m);
}

// True when (x, y) lies strictly beyond the edge opposite v[e], outside the triangle.
bool BeyondEdge(ModelState& m, int e, double x, double y) {
    const WalkVertex& p = Current(m).v[(e + 1) % 3];
    const WalkVertex& q = Current(m).v[(e + 2) % 3];
    return Cross(p.x, p.y, q.x, q.y, x, y) > 0.0;
}

bool ApexAhead(ModelState& m, double x, double y) {
    const WalkVertex& k = Current(m).v[2];
    return Along(m, x, y) > Along(m, k.x, k.y);
}

// Turns the current triangle for the walk: verti right of the line and vertj left
// of it, or verti on the line with vertj left and vertk right or on it.
bool TurnForWalk(ModelState& m) {
    const WalkVertex* v = Current(m).v;
    for (int r = 0; r < 3; ++r) {
        int si = v[r].side, sj = v[(r + 1) % 3].side, sk = v[(r + 2) % 3].side;
        if ((si > 0 && sj < 0) || (si == 0 && sj < 0 && sk >= 0))
            return LoadTriangle(m, Current(m).mut, v[r].pent);
    }
    return false;
}

void LogUnorientedStart(ModelState& m) {
    const TraceState& t = m.trace;
    DebugLog(m, Text() << "xl=" << Fixed{t.xl, 12} << " yl=" << Fixed{t.yl, 12} << " xr=" << Fixed{t.xr, 12}
                       << " yr=" << Fixed{t.yr, 12} << '\n');
    const char* names[3] = {"verti", "vertj", "vertk"};
    for (int i = 0; i < 3; ++i) {
        const WalkVertex& v = Current(m).v[i];
        DebugLog(m, Text() << names[i] << " x=" << Fixed{v.x, 12} << " y=" << Fixed{v.y, 12}
                           << " hare=" << Fixed{v.hare, 12} << " side=" << v.side << '\n');
    }
}

// Orients the triangle holding the line's start. A triangle that touches the line
// only at a corner pivots round it; one lying right of an edge along the line steps
// across that edge. A start on the edge or corner through which the line leaves
// moves on at once, so that the walk does not report the start twice.
bool OrientAlongLine(ModelState& m) {
    const TraceState& t = m.trace;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (TurnForWalk(m)) break;
        const WalkVertex* v = Current(m).v;
        int zeros = 0, nonzero = 0;
        for (int i = 0; i < 3; ++i) {
            if (v[i].side == 0)
                ++zeros;
            else
                nonzero = i;
        }
        if (zeros == 2) {
            if (Current(m).opp[nonzero] == 0) return FollowOuterEdge(m);
            if (!MoveAcross(m, nonzero)) return false;
        } else if (zeros == 1) {
            int32_t corner = v[0].side == 0 ? v[0].pent : (v[1].side == 0 ? v[1].pent : v[2].pent);
            if (!TurnRoundVertex(m, corner)) return false;
        } else {
            LogUnorientedStart(m);
            return false;
        }
    }
    if (!TurnForWalk(m)) return false;
    for (int32_t steps = 0; steps < m.ntri + 3; ++steps) {
        double weights[3];
        BarycentricWeights(m, t.xl, t.yl, weights);
        int sk = Current(m).v[2].side;
        if (sk != 0) {
            int e = sk > 0 ? 0 : 1;
            if (weights[e] >= kTiber || !BeyondEdge(m, e, t.xr, t.yr) || !MoveAcross(m, e)) return true;
        } else {
            bool atApex = weights[0] < kTiber && weights[1] < kTiber;
            if (!atApex || !ApexAhead(m, t.xr, t.yr)) return true;
            if (!TurnRoundVertex(m, Current(m).v[2].pent)) return false;
        }
    }
    return false;
}

// The first live triangle from the last one found, or from the middle.
bool LoadFirstLive(ModelState& m) {
    int32_t last = m.trace.lastFound;
    if (last >= 1 && last <= m.ntri && ReadTriangle(m, last) && !m.triangle.Has(kFreed))
        return LoadTriangleTurned(m, last, 1);
    m.currentTriangle = 0;
    return FindLiveTriangle(m);
}

// Starting points for long walks on large models: the centroids of triangles taken
// at even steps through the triangle file, about one for every 16 triangles, filed
// in a grid of cells over the extents. A search starts from a landmark of the
// point's cell (or the nearest ring of cells that has one) when that lies nearer the
// point than the last triangle found, so that a search far from the last one walks
// a few triangles instead of across the model. They are made again when the model's
// counts or extents change; a stale one only makes a longer walk, never a wrong
// answer.
constexpr int32_t kLandmarkMinTriangles = 4096;
constexpr int32_t kTrianglesPerLandmark = 16;
constexpr int32_t kMaxLandmarks = 1 << 18;

int32_t CellOf(const WalkLandmarks& l, double x, double y, int32_t& i, int32_t& j) {
    auto clamp = [&](double v) { return static_cast<int32_t>(std::clamp(v, 0.0, double(l.side - 1))); };
    i = clamp((x - l.extents.xmin) / l.cellWidth);
    j = clamp((y - l.extents.ymin) / l.cellHeight);
    return j * l.side + i;
}

void FileLandmarks(WalkLandmarks& l) {
    l.side = std::max(1, static_cast<int32_t>(std::sqrt(static_cast<double>(l.mut.size()))));
    l.cellWidth = std::max((l.extents.xmax - l.extents.xmin) / l.side, 1e-9);
    l.cellHeight = std::max((l.extents.ymax - l.extents.ymin) / l.side, 1e-9);
    const size_t cells = static_cast<size_t>(l.side) * static_cast<size_t>(l.side);
    std::vector<int32_t> cellOf(l.mut.size());
    l.cellStart.assign(cells + 1, 0);
    for (size_t k = 0; k < l.mut.size(); ++k) {
        int32_t i = 0, j = 0;
        cellOf[k] = CellOf(l, l.cx[k], l.cy[k], i, j);
        ++l.cellStart[static_cast<size_t>(cellOf[k]) + 1];
    }
    for (size_t c = 0; c < cells; ++c) l.cellStart[c + 1] += l.cellStart[c];
    l.byCell.assign(l.mut.size(), 0);
    std::vector<int32_t> next(l.cellStart.begin(), l.cellStart.end() - 1);
    for (size_t k = 0; k < l.mut.size(); ++k)
        l.byCell[static_cast<size_t>(next[static_cast<size_t>(cellOf[k])]++)] = static_cast<int32_t>(k);
}

void RefreshLandmarks(ModelState& m) {
    WalkLandmarks& l = m.landmarks;
    const Extents& e = m.extents;
    if (m.ntri == l.ntri && m.npts == l.npts && e.xmin == l.extents.xmin && e.xmax == l.extents.xmax &&
        e.ymin == l.extents.ymin && e.ymax == l.extents.ymax)
        return;
    l.ntri = m.ntri;
    l.npts = m.npts;
    l.extents = e;
    l.mut.clear();
    l.cx.clear();
    l.cy.clear();
    l.side = 0;
    if (m.ntri < kLandmarkMinTriangles) return;
    const int32_t count = std::min(m.ntri / kTrianglesPerLandmark, kMaxLandmarks);
    for (int32_t t = 1; t <= m.ntri; t += m.ntri / count) {
        if (!LoadTriangle(m, t) || m.triangle.Has(kFreed)) continue;
        const WalkVertex* v = Current(m).v;
        l.mut.push_back(t);
        l.cx.push_back((v[0].x + v[1].x + v[2].x) / 3.0);
        l.cy.push_back((v[0].y + v[1].y + v[2].y) / 3.0);
    }
    if (!l.mut.empty()) FileLandmarks(l);
}

// A landmark triangle near (x, y) (the nearest of the first ring of cells round the
// point's cell that holds any) and its squared distance; 0 when none.
int32_t NearestLandmark(ModelState& m, double x, double y, double& distance2) {
    RefreshLandmarks(m);
    const WalkLandmarks& l = m.landmarks;
    int32_t best = 0;
    distance2 = 0.0;
    if (l.side == 0) return 0;
    int32_t ci = 0, cj = 0;
    CellOf(l, x, y, ci, cj);
    for (int32_t ring = 0; ring < l.side && best == 0; ++ring) {
        for (int32_t j = cj - ring; j <= cj + ring; ++j) {
            for (int32_t i = ci - ring; i <= ci + ring; ++i) {
                const bool onRing = j == cj - ring || j == cj + ring || i == ci - ring || i == ci + ring;
                if (!onRing || i < 0 || j < 0 || i >= l.side || j >= l.side) continue;
                const size_t c =
                    static_cast<size_t>(j) * static_cast<size_t>(l.side) + static_cast<size_t>(i);
                for (int32_t n = l.cellStart[c]; n < l.cellStart[c + 1]; ++n) {
                    const size_t k = static_cast<size_t>(l.byCell[static_cast<size_t>(n)]);
                    double d = (l.cx[k] - x) * (l.cx[k] - x) + (l.cy[k] - y) * (l.cy[k] - y);
                    if (best == 0 || d < distance2) {
                        best = l.mut[k];
                        distance2 = d;
                    }
                }
            }
        }
    }
    return best;
}

double CentroidDistance2(ModelState& m, double x, double y) {
    const WalkVertex* v = Current(m).v;
    double cx = (v[0].x + v[1].x + v[2].x) / 3.0 - x;
    double cy = (v[0].y + v[1].y + v[2].y) / 3.0 - y;
    return cx * cx + cy * cy;
}

// Makes the triangle from which the search for (x, y) walks current.
bool LoadSearchStart(ModelState& m, double x, double y) {
    double landmark2 = 0.0;
    int32_t landmark = NearestLandmark(m, x, y, landmark2);
    if (!LoadFirstLive(m)) return false;
    int32_t start = Current(m).mut;
    if (landmark != 0 && landmark2 < CentroidDistance2(m, x, y))
        return LoadTriangle(m, landmark) || LoadTriangle(m, start);
    return true;
}

} // namespace

bool CurrentHidden(ModelState& m) {
    return ReadTriangle(m, Current(m).mut) && m.triangle.Has(kFlax);
}

bool LoadTriangle(ModelState& m, int32_t mut, int32_t first) {
    if (first == 0) return LoadTriangleTurned(m, mut, 1);
    if (!ReadTriangle(m, mut)) return false;
    const TriangleRecord& t = m.triangle;
    // The turn that makes `first` verti: (pent1..), (pent3..) or (pent2..).
    int r = t.pent1 == first ? 1 : (t.pent3 == first ? 2 : (t.pent2 == first ? 3 : 0));
    return r != 0 && LoadTriangleTurned(m, mut, r);
}

void SetTracedLine(ModelState& m, double x1, double y1, double z1, double x2, double y2, double z2) {
    WalkState& s = m.walk;
    TraceState& t = m.trace;
    t.xl = x1, t.yl = y1, t.zl = z1;
    t.xr = x2, t.yr = y2, t.zr = z2;
    double len = std::hypot(x2 - x1, y2 - y1);
    s.lineMode = len >= kShortestLine;
    s.planeMode = false;
    s.lineFrom = s.lineTo = 0;
    if (!s.lineMode) return;
    s.a = (y2 - y1) / len;
    s.b = -(x2 - x1) / len;
    s.fromX = x1;
    s.fromY = y1;
    ComputeSides(m); // the current triangle's corners follow the line
}

void SetSidePlane(ModelState& m, const SidePlane& plane) {
    m.walk.planeMode = true;
    m.walk.plane = plane;
    ComputeSides(m);
}

double PlanArea(double x1, double y1, double x2, double y2, double x3, double y3) {
    // From the first corner: products of raw survey coordinates (E 500,000, N
    // 6,000,000) would cancel to a few significant digits on a small triangle.
    return 0.5 * ((y2 - y1) * (x3 - x1) - (x2 - x1) * (y3 - y1));
}

void BarycentricWeights(ModelState& m, double x, double y, double w[3]) {
    const WalkVertex* v = Current(m).v;
    double whole = Cross(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y);
    if (whole == 0.0) {
        w[0] = w[1] = w[2] = -1.0; // a degenerate triangle holds no point
        return;
    }
    w[0] = Cross(x, y, v[1].x, v[1].y, v[2].x, v[2].y) / whole;
    w[1] = Cross(v[0].x, v[0].y, x, y, v[2].x, v[2].y) / whole;
    w[2] = 1.0 - w[0] - w[1];
}

int PositionInTriangle(ModelState& m, double x, double y) {
    double w[3];
    BarycentricWeights(m, x, y, w);
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (w[i] < -kTiber) return 0;
        if (w[i] > kTiber) code |= 4 >> i;
    }
    return code;
}

bool LocatePoint(ModelState& m, double x, double y) {
    WalkState& s = m.walk;
    TraceState& t = m.trace;
    const WalkState savedLine = s;
    const TraceState savedEnds = t;
    s.lineMode = false;
    bool found = LoadSearchStart(m, x, y);
    if (found && PositionInTriangle(m, x, y) != 7) {
        const WalkVertex* v = Current(m).v;
        SetTracedLine(m, (v[0].x + v[1].x + v[2].x) / 3.0, (v[0].y + v[1].y + v[2].y) / 3.0, 0.0, x, y, 0.0);
        found = !s.lineMode || (TurnForWalk(m) && Piste(m, [](int) { return true; }));
    }
    const WalkTriangle reached = s.current;
    s = savedLine;
    s.current = reached;
    const int32_t lastFound = t.lastFound;
    t = savedEnds;
    t.lastFound = found ? reached.mut : lastFound;
    if (s.lineMode) ComputeSides(m);
    return found;
}

int LevelInTriangle(ModelState& m, double x, double y, double& level) {
    const WalkTriangle& w = Current(m);
    level = kNoLevel;
    double wt[3];
    BarycentricWeights(m, x, y, wt);
    for (double weight : wt)
        if (weight < -kCornerWeight) return 0;
    const bool hidden = CurrentHidden(m);
    for (int i = 0; i < 3; ++i) {
        const WalkVertex& v = w.v[i];
        bool othersSmall = wt[(i + 1) % 3] < kCornerWeight && wt[(i + 2) % 3] < kCornerWeight;
        if (!othersSmall || std::fabs(x - v.x) > kQuantum || std::fabs(y - v.y) > kQuantum) continue;
        level = v.z;
        if (hidden) {
            bool ok = true;
            if (HiddenAroundVertex(m, v.pent, ok)) level = kNoLevel;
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

bool Starter(ModelState& m) {
    DebugLog(m, "starter start!\n");
    if (!LocatePoint(m, m.trace.xl, m.trace.yl)) return false;
    if (!m.walk.lineMode) return true;
    return OrientAlongLine(m);
}

bool Piste(ModelState& m, const WalkStep& step) {
    const WalkState& s = m.walk;
    const TraceState& t = m.trace;
    if (!step(kWalkStart)) return false;
    const int64_t limit = 4 * static_cast<int64_t>(m.ntri) + 16;
    for (int64_t steps = 0; s.lineMode; ++steps) {
        if (steps > limit) return false;
        // Along a plane's meeting with the ground, which bends, the walk ends in the
        // triangle holding the end; along a straight line, once the end is not
        // beyond the edge it would leave by.
        if (s.planeMode && PositionInTriangle(m, t.xr, t.yr) != 0) break;
        int sk = Current(m).v[2].side;
        if (sk != 0) {
            int e = sk > 0 ? 0 : 1;
            if (!s.planeMode && !BeyondEdge(m, e, t.xr, t.yr)) break;
            if (!step(sk > 0 ? kWalkLeaveRight : kWalkLeaveLeft) || !MoveAcross(m, e) || !step(kWalkEntered))
                return false;
        } else {
            if (!s.planeMode && !ApexAhead(m, t.xr, t.yr)) break;
            if (!step(kWalkAtVertex) || !TurnRoundVertex(m, Current(m).v[2].pent) || !step(kWalkPivoted))
                return false;
        }
    }
    // A line too short to trace may end just across an edge of its start triangle.
    if (!s.lineMode && PositionInTriangle(m, t.xr, t.yr) == 0 && !LocatePoint(m, t.xr, t.yr)) return false;
    if (!step(kWalkEnd)) return false;
    m.trace.lastFound = Current(m).mut;
    return true;
}

void CrossingPoint(ModelState& m, double& x, double& y, double& z) {
    const WalkVertex& p = Current(m).v[0];
    const WalkVertex& q = Current(m).v[1];
    double t = p.hare != q.hare ? p.hare / (p.hare - q.hare) : 0.0;
    x = p.x + t * (q.x - p.x);
    y = p.y + t * (q.y - p.y);
    z = (p.z == kNoLevel || q.z == kNoLevel) ? kNoLevel : p.z + t * (q.z - p.z);
}

} // namespace TESSELLib
