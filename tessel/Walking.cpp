#include "Walking.h"

#include <cmath>

#include "Mesh.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "TesselTolerances.h"

namespace TESSELLib {
namespace {

void FillVertex(ModelState& m, WalkVertex& w, int32_t pent) {
    w = WalkVertex{};
    w.pent = pent;
    if (!ReadPoint(m, pent)) return;
    w.x = m.point.x;
    w.y = m.point.y;
    w.z = m.point.z;
    w.scent = m.point.scent;
    w.find = m.point.find;
    WalkState& s = m.walk;
    if (s.lineMode) {
        // a x + b y + c, taken from the line's start so that survey-sized
        // coordinates keep their precision; the line's own ends lie on it.
        w.hare = HareOf(s, w.x, w.y, w.z);
        if (!s.planeMode && (pent == s.lineFrom || pent == s.lineTo)) w.hare = 0;
        w.side = w.hare > kTiber ? 1 : w.hare < -kTiber ? -1 : 0;
    }
}

// Turns the current triangle until vertex v comes first; false when absent.
bool TurnTo(ModelState& m, int32_t mut, int32_t v) {
    for (int r = 1; r <= 3; ++r)
        if (LoadTriangleTurned(m, mut, r) && m.walk.current.v[0].pent == v) return true;
    return false;
}

} // namespace

double HareOf(const WalkState& s, double x, double y, double z) {
    if (!s.planeMode) return s.a * (x - s.fromX) + s.b * (y - s.fromY);
    const SidePlane& p = s.plane;
    return s.plane.sign * (z - (p.p - p.l * x - p.m * y) / p.n);
}

bool LoadTriangleTurned(ModelState& m, int32_t mut, int r) {
    if (!ReadTriangle(m, mut)) return false;
    const TriangleRecord& t = m.triangle;
    const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
    const int32_t opps[3] = {t.opp1, t.opp2, t.opp3};
    const bool brks[3] = {t.Has(kBrk1), t.Has(kBrk2), t.Has(kBrk3)};
    const int first = r == 2 ? 2 : r == 3 ? 1 : 0; // index of verti among pent1..pent3
    WalkTriangle& w = m.walk.current;
    w.mut = mut;
    for (int k = 0; k < 3; ++k) {
        int from = (first + k) % 3;
        w.opp[k] = opps[from];
        w.brk[k] = brks[from];
        FillVertex(m, w.v[k], pents[from]);
    }
    m.currentTriangle = mut; // the last triangle used, where the next search starts
    return true;
}

bool FindLiveTriangle(ModelState& m) {
    if (m.ntri <= 0) return false;
    int32_t last = m.currentTriangle;
    int32_t start = last >= 1 && last <= m.ntri ? last : m.ntri / 2 + 1;
    int32_t mut = start;
    do {
        if (!ReadTriangle(m, mut)) return false;
        if (!m.triangle.Has(kFreed)) return LoadTriangleTurned(m, mut, 1);
        mut = mut == m.ntri ? 1 : mut + 1;
    } while (mut != start);
    return false;
}

bool FindTriangleAtVertex(ModelState& m, int32_t v) {
    return FindLiveTriangle(m) && TurnTo(m, m.walk.current.mut, v);
}

bool StepToNeighbour(ModelState& m, int32_t t, int r) {
    int32_t left = m.walk.current.mut;
    if (t <= 0 || !ReadTriangle(m, t)) return false;
    const TriangleRecord& n = m.triangle;
    int turn = r - (n.opp2 == left ? 1 : 0) + (n.opp3 == left ? 1 : 0);
    turn = (turn + 2) % 3 + 1; // round into 1..3
    return LoadTriangleTurned(m, t, turn);
}

bool SetLine(ModelState& m, int32_t from, int32_t to) {
    WalkState& s = m.walk;
    s.lineMode = false;
    s.planeMode = false;
    if (!ReadPoint(m, from)) return false;
    double xf = m.point.x, yf = m.point.y;
    if (!ReadPoint(m, to)) return false;
    double xt = m.point.x, yt = m.point.y;
    double length = std::hypot(xt - xf, yt - yf);
    if (length < kShortestLine) return false;
    s.a = (yt - yf) / length;
    s.b = -(xt - xf) / length;
    s.fromX = xf;
    s.fromY = yf;
    s.lineFrom = from;
    s.lineTo = to;
    s.lineMode = true;
    return true;
}

bool TurnToLine(ModelState& m) {
    const int32_t centre = m.walk.current.v[0].pent;
    const int32_t start = m.walk.current.mut;
    for (int32_t turns = 0; turns <= m.ntri; ++turns) {
        const WalkTriangle& w = m.walk.current;
        int32_t next = 0;
        if (w.v[2].side < 0)
            next = w.opp[1]; // the line lies beyond vertk
        else if (w.v[1].side >= 0)
            next = w.opp[2]; // the line lies before vertj
        else
            return true; // vertj left, vertk right or on
        if (next == 0 || !TurnTo(m, next, centre) || m.walk.current.mut == start) return false;
    }
    return false;
}

bool WalkLine(ModelState& m, const std::function<bool(const WalkCrossing&)>& step) {
    WalkState& s = m.walk;
    if (!s.lineMode || !TurnTo(m, s.current.mut, s.current.v[0].pent)) return false; // sides for the line
    for (int32_t guard = 0; guard <= 4 * m.ntri + 4; ++guard) {
        if (s.current.v[0].pent == s.lineTo) return true;
        if (!TurnToLine(m)) return false;
        if (s.current.v[2].side == 0) { // the line runs along the edge to vertk
            if (!TurnTo(m, s.current.mut, s.current.v[2].pent)) return false;
            continue;
        }
        int32_t left = s.current.v[1].pent, right = s.current.v[2].pent;
        for (;;) { // cross the edge left-right, and on until a vertex on the line
            // Entered with the crossed edge first: (right, left, beyond).
            if (!StepToNeighbour(m, s.current.opp[0], 3)) return false;
            const WalkVertex beyond = s.current.v[2];
            if (!step({left, right, beyond.pent, beyond.side})) return false;
            if (beyond.side == 0) {
                if (!TurnTo(m, s.current.mut, beyond.pent)) return false;
                break;
            }
            // Beyond replaces the end on its side; the next edge crossed faces
            // the end it replaces.
            int32_t replaced = beyond.side < 0 ? left : right;
            (beyond.side < 0 ? left : right) = beyond.pent;
            if (!TurnTo(m, s.current.mut, replaced)) return false;
        }
    }
    return false;
}

} // namespace TESSELLib
