#include "ContourSmoothing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TESSELLib {
namespace {

constexpr double kSmall = 1e-9;
constexpr size_t kMaxCurveNodes = 50;
constexpr int kFitTrials = 10;
constexpr double kFitStep = 1.25;
constexpr double kNodeAngle = 6.7 / 45.0; // radians of turn per node, about 8.5 degrees

struct Node {
    double u, v;
};

struct Order {
    int low, middle, high;
};

Order ByLevel(const ContourVertex v[3]) {
    int high = v[0].z >= v[1].z ? 0 : 1, low = 1 - high;
    if (v[2].z < v[low].z) return {2, low, high};
    if (v[2].z > v[high].z) return {low, high, 2};
    return {low, 2, high};
}

int Next(int i) {
    return i == 2 ? 0 : i + 1;
}
int Prev(int i) {
    return i == 0 ? 2 : i - 1;
}
// The edge from vertex a to vertex b is the edge opposite the third vertex.
int EdgeBetween(int a, int b) {
    return 3 - a - b;
}

double FirstLevelAbove(double level, double interval) {
    double first = std::trunc(level / interval) * interval;
    while (first >= level) first -= interval;
    return first + interval;
}

// The shape of the curve over a chord: where the first arc ends (x1), where the
// second begins (C + e), the arcs' tan(phi / 2), and the cubic's end slopes.
struct CurveShape {
    double ts = 0, te = 0; // the end tangents
    double hs = 0, he = 0; // tan of half the end angles
    double x1 = 0, e = 0;  // first arc's length, second arc's (negative) length
    double slopeA = 0, slopeB = 0;
    bool straight = false; // both ends leave along the chord
};

void Half(double t, double& h, double& sine) {
    const double root = std::sqrt(t * t + 1.0);
    sine = t / root;
    h = std::fabs(t) <= kSmall ? 0.0 : (root - 1.0) / t;
}

// What a curve's shape takes from its end tangents alone, whatever its chord.
// Left unset until worked out: a triangle's memo of them is made afresh for each.
struct EndTurns {
    enum Form { kStraight, kSameWay, kFirstAtStart, kSecondAtEnd, kMeeting };
    double ts, te;
    double hs, he;
    double ss, se;
    Form form;
    double factor; // of the chord, before the divisor
    double divisor;
};

EndTurns TurnsOf(double ts, double te) {
    EndTurns t;
    t.factor = 0.0;
    t.divisor = 1.0;
    t.ts = ts;
    t.te = te;
    Half(ts, t.hs, t.ss);
    Half(te, t.he, t.se);
    if (t.hs == 0.0 && t.he == 0.0) {
        t.form = EndTurns::kStraight;
    } else if (ts * te > 0) { // both ends turn the same way
        const double sigma = t.ss + t.se;
        t.divisor = 6.0 * (t.he * t.se + t.hs * t.ss) - sigma * sigma;
        t.factor = sigma * (std::sqrt(t.divisor / (sigma * sigma) + 1.0) - 1.0);
        t.form = EndTurns::kSameWay;
    } else if (t.he * t.se > 6.0 * t.hs * t.hs) {
        t.divisor = std::sqrt(6.0 * t.he / t.se) + 1.0;
        t.form = EndTurns::kFirstAtStart;
    } else if (t.hs * t.ss > 6.0 * t.he * t.he) {
        t.divisor = std::sqrt(6.0 * t.hs / t.ss) + 1.0;
        t.form = EndTurns::kSecondAtEnd;
    } else {
        t.divisor = t.he - t.hs;
        t.form = EndTurns::kMeeting;
    }
    return t;
}

CurveShape Shape(double chord, const EndTurns& t) {
    CurveShape c;
    c.ts = t.ts;
    c.te = t.te;
    c.hs = t.hs;
    c.he = t.he;
    switch (t.form) {
    case EndTurns::kStraight:
        c.straight = true;
        break;
    case EndTurns::kSameWay: {
        const double k = t.factor * chord / t.divisor;
        c.x1 = k * t.ss;
        c.e = -k * t.se;
        break;
    }
    case EndTurns::kFirstAtStart:
        c.x1 = 0.0;
        c.e = -chord / t.divisor;
        c.slopeA = t.ts;
        break;
    case EndTurns::kSecondAtEnd:
        c.x1 = chord / t.divisor;
        c.e = 0.0;
        c.slopeB = t.te;
        break;
    case EndTurns::kMeeting:
        c.x1 = chord * t.he / t.divisor;
        c.e = c.x1 - chord;
        break;
    }
    return c;
}

// What an arc's nodes take from its end tangent alone: its turn phi, and the
// cosines and sines of the nodes' angles about the centre.
struct ArcTurn {
    static constexpr int kMaxNodes = 12; // a turn below 90 degrees needs at most 11
    double t;
    double phi, sinPhi, tanHalf;
    int n;
    double cosines[kMaxNodes], sines[kMaxNodes]; // the first n are set
};

// An arc's turn; false when it has none (a tangent that is not a number).
bool ArcTurnOf(double t, ArcTurn& arc) {
    arc.t = t;
    arc.phi = std::atan(t);
    const double turn = std::fabs(arc.phi) / kNodeAngle;
    if (!(turn < ArcTurn::kMaxNodes - 1)) return false;
    arc.sinPhi = std::sin(arc.phi);
    arc.tanHalf = std::tan(arc.phi / 2.0);
    arc.n = 1 + static_cast<int>(turn);
    for (int k = 0; k < arc.n; ++k) {
        const double a = k * arc.phi / arc.n;
        arc.cosines[k] = std::cos(a);
        arc.sines[k] = std::sin(a);
    }
    return true;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The end turns and arc turns of a triangle's curves, kept while its levels are
// traced: all the levels on one side of its middle vertex leave and reach the same
// two edges with the same tangents.
class TurnMemo {
public:
    const EndTurns& Turns(double ts, double te) {
        for (int i = 0; i < turnsKept_; ++i)
            if (SameBits(turns_[i].ts, ts) && SameBits(turns_[i].te, te)) return turns_[i];
        EndTurns& slot = turns_[nextTurns_];
        nextTurns_ = (nextTurns_ + 1) % kKept;
        turnsKept_ = std::min(turnsKept_ + 1, kKept);
        return slot = TurnsOf(ts, te);
    }
    // The arc turn of tangent t; null when it has no such.
    const ArcTurn* Arc(double t) {
        for (int i = 0; i < arcsKept_; ++i)
            if (SameBits(arcs_[i].t, t)) return &arcs_[i];
        ArcTurn arc;
        if (!ArcTurnOf(t, arc)) return nullptr;
        ArcTurn& slot = arcs_[nextArc_] = arc;
        nextArc_ = (nextArc_ + 1) % kKept;
        arcsKept_ = std::min(arcsKept_ + 1, kKept);
        return &slot;
    }

private:
    static constexpr int kKept = 4;
    EndTurns turns_[kKept];
    ArcTurn arcs_[kKept];
    int turnsKept_ = 0, nextTurns_ = 0, arcsKept_ = 0, nextArc_ = 0;
};

// How far the curve over a chord reaches to either side of it: (left, right) as
// (a >= 0, b <= 0).
std::pair<double, double> CurveSpread(double chord, double t1, double t2, TurnMemo& memo) {
    if (chord < kSmall) return {0.0, 0.0};
    const CurveShape c = Shape(chord, memo.Turns(t1, t2));
    if (c.straight) return {0.0, 0.0};
    const double first = c.x1 * c.hs, second = c.e * c.he;
    return {std::max({first, second, 0.0}), std::min({first, second, 0.0})};
}

// The arc nodes of an end turning by atan(t): from (p, d tan(phi / 2)) about its
// centre, n nodes; written backwards for the first arc (d >= 0), which ends there,
// and forwards for the second (d < 0), which begins there.
void ArcNodes(double t, double p, double d, TurnMemo& memo, std::vector<Node>& nodes) {
    const ArcTurn* arc = memo.Arc(t);
    if (!arc) return; // a tangent that is not a number has no arc
    const double r = d / arc->sinPhi;
    const Node first{p, d * arc->tanHalf};
    const Node centre{p, first.v - r};
    const double du = first.u - centre.u, dv = first.v - centre.v;
    const int n = arc->n;
    const size_t begin = nodes.size();
    nodes.resize(begin + static_cast<size_t>(n));
    Node* arcNodes = nodes.data() + begin;
    for (int k = 0; k < n; ++k) {
        const double cosine = arc->cosines[k], sine = arc->sines[k];
        arcNodes[d >= 0 ? n - 1 - k : k] = {centre.u + du * cosine - dv * sine,
                                            centre.v + du * sine + dv * cosine};
    }
}

// The inner nodes of the cubic from a to b with the end slopes given.
void CubicNodes(Node a, double slopeA, Node b, double slopeB, std::vector<Node>& nodes) {
    const double delta = b.u - a.u;
    const double a3 = (slopeA + slopeB - 2.0 * (b.v - a.v) / delta) / (delta * delta);
    const double a2 = (slopeB - slopeA) * 0.5 / delta - 1.5 * (a.u + b.u) * a3;
    const double a1 = slopeA - (3.0 * a3 * a.u + 2.0 * a2) * a.u;
    const double a0 = a.v - ((a3 * a.u + a2) * a.u + a1) * a.u;
    const double at = slopeA != 0.0 ? b.u : a.u;
    const int n = 1 + static_cast<int>(std::fabs((6.0 * a3 * at + 2.0 * a2) * delta / kNodeAngle));
    for (int j = 1; j < n; ++j) {
        const double u = a.u + j * delta / n;
        nodes.push_back({u, ((a3 * u + a2) * u + a1) * u + a0});
    }
}

// The curve's nodes over a chord in the chord's frame; false when it needs more than
// the node limit.
bool BuildContourCurve(double chord, double ts, double te, TurnMemo& memo, std::vector<Node>& nodes) {
    nodes.assign(1, Node{0.0, 0.0});
    const CurveShape c = Shape(chord, memo.Turns(ts, te));
    if (!c.straight) {
        const Node arcEnd{c.x1, c.x1 * c.hs}, arcStart{chord + c.e, c.e * c.he};
        if (c.x1 > kSmall) ArcNodes(ts, c.x1, c.x1, memo, nodes);
        if (arcStart.u - c.x1 > kSmall) CubicNodes(arcEnd, c.slopeA, arcStart, c.slopeB, nodes);
        if (-c.e > kSmall) ArcNodes(te, chord + c.e, c.e, memo, nodes);
    }
    nodes.push_back({chord, 0.0});
    return nodes.size() <= kMaxCurveNodes;
}

// The working smoothing factor: the strongest of the trial factors whose curves keep
// within the spacing of the levels; 0 (straight) when none does.
double FitSmoothingFactor(double s, double w, double spread, const double t[3], const Order& o,
                          TurnMemo& memo) {
    if (s < kSmall) return s;
    const double lowStart = t[EdgeBetween(o.low, Next(o.low))], lowEnd = t[EdgeBetween(o.low, Prev(o.low))];
    const double upStart = t[EdgeBetween(o.high, Prev(o.high))], upEnd = t[EdgeBetween(o.high, Next(o.high))];
    double f = 1.0 / s;
    for (int trial = 0; trial < kFitTrials; ++trial, f *= kFitStep) {
        auto [aLow, bLow] = CurveSpread(w, f * lowStart, f * lowEnd, memo);
        auto [aUp, bUp] = CurveSpread(w, f * upStart, f * upEnd, memo);
        if ((std::max(aLow, aUp) - std::min(bLow, bUp)) / f < spread) return trial == 0 ? s : 1.0 / f;
    }
    return 0.0;
}

double StepFactor(uint32_t step) {
    return step == 1 ? 0.5 : step == 2 ? 0.25 : step == 3 ? 0.125 : 1.0;
}

ContourVertex At(const ContourVertex& a, const ContourVertex& b, double level) {
    const double t = (level - a.z) / (b.z - a.z);
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level};
}

// The share (0 to 1) of the sideways offsets that keeps every node of a curve on the
// inner side of the triangle's breakline edges: the chord lies inside the triangle,
// so each node's room is its chord point's distance from the edge.
double OffsetInsideBreaklines(const ContourVertex v[3], const bool breakline[3], const ContourVertex& start,
                              double ux, double uy, double s, const std::vector<Node>& nodes) {
    double share = 1.0;
    for (int i = 0; i < 3; ++i) {
        if (!breakline[i]) continue;
        const ContourVertex &a = v[Next(i)], &b = v[Prev(i)];
        const double ex = b.x - a.x, ey = b.y - a.y;
        // Twice the signed area with the edge, positive on the inner side.
        const double inward = ex * (v[i].y - a.y) - ey * (v[i].x - a.x) > 0 ? 1.0 : -1.0;
        for (const Node& n : nodes) {
            const double cx = start.x + n.u * ux, cy = start.y + n.u * uy;
            const double room = inward * (ex * (cy - a.y) - ey * (cx - a.x));
            const double toward = inward * (ex * (s * n.v * ux) - ey * (-s * n.v * uy));
            if (toward < 0.0) share = std::min(share, std::max(room, 0.0) / -toward);
        }
    }
    return share;
}

} // namespace

