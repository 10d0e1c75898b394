#include "EllipsoidCoordinates.h"

#include <cmath>

namespace vn::geodesy {

namespace {
constexpr int kMostLatitudeIterations = 30;
constexpr double kLatitudeConverged = 1e-14; // radians
} // namespace

std::optional<Geodetic> CartesianToGeodetic(double a, double e2, const Cartesian& c) {
    if (!(a > 0)) return std::nullopt;
    const double p = std::hypot(c.x, c.y);
    if (!(p >= kPolarAxisTolerance)) return std::nullopt;

    Geodetic g;
    g.longitude = std::atan2(c.y, c.x); // the four-quadrant arc tangent: right west of 90 degrees too
    double lat = std::atan2(c.z, p * (1 - e2));
    double nu = a;
    for (int i = 0; i < kMostLatitudeIterations; ++i) {
        const double s = std::sin(lat);
        nu = a / std::sqrt(1 - e2 * s * s);
        const double next = std::atan2(c.z + e2 * nu * s, p);
        const bool converged = std::abs(next - lat) < kLatitudeConverged;
        lat = next;
        if (converged) break;
    }
    const double s = std::sin(lat);
    nu = a / std::sqrt(1 - e2 * s * s);
    g.latitude = lat;
    // p cos(lat) + z sin(lat) - a^2/nu equals p / cos(lat) - nu and stays exact at high latitudes.
    g.height = p * std::cos(lat) + c.z * s - nu * (1 - e2 * s * s);
    return g;
}

Cartesian GeodeticToCartesian(double a, double e2, const Geodetic& g) {
    const double s = std::sin(g.latitude);
    const double nu = a / std::sqrt(1 - e2 * s * s);
    const double r = (nu + g.height) * std::cos(g.latitude);
    return {r * std::cos(g.longitude), r * std::sin(g.longitude), ((1 - e2) * nu + g.height) * s};
}

} // namespace vn::geodesy
