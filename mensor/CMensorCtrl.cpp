#include "CMensorCtrl.h"

#include <cmath>
#include <span>

#include "MensorConstants.h"

void CMensorCtrl::resectReset() {
    rayCount_ = 0;
}

std::int32_t CMensorCtrl::resectAddObs(double x, double y, double a, double b) {
    if (rayCount_ >= kMostRays) return 0;
    rays_[rayCount_++] = {x, y, a, b};
    return 1;
}

std::int32_t CMensorCtrl::resectCalcIntersectionPt(double& x, double& y, double a) {
    if (rayCount_ < 2) return 0;
    for (std::int32_t i = 0; i < rayCount_; ++i) {
        const Ray& ray = rays_[i];
        points_[i + 1] = {};
        points_[i + 1].x = ray.x;
        points_[i + 1].y = ray.y;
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
    p.HD = Sd * std::sin(Va);
    p.VD = Sd * std::cos(Va);
    return 1;
}

std::int32_t CMensorCtrl::varnelResect(std::int32_t cnt, double& pX, double& pY, double& pZ, double& pHerr,
                                       double& pVerr) {
    if (cnt < 2 || cnt > kMostObservations) return 0;
    const std::span<mensor::PointRecord> table(points_.data(), cnt + 1);
    if (cnt == 2) {
        mensor::TwoPointErrors errors;
        if (!mensor::TwoPointResection(table, errors)) return 0;
        pHerr = errors.horizontal;
        pVerr = errors.vertical;
    } else if (!mensor::SolveResection(table)) {
        return 0;
    }
    pX = points_[0].x;
    pY = points_[0].y;
    pZ = points_[0].Z;
    return 1;
}

extern "C" {
__attribute__((visibility("default"))) DMensor* MensorCreateControl() {
    return new CMensorCtrl;
}
__attribute__((visibility("default"))) void MensorDestroyControl(DMensor* control) {
    delete control;
}
}