std::optional<PlanDirection> PlaneDescentDirection(const ContourVertex& p1, const ContourVertex& p2,
                                                   const ContourVertex& p3) {
    const double nx = (p3.y - p1.y) * (p2.z - p1.z) - (p2.y - p1.y) * (p3.z - p1.z);
    const double ny = (p3.z - p1.z) * (p2.x - p1.x) - (p2.z - p1.z) * (p3.x - p1.x);
    const double length = std::hypot(nx, ny);
    if (length < kSmall) return std::nullopt;
    return PlanDirection{nx / length, ny / length};
}

double MiddleChord(const ContourVertex v[3], double fallback) {
    const Order o = ByLevel(v);
    const ContourVertex &low = v[o.low], &middle = v[o.middle], &high = v[o.high];
    if (high.z - low.z <= kSmall) return fallback;
    const ContourVertex cut = At(low, high, middle.z);
    return std::hypot(middle.x - cut.x, middle.y - cut.y);
}

namespace {

// The turn from a triangle's fall (g, w) into its neighbour's (gn, wn).
double TurnTangent(PlanDirection g, double w, const std::optional<PlanDirection>& gn, double wn) {
    if (!gn) return 0.0;
    const double cross = gn->y * g.x - gn->x * g.y;
    if (std::fabs(cross) < kSmall) return 0.0;
    double tau = (1.0 - (gn->x * g.x + gn->y * g.y)) / cross;
    const double mu = 2.0 * (wn - w) * tau / ((tau * tau + 1.0) * (wn + w));
    if (std::fabs(mu) > kSmall) {
        const double nu = 1.0 / mu;
        // The root is taken before the sign is looked at: either way is as likely.
        const double root = std::sqrt(nu * nu - 1.0);
        const double r = nu > 0 ? nu - root : nu + root;
        tau = (r + tau) / (1.0 - r * tau);
    }
    return tau;
}

} // namespace

