#pragma once
// Exact observations from a known station, for feeding the resection control.
#include <cmath>
#include <vector>

namespace mensor::test {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kCurvatureRefraction = 6.748606441044741e-8;

struct Target {
    double x, y, Z;
};

struct Observation {
    double x, y, Z, Ha, Va, Sd, Th;
};

struct KnownStation {
    double x, y, H;   // H: height of the instrument's axis
    double theta = 0; // bearing of the circle's zero direction

    double BearingTo(const Target& t) const {
        const double b = std::atan2(t.x - x, t.y - y);
        return b < 0 ? b + 2 * kPi : b;
    }

    // The reading, zenith angle and slope distance this station would measure to
    // a target (the zenith angle plus the curvature and refraction the control takes off).
    Observation Observe(const Target& t, double targetHeight = 1.5) const {
        const double hd = std::hypot(t.x - x, t.y - y);
        const double dz = t.Z + targetHeight - H;
        double ha = BearingTo(t) - theta;
        if (ha < 0) ha += 2 * kPi;
        const double va = std::atan2(hd, dz) + kCurvatureRefraction * hd;
        return {t.x, t.y, t.Z, ha, va, hd / std::sin(va), targetHeight};
    }
};

} // namespace mensor::test
