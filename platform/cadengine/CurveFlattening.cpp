#include "CurveFlattening.h"

#include "BlockPlacement.h"
#include "Predicates.h"

#include <algorithm>
#include <cmath>

namespace cadengine {
namespace {

constexpr int kMostSplitDepth = 14;

double DistanceToChord(Point3 p, Point3 a, Point3 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double length2 = dx * dx + dy * dy + dz * dz;
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::sqrt(std::pow(p.x - a.x - t * dx, 2) + std::pow(p.y - a.y - t * dy, 2) +
                     std::pow(p.z - a.z - t * dz, 2));
}

// De Boor's algorithm in homogeneous coordinates, at u in the span
// [knots[span], knots[span + 1]).
Point3 SplineAt(const SplineCurve& s, size_t span, double u) {
    const int p = s.degree;
    struct H {
        double x, y, z, w;
    };
    std::vector<H> d(static_cast<size_t>(p) + 1);
    for (int j = 0; j <= p; ++j) {
        const size_t i = span - static_cast<size_t>(p) + static_cast<size_t>(j);
        const double w = s.weights.empty() ? 1.0 : s.weights[i];
        const Point3 c = s.controls[i];
        d[static_cast<size_t>(j)] = {c.x * w, c.y * w, c.z * w, w};
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const size_t i = span - static_cast<size_t>(p) + static_cast<size_t>(j);
            const double left = s.knots[i], right = s.knots[i + static_cast<size_t>(p - r) + 1];
            const double a = right > left ? (u - left) / (right - left) : 0.0;
            H& to = d[static_cast<size_t>(j)];
            const H& from = d[static_cast<size_t>(j - 1)];
            to = {(1 - a) * from.x + a * to.x, (1 - a) * from.y + a * to.y, (1 - a) * from.z + a * to.z,
                  (1 - a) * from.w + a * to.w};
        }
    const H& h = d[static_cast<size_t>(p)];
    return h.w != 0.0 ? Point3{h.x / h.w, h.y / h.w, h.z / h.w} : Point3{h.x, h.y, h.z};
}

// Appends the points after a up to b, splitting until the curve between
// stays within the chord tolerance of each chord.
void AppendFlat(const SplineCurve& s, size_t span, double u0, Point3 a, double u1, Point3 b,
                std::vector<Point3>& out, int depth) {
    const double um = (u0 + u1) / 2;
    const Point3 m = SplineAt(s, span, um);
    const bool flat = DistanceToChord(m, a, b) <= kCurveChordTolerance / 2 &&
                      DistanceToChord(SplineAt(s, span, (u0 + um) / 2), a, b) <= kCurveChordTolerance / 2 &&
                      DistanceToChord(SplineAt(s, span, (um + u1) / 2), a, b) <= kCurveChordTolerance / 2;
    if (flat || depth >= kMostSplitDepth) {
        out.push_back(b);
        return;
    }
    AppendFlat(s, span, u0, a, um, m, out, depth + 1);
    AppendFlat(s, span, um, m, u1, b, out, depth + 1);
}

} // namespace

std::vector<Point3> EllipsePoints(Point3 centre, Point3 majorAxis, double ratio, double start, double sweep) {
    const double major = std::hypot(majorAxis.x, majorAxis.y);
    const Point3 minor{-majorAxis.y * ratio, majorAxis.x * ratio, 0.0};
    std::vector<Point3> points;
    const int steps = CurveSteps(major, sweep);
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = start + sweep * i / steps;
        const double c = std::cos(t), s = std::sin(t);
        points.push_back(
            {centre.x + majorAxis.x * c + minor.x * s, centre.y + majorAxis.y * c + minor.y * s, centre.z});
    }
    return points;
}

double EllipseParameterOfAngle(double ratio, double angle) {
    return ratio != 0.0 ? std::atan2(std::sin(angle) / ratio, std::cos(angle)) : angle;
}

bool IsValidSpline(const SplineCurve& s) {
    if (s.degree < 1 || s.controls.size() < static_cast<size_t>(s.degree) + 1) return false;
    if (s.knots.size() != s.controls.size() + static_cast<size_t>(s.degree) + 1) return false;
    if (!s.weights.empty() && s.weights.size() != s.controls.size()) return false;
    return std::is_sorted(s.knots.begin(), s.knots.end());
}

std::vector<Point3> SplinePoints(const SplineCurve& s) {
    std::vector<Point3> points;
    if (!IsValidSpline(s)) return points;
    const size_t p = static_cast<size_t>(s.degree);
    for (size_t span = p; span < s.controls.size(); ++span) {
        const double u0 = s.knots[span], u1 = s.knots[span + 1];
        if (!(u1 > u0)) continue;
        const Point3 a = SplineAt(s, span, u0);
        if (points.empty()) points.push_back(a);
        // A span may turn a long way: it starts split in eight.
        constexpr int kFirstPieces = 8;
        Point3 from = a;
        for (int i = 1; i <= kFirstPieces; ++i) {
            const double ua = u0 + (u1 - u0) * (i - 1) / kFirstPieces;
            // The span's end is the limit from the left: evaluated in this span.
            const double ub = i == kFirstPieces ? u1 : u0 + (u1 - u0) * i / kFirstPieces;
            const Point3 to = SplineAt(s, span, ub);
            AppendFlat(s, span, ua, from, ub, to, points, 0);
            from = to;
        }
    }
    return points;
}

} // namespace cadengine