double EdgeTurnTangent(PlanDirection g, double w, const ContourVertex& nearEnd, const ContourVertex& farEnd,
                       const ContourVertex& apex) {
    const ContourVertex neighbour[3] = {apex, nearEnd, farEnd};
    return TurnTangent(g, w, PlaneDescentDirection(farEnd, nearEnd, apex), MiddleChord(neighbour, w));
}

double EdgeTurnTangent(PlanDirection g, double w, const ContourVertex& nearEnd, const ContourVertex& farEnd,
                       const ContourVertex& apex, const TriangleFall& neighbour, bool storedFromFarEnd) {
    // With no two vertices level, the lowest, middle and highest are the same in any
    // order, and so is the middle chord.
    double wn = 0.0;
    if (neighbour.levelsDistinct) {
        wn = neighbour.level ? w : neighbour.w;
    } else {
        const ContourVertex vertices[3] = {apex, nearEnd, farEnd};
        wn = MiddleChord(vertices, w);
    }
    return TurnTangent(g, w, storedFromFarEnd ? neighbour.g : PlaneDescentDirection(farEnd, nearEnd, apex),
                       wn);
}

TriangleFall FallOf(const ContourVertex v[3]) {
    TriangleFall fall{PlaneDescentDirection(v[0], v[1], v[2]), MiddleChord(v, 0.0)};
    const Order o = ByLevel(v);
    fall.levelsDistinct = v[o.low].z < v[o.middle].z && v[o.middle].z < v[o.high].z;
    fall.level = v[o.high].z - v[o.low].z <= kSmall;
    return fall;
}

