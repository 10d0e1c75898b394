/*
 * Fits rotation, scale and shifts to point pairs by iterated least squares, and applies the result
 * to a point. HelmertBrel first lets Refusal turn away pairs that cannot settle the free
 * parameters, then moves both points of each pair to the mean of the old points, takes start
 * values from the closed-form fit and the mean shift, and repeats Normals and a Cholesky solution
 * until the corrections are small. The plan mean travels with the parameters, because Transform
 * has to take it off and put it back.
 */
#include "HelmertFit.h"

#include <Eigen/Cholesky>
#include <Eigen/Dense>

#include <cmath>

namespace vn::compute {

Xyz CoordTransParams::Transform(const Xyz& p) const {
    // With Theta a quarter turn and s = 1, an offset of de 0, dn 1 becomes 1, 0: a point north of
    // the centre moves to the east of it. The scale does not touch the height.
    const double c = std::cos(Theta), n = std::sin(Theta);
    const double de = p.e - cE, dn = p.n - cN;
    return {s * (c * de + n * dn) + X0 + cE, s * (c * dn - n * de) + Y0 + cN, p.z + Z0};
}

namespace {

// Added to a diagonal term of the normal matrix, this drives the matching correction to
// practically zero and keeps the matrix positive definite when its column carries no information.
constexpr double kHeldWeight = 10000000.0;
constexpr double kHeldShiftWeight = 1e10;
constexpr int kMaxIterations = 151;
const char* const kCannotSolve = "OOPS - Cannot solve";

using Matrix5 = Eigen::Matrix<double, 5, 5>;
using Vector5 = Eigen::Matrix<double, 5, 1>;

struct Reduced {
    std::vector<PointPair> pairs; // both points less the mean of the old points
    Xyz centre;
};

Reduced ReduceToOldMean(const std::vector<PointPair>& pairs) {
    Reduced r;
    for (const PointPair& p : pairs) {
        r.centre.e += p.oldPoint.e;
        r.centre.n += p.oldPoint.n;
        r.centre.z += p.oldPoint.z;
    }
    const double count = static_cast<double>(pairs.size());
    r.centre = {r.centre.e / count, r.centre.n / count, r.centre.z / count};
    for (const PointPair& p : pairs) {
        auto less = [&](const Xyz& q) { return Xyz{q.e - r.centre.e, q.n - r.centre.n, q.z - r.centre.z}; };
        r.pairs.push_back({less(p.oldPoint), less(p.newPoint)});
    }
    return r;
}

// Plan spread of points about their own mean, to tell coincident points.
double PlanSpread(const std::vector<PointPair>& pairs, bool newPoints) {
    double me = 0, mn = 0;
    for (const PointPair& p : pairs) {
        const Xyz& q = newPoints ? p.newPoint : p.oldPoint;
        me += q.e, mn += q.n;
    }
    me /= pairs.size(), mn /= pairs.size();
    double spread = 0, size = 0;
    for (const PointPair& p : pairs) {
        const Xyz& q = newPoints ? p.newPoint : p.oldPoint;
        spread += (q.e - me) * (q.e - me) + (q.n - mn) * (q.n - mn);
        size = std::max({size, std::abs(q.e), std::abs(q.n)});
    }
    // The spread is taken relative to the squared coordinate size, as rounding grows with the
    // coordinates; the floor of 1 avoids a division by zero at the origin. Two points 1 m apart
    // with coordinates near 1e6 give 0.5 / 1e12 = 5e-13, far above kCoincident.
    return spread / std::max(1.0, size * size);
}

std::string Refusal(const std::vector<PointPair>& pairs, const HelmertFixes& fixes) {
    const std::size_t j = pairs.size();
    if (j == 0) return "No point pair is in use";
    // With one pair, rotation and scale do not count as free: HelmertBrel holds them and solves
    // for the shifts alone.
    const bool angleFree = !fixes.rotation && j >= 2, scaleFree = !fixes.scale && j >= 2;
    const std::size_t planUnknowns = (angleFree ? 1 : 0) + (scaleFree ? 1 : 0) + (fixes.shifts ? 0 : 2);
    if (2 * j < planUnknowns)
        return std::string(kCannotSolve) + ": " + std::to_string(j) + " point pairs for " +
               std::to_string(planUnknowns) + " free parameters";
    constexpr double kCoincident = 1e-20;
    if ((angleFree || scaleFree) && PlanSpread(pairs, false) < kCoincident)
        return std::string(kCannotSolve) + ": the old points all lie at one position";
    if (scaleFree && PlanSpread(pairs, true) < kCoincident)
        return std::string(kCannotSolve) + ": the new points all lie at one position";
    return {};
}

struct State {
    double theta, s, X0, Y0, Z0;
};

void AddRow(Matrix5& N, Vector5& U, const Vector5& a, double l) {
    N += a * a.transpose();
    U += a * l;
}

void Normals(const std::vector<PointPair>& pairs, const State& st, Matrix5& N, Vector5& U) {
    N.setZero();
    U.setZero();
    const double c = std::cos(st.theta), n = std::sin(st.theta);
    for (const PointPair& p : pairs) {
        const double x = p.oldPoint.e, y = p.oldPoint.n, z = p.oldPoint.z;
        Vector5 a;
        // Each row holds the derivatives for theta, s, X0, Y0 and Z0, in the order in which
        // HelmertBrel adds d(0) to d(4); the last argument of AddRow is observed less computed.
        a << st.s * (c * y - n * x), c * x + n * y, 1, 0, 0;
        AddRow(N, U, a, p.newPoint.e - (st.s * (c * x + n * y) + st.X0));
        a << -st.s * (c * x + n * y), c * y - n * x, 0, 1, 0;
        AddRow(N, U, a, p.newPoint.n - (st.s * (c * y - n * x) + st.Y0));
        a << 0, 0, 0, 0, 1;
        AddRow(N, U, a, p.newPoint.z - (z + st.Z0));
    }
}

// The closed-form fit of rotation and scale to the reduced points. A free
// rotation or scale starts from it: started from the typed values, a large
// rotation (a quarter turn, say) takes the scale through 0 in the first step
// and the iteration never finds the solution.
void ClosedFormStart(const Reduced& r, const HelmertFixes& fixes, State& st) {
    double me = 0, mn = 0, sxx = 0, a = 0, b = 0;
    for (const PointPair& p : r.pairs) me += p.newPoint.e, mn += p.newPoint.n;
    me /= r.pairs.size(), mn /= r.pairs.size();
    for (const PointPair& p : r.pairs) {
        const double x = p.oldPoint.e, y = p.oldPoint.n, X = p.newPoint.e - me, Y = p.newPoint.n - mn;
        sxx += x * x + y * y;
        a += x * X + y * Y; // s cos Theta
        b += y * X - x * Y; // s sin Theta
    }
    if (!(sxx > 0) || (a == 0 && b == 0)) return;
    // Old points (1, 0) and (-1, 0) with new ones (0, -2) and (0, 2) give sxx = 2, a = 0 and b =
    // 4, hence a quarter turn and s = 4 / 2 = 2.
    if (!fixes.rotation) st.theta = std::atan2(b, a);
    if (!fixes.scale) st.s = std::hypot(a, b) / sxx;
}

State StartState(const Reduced& r, const HelmertStart& start, const HelmertFixes& fixes) {
    State st{start.theta, start.s, start.X0, start.Y0, start.Z0};
    if (r.pairs.size() >= 2) ClosedFormStart(r, fixes, st);
    if (start.shiftsTyped) return st;
    // The reduced old points have mean 0, so this mean difference is the mean of the new points,
    // which rotation and scale leave alone.
    st.X0 = st.Y0 = st.Z0 = 0;
    for (const PointPair& p : r.pairs) {
        st.X0 += p.newPoint.e - p.oldPoint.e;
        st.Y0 += p.newPoint.n - p.oldPoint.n;
        st.Z0 += p.newPoint.z - p.oldPoint.z;
    }
    const double count = static_cast<double>(r.pairs.size());
    st.X0 /= count, st.Y0 /= count, st.Z0 /= count;
    return st;
}

} // namespace

HelmertResult HelmertBrel(const std::vector<PointPair>& pairs, const HelmertFixes& fixes,
                          const HelmertStart& start, const DivergenceQuestion& askContinue) {
    HelmertResult result;
    result.refusal = Refusal(pairs, fixes);
    if (!result.refusal.empty()) return result;
    const Reduced reduced = ReduceToOldMean(pairs);
    const std::size_t j = pairs.size();
    State st = StartState(reduced, start, fixes);
    double q0 = 999999999999999.0;
    int k = 0;
    Matrix5 N;
    Vector5 U;
    for (;;) {
        Normals(reduced.pairs, st, N, U);
        // A single pair reduces to the origin, where the theta and s columns are all zero; without
        // this weight the matrix would be singular.
        if (fixes.rotation || j < 2) N(0, 0) += kHeldWeight;
        if (fixes.scale || j < 2) N(1, 1) += kHeldWeight;
        if (fixes.shifts)
            for (int i = 2; i < 5; ++i) N(i, i) += kHeldShiftWeight;
        const Eigen::LLT<Matrix5> cholesky(N);
        if (cholesky.info() != Eigen::Success || !(N.determinant() > 0)) {
            result.refusal = kCannotSolve;
            return result;
        }
        const Vector5 d = cholesky.solve(U);
        if (!d.allFinite()) {
            result.refusal = kCannotSolve;
            return result;
        }
        ++k;
        if (!fixes.rotation) st.theta += d(0);
        if (!fixes.scale) st.s += d(1);
        // A negative scale is the same transformation as the positive one half a turn further on.
        // Setting k to 0 makes the convergence test wait for two more steps after the turn.
        if (k == 1 && st.s < 0 && !result.signFlipped) {
            st.s = -st.s;
            st.theta += M_PI;
            result.signFlipped = true;
            k = 0;
        }
        if (!fixes.shifts) st.X0 += d(2), st.Y0 += d(3), st.Z0 += d(4);
        ++result.iterations;
        bool converged = false;
        if (k >= 2) {
            converged = !(
                (!fixes.rotation && std::abs(d(0)) > 1e-5) || (!fixes.scale && std::abs(d(1)) > 1e-4) ||
                (!fixes.shifts && (std::abs(d(2)) > 1e-4 || std::abs(d(3)) > 1e-4 || std::abs(d(4)) > 1e-4)));
            const double q = d.squaredNorm();
            if (q > q0 && k > 3) {
                if (!askContinue || !askContinue(k)) break;
            }
            if (q <= q0) q0 = q;
        }
        if (converged || k >= kMaxIterations) break;
    }
    result.solved = true;
    result.params = {st.X0, st.Y0, st.theta, st.s, reduced.centre.e, reduced.centre.n, st.Z0};
    result.cZ = reduced.centre.z;
    return result;
}

} // namespace vn::compute
