/*
 * Gathers rays or observations in fixed tables, runs the mensor solvers on them and copies results
 * out only when a solve succeeds. Both kinds of solve share points_: record 0 receives the
 * station, the records after it hold the input. An intersection therefore overwrites the first
 * stored observations, which must be added again before a resection. The caller's cnt, not a count
 * kept here, says how many observations are read.
 */
#include "CMensorCtrl.h"

#include <cmath>
#include <initializer_list>
#include <span>

#include "MensorConstants.h"

namespace {

bool AllFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

} // namespace

void CMensorCtrl::resectReset() {
    // Only the count goes back to zero; the next rays overwrite the old ones from the start of the
    // table.
    rayCount_ = 0;
}

std::int32_t CMensorCtrl::resectAddObs(double x, double y, double a, double b) {
    if (rayCount_ >= kMostRays) return 0;
    // A value that is not a finite number is stored all the same, so the next
    // intersection fails instead of quietly using the other rays; the add reports it.
    rays_[rayCount_++] = {x, y, a, b};
    return AllFinite({x, y, a, b}) ? 1 : 0;
}

std::int32_t CMensorCtrl::resectCalcIntersectionPt(double& x, double& y, double a) {
    if (rayCount_ < 2) return 0;
    for (std::int32_t i = 0; i < rayCount_; ++i) {
        const Ray& ray = rays_[i];
        // Clears what an earlier observation left in the record, since the solver refuses a table
        // with a non-finite value in any field, even one a ray does not use.
        points_[i + 1] = {};
        points_[i + 1].x = ray.x;
        points_[i + 1].y = ray.y;
        // The argument a turns all rays by the same amount. Bearings adding up to 7 radians wrap
        // to about 0.717.
        points_[i + 1].Ha = mensor::WrapAngle(ray.a + ray.b + a, mensor::kTwoPi);
    }
    points_[0].x = 0;
    points_[0].y = 0;
    if (!mensor::SolveIntersection(std::span(points_.data(), rayCount_ + 1))) return 0;
    x = points_[0].x;
    y = points_[0].y;
    return 1;
}

std::int32_t CMensorCtrl::varnelAddObs(std::int32_t i, double x, double y, double Z, double Ha, double Va,
                                       double Sd, double Th) {
    if (i < 0 || i >= kMostObservations) return 0;
    mensor::PointRecord& p = points_[i + 1];
    p.x = x;
    p.y = y;
    p.Z = Z;
    p.Ha = Ha;
    p.Va = Va;
    p.Th = Th;
    // Splits the slope distance by the zenith angle: 100 at 60 degrees gives 86.6 across and 50
    // up. A second-face angle, beyond pi, makes HD negative, which the two-point solution relies
    // on.
    p.HD = Sd * std::sin(Va);
    p.VD = Sd * std::cos(Va);
    // Stored even when not finite, so that a resection over it fails rather than use
    // what the record held before.
    return AllFinite({x, y, Z, Ha, Va, Sd, Th}) ? 1 : 0;
}

std::int32_t CMensorCtrl::varnelResect(std::int32_t cnt, double& pX, double& pY, double& pZ, double& pHerr,
                                       double& pVerr) {
    if (cnt < 2 || cnt > kMostObservations) return 0;
    const std::span<mensor::PointRecord> table(points_.data(), cnt + 1);
    std::int32_t result = 1;
    // Two targets need their measured distances to fix the station. From three on, the directions
    // fix it and the solver replaces each HD with the computed distance.
    if (cnt == 2) {
        mensor::TwoPointErrors errors;
        if (!mensor::TwoPointResection(table, errors)) return 0;
        pHerr = errors.horizontal;
        // Here this is the difference between the two station heights, not a prediction: 100.02
        // and 100.00 give 0.02. The horizontal error is reported as 0.
        pVerr = errors.vertical;
    } else {
        mensor::PredictedErrors errors;
        const mensor::ResectionResult solved = mensor::SolveResection(table, precision_, errors);
        if (solved == mensor::ResectionResult::Refused) return 0;
        pHerr = errors.horizontal;
        pVerr = errors.vertical;
        // A weak solution still fills the outputs, so callers must tell 2 from 1.
        if (solved == mensor::ResectionResult::Weak) result = 2;
    }
    pX = points_[0].x;
    pY = points_[0].y;
    pZ = points_[0].Z;
    return result;
}

std::int32_t CMensorCtrl::varnelSetPrecision(double direction, double zenith, double weakError,
                                             double largestRelativeError) {
    return SetResectionPrecision({direction, zenith, weakError, largestRelativeError}) ? 1 : 0;
}

bool CMensorCtrl::SetResectionPrecision(const mensor::ResectionPrecision& p) {
    // Infinity would pass the positive test alone, hence the finite check. Both come before the
    // assignment, so refused values leave the old precision in force.
    if (!AllFinite({p.direction, p.zenith, p.weakError, p.largestRelativeError}) ||
        !(p.direction > 0 && p.zenith > 0 && p.weakError > 0 && p.largestRelativeError > 0)) {
        return false;
    }
    precision_ = p;
    return true;
}

extern "C" {
__attribute__((visibility("default"))) DMensor* MensorCreateControl() {
    return new CMensorCtrl;
}
__attribute__((visibility("default"))) void MensorDestroyControl(DMensor* control) {
    // Deleting here pairs with the new in the same library; the virtual destructor makes deletion
    // through the interface valid.
    delete control;
}
}
