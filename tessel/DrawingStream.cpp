#include "DrawingStream.h"

#include <algorithm>
#include <cmath>

#include "ContourSmoothing.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "PointLocation.h"
#include "Tessel.h"
#include "Volumes.h"

namespace TESSELLib {
namespace {

constexpr double kMinContourInterval = 0.001;
constexpr double kMinBandInterval = 0.01;
constexpr double kFlatRise = 1e-9;
constexpr double kLabelMargin = 0.001;
constexpr double kParallel = 1e-9; // 1 - cos^2 of the angle between two lines

// The vertices sorted by level, as indices into the stored order.
struct LevelOrder {
    int low, middle, high;
};

LevelOrder SortByLevel(const ContourVertex v[3]) {
    int high = v[0].z >= v[1].z ? 0 : 1, low = 1 - high;
    if (v[2].z < v[low].z) return {2, low, high};
    if (v[2].z > v[high].z) return {low, high, 2};
    return {low, 2, high};
}

// The smallest multiple of the interval not below `level`, as the levels are counted:
// trunc(level / interval) lowered while not below it, then one interval up.
double FirstLevelAbove(double level, double interval) {
    double first = std::trunc(level / interval) * interval;
    while (first >= level) first -= interval;
    return first + interval;
}

PlanPoint Cut(const ContourVertex& from, const ContourVertex& to, double level) {
    double t = (level - from.z) / (to.z - from.z);
    return {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
}

int Next(int i) {
    return i == 2 ? 0 : i + 1;
}
int Prev(int i) {
    return i == 0 ? 2 : i - 1;
}

// The segment of one level: from the low vertex's edges below the middle level, else
// from the high vertex's; either way the lower ground lies on its right.
ContourLine SegmentOfLevel(const ContourVertex v[3], const LevelOrder& o, double level) {
    ContourLine line;
    line.level = level;
    if (level <= v[o.middle].z && v[o.low].z != v[o.middle].z)
        line.nodes = {Cut(v[o.low], v[Next(o.low)], level), Cut(v[o.low], v[Prev(o.low)], level)};
    else
        line.nodes = {Cut(v[o.high], v[Prev(o.high)], level), Cut(v[o.high], v[Next(o.high)], level)};
    return line;
}

// Where the segment a-b crosses the window's diagonal, each within its box widened by
// the label margin; false when they are parallel or do not meet.
bool FindLabelPoint(PlanPoint a, PlanPoint b, const DrawingWindow& w, PlanPoint& at) {
    const double dx = b.x - a.x, dy = b.y - a.y, ex = w.x2 - w.x1, ey = w.y2 - w.y1;
    const double lengths = (dx * dx + dy * dy) * (ex * ex + ey * ey);
    const double dot = dx * ex + dy * ey, cross = dx * ey - dy * ex;
    if (lengths == 0.0 || 1.0 - dot * dot / lengths < kParallel) return false;
    const double t = ((w.x1 - a.x) * ey - (w.y1 - a.y) * ex) / cross;
    at = {a.x + t * dx, a.y + t * dy};
    auto inBox = [&](double x1, double y1, double x2, double y2) {
        return at.x >= std::min(x1, x2) - kLabelMargin && at.x <= std::max(x1, x2) + kLabelMargin &&
               at.y >= std::min(y1, y2) - kLabelMargin && at.y <= std::max(y1, y2) + kLabelMargin;
    };
    return inBox(w.x1, w.y1, w.x2, w.y2) && inBox(a.x, a.y, b.x, b.y);
}

void FireContours(const std::vector<ContourLine>& lines, const DrawingSettings& s, const DrawingWindow& w,
                  _DTesselEvents& sink) {
    for (const ContourLine& line : lines) {
        const size_t n = line.nodes.size();
        for (size_t j = 0; j < n; ++j) {
            const PlanPoint& p = line.nodes[j];
            sink.addContourNode(p.x, p.y, line.level, j + 1 == n);
            PlanPoint at{};
            if (s.labels && j + 1 < n && FindLabelPoint(p, line.nodes[j + 1], w, at))
                sink.DrawContourText(at.x, at.y, line.level, Bearing(p, line.nodes[j + 1]));
        }
    }
}

void FirePoly(_DTesselEvents& sink, const std::vector<PlanPoint>& nodes, double level) {
    const PlanPoint& fourth = nodes.size() > 3 ? nodes[3] : nodes[2];
    sink.DrawPoly(static_cast<int16_t>(nodes.size()), nodes[0].x, nodes[0].y, nodes[1].x, nodes[1].y,
                  nodes[2].x, nodes[2].y, fourth.x, fourth.y, level);
}

// The base polygon in the middle vertex's colour, then the bands from the low vertex
// (triangle, then quadrilaterals) and from the high vertex (triangles painted over
// each other), each in its band's middle level.
void FireBandPolygons(const ContourVertex v[3], double interval, _DTesselEvents& sink) {
    if (interval < kMinBandInterval) return;
    const LevelOrder o = SortByLevel(v);
    const ContourVertex &low = v[o.low], &middle = v[o.middle], &high = v[o.high];
    FirePoly(sink, {{low.x, low.y}, {middle.x, middle.y}, {high.x, high.y}, {low.x, low.y}}, middle.z);
    const double first = FirstLevelAbove(low.z, interval) - interval;
    bool started = false;
    PlanPoint previous[2]{};
    for (int k = 1;; ++k) {
        const double level = first + k * interval;
        if (level > high.z) break;
        if (level < middle.z && low.z != middle.z) {
            const PlanPoint c1 = Cut(low, middle, level), c2 = Cut(low, high, level);
            if (!started)
                FirePoly(sink, {c1, c2, {low.x, low.y}}, level - interval / 2);
            else
                FirePoly(sink, {c1, c2, previous[1], previous[0]}, level - interval / 2);
            previous[0] = c1;
            previous[1] = c2;
            started = true;
        } else if (high.z != middle.z && high.z != low.z) { // a flat edge has no cut point
            FirePoly(sink, {Cut(high, middle, level), Cut(high, low, level), {high.x, high.y}},
                     level + interval / 2);
        }
    }
}

void FireFlowArrow(ModelState& m, const ContourVertex v[3], _DTesselEvents& sink) {
    const double cx = (v[0].x + v[1].x + v[2].x) / 3, cy = (v[0].y + v[1].y + v[2].y) / 3;
    if (!LocatePoint(m, cx, cy)) return;
    const SlopeFigures f = SlopeAtPoint(m, cx, cy);
    sink.DrawFlowArrow(cx, cy, (v[0].z + v[1].z + v[2].z) / 3, f.bearing, f.gradient);
}

bool OutsideWindow(const ContourVertex v[3], double xmin, double xmax, double ymin, double ymax) {
    auto all = [&](auto test) { return test(v[0]) && test(v[1]) && test(v[2]); };
    return all([&](const ContourVertex& p) { return p.x < xmin; }) ||
           all([&](const ContourVertex& p) { return p.x > xmax; }) ||
           all([&](const ContourVertex& p) { return p.y < ymin; }) ||
           all([&](const ContourVertex& p) { return p.y > ymax; });
}

void FireBreaklines(const TriangleRecord& t, const ContourVertex v[3], _DTesselEvents& sink) {
    const int16_t flag = t.Has(kFlax) ? 1 : 0;
    if (t.Has(kBrk1)) sink.DrawLine(v[1].x, v[1].y, v[2].x, v[2].y, flag);
    if (t.Has(kBrk2)) sink.DrawLine(v[0].x, v[0].y, v[2].x, v[2].y, flag);
    if (t.Has(kBrk3)) sink.DrawLine(v[0].x, v[0].y, v[1].x, v[1].y, flag);
}

// The turn tangent of each edge of the triangle (opposite v[i]): 0 across a
// breakline, toward no neighbour or a hidden one.
void EdgeTangents(ModelState& m, const TriangleRecord& t, const ContourVertex v[3], const TriangleFall& fall,
                  double tangent[3]) {
    const int32_t opp[3] = {t.opp1, t.opp2, t.opp3};
    const TriangleFlag brk[3] = {kBrk1, kBrk2, kBrk3};
    const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
    const auto& g = fall.g;
    const double w = fall.w;
    for (int i = 0; i < 3; ++i) {
        tangent[i] = 0.0;
        if (!g || t.Has(brk[i]) || opp[i] <= 0 || !ReadTriangle(m, opp[i])) continue;
        const TriangleRecord n = m.triangle;
        if (n.Has(kFlax) || n.Has(kFreed)) continue;
        const int32_t nearEnd = pents[(i + 1) % 3], farEnd = pents[(i + 2) % 3];
        int32_t apex = 0;
        for (int32_t p : {n.pent1, n.pent2, n.pent3})
            if (p != nearEnd && p != farEnd) apex = p;
        if (apex == 0 || !ReadPoint(m, apex)) continue;
        const ContourVertex f{m.point.x, m.point.y, m.point.z};
        tangent[i] = EdgeTurnTangent(*g, w, v[(i + 1) % 3], v[(i + 2) % 3], f);
    }
}

std::vector<ContourLine> ContourTriangle(ModelState& m, const TriangleRecord& t, const ContourVertex v[3],
                                         const DrawingSettings& s) {
    if (s.smoothing <= 0.0 || t.Straight()) return TraceStraightContours(v, s.interval);
    // The neighbours are read only for a triangle that a level crosses.
    const LevelOrder o = SortByLevel(v);
    if (s.interval < kMinContourInterval || FirstLevelAbove(v[o.low].z, s.interval) > v[o.high].z) return {};
    const TriangleFall fall = FallOf(v);
    double tangent[3];
    EdgeTangents(m, t, v, fall, tangent);
    const bool breakline[3] = {t.Has(kBrk1), t.Has(kBrk2), t.Has(kBrk3)};
    return TraceSmoothContours(v, fall, tangent, breakline, s.interval, s.smoothing, t.Smoothing());
}

void DrawTriangle(ModelState& m, const TriangleRecord& t, const ContourVertex v[3], const DrawingSettings& s,
                  const DrawingWindow& w, _DTesselEvents& sink) {
    if (s.triangles) {
        const int16_t status = static_cast<int16_t>((t.Has(kFlax) ? 1 : 0) + (t.Has(kPicked) ? 2 : 0));
        sink.DrawTri4(v[0].x, v[0].y, v[0].z, v[1].x, v[1].y, v[1].z, v[2].x, v[2].y, v[2].z, status,
                      static_cast<int16_t>(t.Material()));
    }
    if (!t.Has(kFlax) && !t.Has(kFreed)) {
        if (s.bands) FireBandPolygons(v, s.interval, sink);
        if (s.contours) FireContours(ContourTriangle(m, t, v, s), s, w, sink);
        if (s.arrows) FireFlowArrow(m, v, sink);
    }
    FireBreaklines(t, v, sink);
}

} // namespace

std::vector<ContourLine> TraceStraightContours(const ContourVertex v[3], double interval) {
    std::vector<ContourLine> lines;
    const LevelOrder o = SortByLevel(v);
    const double low = v[o.low].z, high = v[o.high].z;
    if (interval < kMinContourInterval || high - low < kFlatRise) return lines;
    const double first = FirstLevelAbove(low, interval);
    for (int k = 0;; ++k) {
        const double level = first + k * interval;
        if (level > high) break;
        lines.push_back(SegmentOfLevel(v, o, level));
    }
    return lines;
}

int32_t StreamModelDrawing(ModelState& m, const DrawingSettings& s, const DrawingWindow& w,
                           _DTesselEvents& sink) {
    const double xmin = std::min(w.x1, w.x2), xmax = std::max(w.x1, w.x2);
    const double ymin = std::min(w.y1, w.y2), ymax = std::max(w.y1, w.y2);
    int32_t mut = 1;
    for (; mut <= m.ntri && ReadTriangle(m, mut); ++mut) {
        const TriangleRecord t = m.triangle;
        ContourVertex v[3];
        const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
        for (int i = 0; i < 3; ++i) {
            if (!ReadPoint(m, pents[i])) return 0;
            v[i] = {m.point.x, m.point.y, m.point.z};
        }
        if (!OutsideWindow(v, xmin, xmax, ymin, ymax)) DrawTriangle(m, t, v, s, w, sink);
    }
    return mut;
}

} // namespace TESSELLib