void TraceSmoothContours(const ContourVertex v[3], const TriangleFall& fall, const double edgeTangent[3],
                         const bool breakline[3], double interval, double smoothing, uint32_t step,
                         ContourBuffer& out) {
    const Order o = ByLevel(v);
    const ContourVertex &low = v[o.low], &middle = v[o.middle], &high = v[o.high];
    if (interval < 0.001 || high.z - low.z < kSmall) return;
    const auto& g = fall.g;
    if (!g) return;
    const double w = fall.w;
    const double spread =
        ((low.x - high.x) * g->x + (low.y - high.y) * g->y) * interval / (high.z - low.z) * smoothing;
    TurnMemo memo;
    const double s = FitSmoothingFactor(smoothing * StepFactor(step), w, spread, edgeTangent, o, memo);
    const double k = s > kSmall ? 1.0 / s : 0.0;
    thread_local std::vector<Node> nodes;
    nodes.reserve(kMaxCurveNodes + 1);
    const double first = FirstLevelAbove(low.z, interval);
    for (int count = 0;; ++count) {
        const double level = first + count * interval;
        if (level > high.z) break;
        const bool below = level <= middle.z && low.z != middle.z;
        const int a = below ? o.low : o.high;
        const int startTo = below ? Next(a) : Prev(a), endTo = below ? Prev(a) : Next(a);
        const ContourVertex start = At(v[a], v[startTo], level), end = At(v[a], v[endTo], level);
        const double dx = end.x - start.x, dy = end.y - start.y, chord = std::hypot(dx, dy);
        if (chord < kSmall) continue; // a level through a vertex that only touches it
        if (!BuildContourCurve(chord, k * edgeTangent[EdgeBetween(a, startTo)],
                               k * edgeTangent[EdgeBetween(a, endTo)], memo, nodes))
            break;
        const double ux = dx / chord, uy = dy / chord;
        const double across = s * OffsetInsideBreaklines(v, breakline, start, ux, uy, s, nodes);
        PlanPoint* line = out.BeginWithNodes(level, nodes.size());
        line[0] = {start.x, start.y};
        for (size_t j = 1; j + 1 < nodes.size(); ++j) {
            const Node& n = nodes[j];
            line[j] = {start.x + n.u * ux - across * n.v * uy, start.y + n.u * uy + across * n.v * ux};
        }
        line[nodes.size() - 1] = {end.x, end.y};
    }
}

} // namespace TESSELLib
