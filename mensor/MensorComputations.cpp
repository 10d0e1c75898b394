#include "MensorComputations.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MensorConstants.h"

namespace mensor {

namespace {

constexpr double kConverged = 0.0001; // a step this short ends the iteration
constexpr double kDiverged = 1000;    // a step this long ends it as diverged
constexpr int kMostSteps = 10;
constexpr int kStartObservations = 5; // only the first five observations form start triples
constexpr double kCurvatureRefraction = 6.748606441044741e-8; // radians per metre of horizontal distance
// A quantity that should be non-zero but is this small relative to the terms
// it is formed from is rounding noise: the geometry is degenerate.
constexpr double kRelativeNoise = 1e-9;

struct Station {
    double x = 0, y = 0, theta = 0;
};

// The three observations of a start triple, ordered so that A-C is the pair
// with the smallest acute angle between their readings.
struct Triple {
    const PointRecord* A;
    const PointRecord* B;
    const PointRecord* C;
};

void OrderTriple(Triple& t) {
    const double a = LineAngle(t.B->Ha - t.A->Ha);
    const double b = LineAngle(t.C->Ha - t.B->Ha);
    const double c = LineAngle(t.A->Ha - t.C->Ha);
    if (a >= b) {
        if (b < c) std::swap(t.A, t.B);
    } else if (a < c) {
        std::swap(t.B, t.C);
    }
}

bool ThreePointResection(const Triple& t, Station& s) {
    const PointRecord &A = *t.A, &B = *t.B, &C = *t.C;
    const double alpha = B.Ha - A.Ha, beta = C.Ha - B.Ha;
    const double ca = CotGuarded(alpha), cb = CotGuarded(beta);
    if (std::abs(ca) >= kGuard || std::abs(cb) >= kGuard) return false;

    const double n1Terms[] = {(B.x - C.x) * cb, (B.x - A.x) * ca, C.y - A.y};
    const double n2Terms[] = {(B.y - C.y) * cb, (B.y - A.y) * ca, A.x - C.x};
    const double N1 = n1Terms[0] + n1Terms[1] + n1Terms[2];
    const double N2 = n2Terms[0] + n2Terms[1] + n2Terms[2];
    // N1 and N2 vanish when the station lies on the circle through A, B and C;
    // there they are rounding noise, which would give a station anywhere.
    double scale = 0;
    for (int i = 0; i < 3; ++i) scale += std::abs(n1Terms[i]) + std::abs(n2Terms[i]);
    if (std::hypot(N1, N2) <= kRelativeNoise * scale) return false;

    const double h = BearingOf(-N1, -N2); // bearing from the station to B
    if (h < 0) return false;
    PlanePoint p;
    if (!IntersectRays(A.x, A.y, h - alpha, B.x, B.y, h, p)) return false;
    const double toB = BearingOf(B.x - p.x, B.y - p.y);
    if (toB == -1) return false;
    s = {p.x, p.y, WrapAngle(toB - B.Ha, kTwoPi)};
    return true;
}

double SumSqResiduals(std::span<const PointRecord> obs, const Station& s) {
    double sum = 0;
    for (const PointRecord& p : obs) {
        const double b = BearingOf(p.x - s.x, p.y - s.y);
        if (b == -1) return kGuard;
        const double r = AngleDiff(b - s.theta, p.Ha);
        sum += r * r;
    }
    return sum;
}

bool BestStart(std::span<const PointRecord> obs, Station& best) {
    const int m = std::min(static_cast<int>(obs.size()), kStartObservations);
    double bestScore = kGuard;
    for (int r = 3; r <= m; ++r)
        for (int s = 2; s <= r - 1; ++s)
            for (int p = 1; p <= s - 1; ++p) {
                Triple t{&obs[p - 1], &obs[s - 1], &obs[r - 1]};
                OrderTriple(t);
                Station candidate;
                if (!ThreePointResection(t, candidate)) continue;
                const double score = SumSqResiduals(obs, candidate);
                if (score < bestScore) {
                    bestScore = score;
                    best = candidate;
                }
            }
    return bestScore < kGuard;
}

// One Gauss-Newton step for x, y and orientation, directions weighted by their
// squared distance; returns the length of the move, -1 when the station stands on a point.
double ResectStep(std::span<const PointRecord> obs, Station& st) {
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0;
    for (const PointRecord& p : obs) {
        const DistanceBearing db = DistBearing(st.x, st.y, p.x, p.y);
        if (db.d == 0) return -1;
        const double psi = WrapAngle(db.bearing - st.theta, kTwoPi);
        const double r = AngleDiff(psi, p.Ha);
        const double dx = p.x - st.x, dy = p.y - st.y;
        const double d2 = db.d * db.d;
        A += d2;
        B += dx;
        C += dy;
        E += db.c * db.c;
        F += db.s * db.c;
        G += db.s * db.s;
        H += r * dy;
        I += r * dx;
        D += r * d2;
    }
    const double k1 = A * E - C * C, k2 = A * F - B * C, k3 = A * G - B * B;
    const double k4 = A * H - C * D, k5 = A * I - B * D;
    const double det = k2 * k2 - k1 * k3;
    const double dX = (k3 * k4 - k2 * k5) / det, dY = (k2 * k4 - k1 * k5) / det;
    st.x += dX;
    st.y += dY;
    st.theta = WrapAngle(st.theta + (B * dY - C * dX - D) / A, kTwoPi);
    return std::hypot(dX, dY);
}

// One Gauss-Newton step for x and y from unit-weight directions.
double IntersectStep(std::span<const PointRecord> rays, Station& st) {
    double a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0;
    for (const PointRecord& p : rays) {
        const DistanceBearing db = DistBearing(p.x, p.y, st.x, st.y);
        if (db.d == 0) return -1;
        const double r = AngleDiff(db.bearing, p.Ha);
        const double u = db.s / db.d, w = db.c / db.d;
        a1 += u * w;
        a2 += u * u;
        a3 += r * u;
        a4 += w * w;
        a5 += r * w;
    }
    const double D = a1 * a1 - a4 * a2;
    const double dX = (a1 * a3 - a2 * a5) / D, dY = (a4 * a3 - a1 * a5) / D;
    st.x += dX;
    st.y += dY;
    return std::hypot(dX, dY);
}

// Repeats a step until it converges, diverges or has run ten times; false when
// it diverged or the normal equations were singular (the station is then lost).
template <class Step> bool Iterate(Station& st, Step step) {
    double move = 1;
    for (int i = 0; i < kMostSteps && move > kConverged && move < kDiverged; ++i) move = step(st);
    return std::isfinite(move) && move < kDiverged && std::isfinite(st.x) && std::isfinite(st.y) &&
           std::isfinite(st.theta);
}

// Replaces each observation's horizontal distance by its distance from the
// solved point; false when a point coincides with it.
bool DirectionCheck(std::span<PointRecord> obs, const Station& st) {
    for (PointRecord& p : obs) {
        const double d = std::hypot(p.x - st.x, p.y - st.y);
        if (d < kTiny) return false;
        p.HD = d;
    }
    return true;
}

bool HasHeight(const PointRecord& p) {
    return p.Z > kNoHeight;
}

// The zenith angle in the first face, corrected for curvature and refraction: the
// earth falls away below the line of sight by D^2 / 2R and refraction bends the
// line down by k D^2 / 2R, so the target stands (1 - k) D^2 / 2R higher than a flat
// earth makes it; the angle is made smaller by (1 - k) D / 2R to match.
// (A distance read in the second face is negative: the length counts.)
double CorrectedZenith(const PointRecord& p) {
    const double z = p.Va < kPi ? p.Va : kTwoPi - p.Va;
    return z - kCurvatureRefraction * std::abs(p.HD);
}

// The height of the instrument's axis that one observation gives.
double StationHeightFrom(const PointRecord& p) {
    return p.Z + p.Th - std::abs(p.HD) * CotGuarded(CorrectedZenith(p));
}

bool MeanHeight(std::span<const PointRecord> obs, double& H) {
    double sum = 0;
    int count = 0;
    for (const PointRecord& p : obs) {
        if (!HasHeight(p)) continue;
        sum += StationHeightFrom(p);
        ++count;
    }
    H = count ? sum / count : kNoHeight;
    return count > 0;
}

bool RefineHeight(std::span<const PointRecord> obs, double& H) {
    double W = 0, V = 0;
    for (const PointRecord& p : obs) {
        if (!HasHeight(p)) continue;
        const double c = CotGuarded(CorrectedZenith(p));
        const double q = (p.Z + p.Th - H) / p.HD;
        const double w = 1 / ((1 + c * c) * p.HD);
        const double e = (q - c) / (1 + q * c);
        W += w * w;
        V += w * e;
    }
    if (W < kTiny) return false;
    H += V / W;
    return true;
}

// Predicted standard errors of the station from the normal equations of the
// directions (unknowns x, y and the orientation) and of the zenith angles, at the
// readings' precision; an infinite horizontal error when they do not fix the station.
PredictedErrors Predict(std::span<const PointRecord> obs, const Station& st,
                        const ResectionPrecision& precision) {
    double n[3][3] = {};
    for (const PointRecord& p : obs) {
        const double dx = p.x - st.x, dy = p.y - st.y, d2 = dx * dx + dy * dy;
        const double a[3] = {-dy / d2, dx / d2, -1.0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) n[i][j] += a[i] * a[j];
    }
    const double det = n[0][0] * (n[1][1] * n[2][2] - n[1][2] * n[2][1]) -
                       n[0][1] * (n[1][0] * n[2][2] - n[1][2] * n[2][0]) +
                       n[0][2] * (n[1][0] * n[2][1] - n[1][1] * n[2][0]);
    PredictedErrors errors;
    errors.horizontal = std::numeric_limits<double>::infinity();
    if (det > 0 && std::isfinite(det)) {
        const double qxx = (n[1][1] * n[2][2] - n[1][2] * n[2][1]) / det;
        const double qyy = (n[0][0] * n[2][2] - n[0][2] * n[2][0]) / det;
        if (qxx >= 0 && qyy >= 0) errors.horizontal = precision.direction * std::sqrt(qxx + qyy);
    }
    // Each height estimate Z + Th - D cot z moves by D / sin^2 z per radian of z.
    double weights = 0;
    for (const PointRecord& p : obs) {
        if (!HasHeight(p)) continue;
        const double s = std::sin(CorrectedZenith(p));
        const double sigma = p.HD * precision.zenith / (s * s);
        if (sigma > 0) weights += 1 / (sigma * sigma);
    }
    errors.vertical = weights > 0 ? 1 / std::sqrt(weights) : 0.0;
    return errors;
}

double MeanDistance(std::span<const PointRecord> obs) {
    double sum = 0;
    for (const PointRecord& p : obs) sum += p.HD;
    return sum / static_cast<double>(obs.size());
}

void StoreStation(PointRecord& record, const Station& st) {
    record.x = st.x;
    record.y = st.y;
    record.Ha = st.theta;
}

} // namespace

double WrapAngle(double a, double p) {
    // The sign of a, not of the remainder, decides: a negative exact multiple of p gives p.
    double r = a - p * std::trunc(a / p);
    if (a < 0) r += p;
    return r;
}

double LineAngle(double x) {
    double r = x - kPi * std::trunc(x * kInvPi);
    if (r < 0) r += kPi;
    return std::min(r, kPi - r);
}

double AngleDiff(double a, double b) {
    double c = b - a;
    c -= kTwoPi * std::trunc(c * kInvTwoPi);
    if (c > kPi) return c - kTwoPi;
    if (c <= -kPi) return c + kTwoPi;
    return c;
}

double CotGuarded(double x) {
    double r = x - kPi * std::trunc(x * kInvPi);
    if (r < 0) r += kPi;
    if (r < kTiny) return kGuard;
    if (r > kPiLessTiny) return -kGuard;
    return std::tan(kHalfPi - r);
}

double BearingOf(double dx, double dy) {
    if (dy < -kTiny) return std::atan(dx / dy) + kPi;
    if (dy > kTiny) {
        const double b = std::atan(dx / dy);
        return dx < 0 ? b + kTwoPi : b;
    }
    if (dx < -kTiny) return kThreeHalfPi;
    if (dx > kTiny) return kHalfPi;
    return -1;
}

DistanceBearing DistBearing(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    DistanceBearing r;
    const double d = std::hypot(dx, dy);
    if (d < kTiny) return r;
    r.d = d;
    r.s = dx / d;
    r.c = dy / d;
    if (dy * dy > dx * dx) {
        if (r.c >= 0) {
            r.bearing = kHalfPi - std::acos(r.s);
            if (r.bearing < 0) r.bearing += kTwoPi;
        } else {
            r.bearing = std::acos(r.s) + kHalfPi;
        }
    } else {
        r.bearing = r.s >= 0 ? std::acos(r.c) : kTwoPi - std::acos(r.c);
    }
    return r;
}

bool IntersectRays(double x1, double y1, double t1, double x2, double y2, double t2, PlanePoint& p) {
    if (LineAngle(t1 - t2) < kTiny) return false;
    const double D = std::cos(t2) * std::sin(t1) - std::sin(t2) * std::cos(t1);
    const double d1 = ((x1 - x2) * std::cos(t2) - (y1 - y2) * std::sin(t2)) / D;
    p = {x1 - d1 * std::sin(t1), y1 - d1 * std::cos(t1)};
    return true;
}

bool SolveIntersection(std::span<PointRecord> table) {
    if (table.size() < 3 || !FiniteObservations(table)) return false;
    const std::span<PointRecord> rays = table.subspan(1);
    const PointRecord &first = rays.front(), &last = rays.back();
    PlanePoint start;
    if (!IntersectRays(first.x, first.y, first.Ha, last.x, last.y, last.Ha, start)) return false;
    Station st{start.x, start.y, 0};
    if (!Iterate(st, [&](Station& s) { return IntersectStep(rays, s); })) return false;
    if (!DirectionCheck(rays, st)) return false;
    table[0].x = st.x;
    table[0].y = st.y;
    return true;
}

bool FiniteObservations(std::span<const PointRecord> table) {
    for (const PointRecord& p : table.subspan(1)) {
        for (double v : {p.x, p.y, p.Z, p.Ha, p.HD, p.VD, p.Va, p.Th}) {
            if (!std::isfinite(v)) return false;
        }
    }
    return true;
}

ResectionResult SolveResection(std::span<PointRecord> table, const ResectionPrecision& precision,
                               PredictedErrors& errors) {
    constexpr ResectionResult kRefused = ResectionResult::Refused;
    if (table.size() < 4 || !FiniteObservations(table)) return kRefused;
    const std::span<PointRecord> obs = table.subspan(1);
    Station st;
    if (!BestStart(obs, st)) return kRefused;
    // Three observations keep the exact three-point solution.
    if (obs.size() > 3 && !Iterate(st, [&](Station& s) { return ResectStep(obs, s); })) return kRefused;
    double H = 0;
    if (!DirectionCheck(obs, st) || !MeanHeight(obs, H) || !RefineHeight(obs, H)) return kRefused;
    // The geometry's strength decides, not how well the readings happen to agree:
    // readings rounded to 1" on the danger circle agree well with a station far off.
    const PredictedErrors predicted = Predict(obs, st, precision);
    if (!(predicted.horizontal <= precision.largestRelativeError * MeanDistance(obs))) return kRefused;
    StoreStation(table[0], st);
    table[0].Z = H;
    errors = predicted;
    return predicted.horizontal <= precision.weakError ? ResectionResult::Solved : ResectionResult::Weak;
}

bool TwoPointResection(std::span<PointRecord> table, TwoPointErrors& errors) {
    if (table.size() != 3 || !FiniteObservations(table)) return false;
    const PointRecord &p1 = table[1], &p2 = table[2];
    // Without both distances, or with the targets or the measured vectors
    // coinciding, the similarity fit has no scale or no direction. (A distance
    // read in the second face is negative; its reading is turned by pi too.)
    if (std::abs(p1.HD) < kTiny || std::abs(p2.HD) < kTiny) return false;
    const double s1 = p1.HD * std::sin(p1.Ha), c1 = p1.HD * std::cos(p1.Ha);
    const double s2 = p2.HD * std::sin(p2.Ha), c2 = p2.HD * std::cos(p2.Ha);
    const double ds = s1 - s2, dc = c1 - c2, dX = p1.x - p2.x, dY = p1.y - p2.y;
    const double D = ds * ds + dc * dc;
    if (std::sqrt(D) < kTiny || std::hypot(dX, dY) < kTiny) return false;
    const double K = (dX * ds + dY * dc) / D, L = (dX * dc - dY * ds) / D;
    table[0].x = p1.x - (K * s1 + L * c1);
    table[0].y = p1.y - (K * c1 - L * s1);
    // The heights take off curvature and refraction as the three-point path does.
    const double H1 = StationHeightFrom(p1), H2 = StationHeightFrom(p2);
    table[0].Z = (H1 + H2) / 2;
    errors = {0, std::abs(H1 - H2)};
    return true;
}

} // namespace mensor
