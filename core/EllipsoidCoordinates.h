#pragma once
// Conversions between earth-centred cartesian and geodetic coordinates on an
// ellipsoid given by its semi-major axis a and squared eccentricity e^2.
#include <optional>

namespace vn::geodesy {

struct Geodetic {
    double latitude = 0;  // radians
    double longitude = 0; // radians, in (-pi, pi]
    double height = 0;    // metres above the ellipsoid
};

struct Cartesian {
    double x = 0, y = 0, z = 0;
};

// A point closer than this (metres) to the polar axis has no longitude.
inline constexpr double kPolarAxisTolerance = 1e-6;

// Geodetic position of a cartesian one; empty when the ellipsoid is not set
// (a <= 0) or the point lies on the polar axis (the poles, the earth's centre).
std::optional<Geodetic> CartesianToGeodetic(double a, double e2, const Cartesian& p);

Cartesian GeodeticToCartesian(double a, double e2, const Geodetic& g);

} // namespace vn::geodesy
