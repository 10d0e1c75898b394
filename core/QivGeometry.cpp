#include "QivGeometry.h"

#include <algorithm>
#include <cmath>

#include "Messages.h"
#include "QivAngles.h"
#include "VbNumber.h"
#include "VnError.h"

namespace Qivutils {

double GetBearing(double e1, double n1, double e2, double n2, bool warn) {
    const double dE = vb::RoundSignificant(e2) - vb::RoundSignificant(e1);
    const double dN = vb::RoundSignificant(n2) - vb::RoundSignificant(n1);
    if (dE == 0) {
        if (dN == 0 && warn)
            VN5::ShowMessage("RO sameas Occupied - assuming 0", vb::OKOnly, vn::kProgramTitle);
        return dN >= 0 ? 0.0 : kPi;
    }
    if (dN == 0) return dE > 0 ? kHalfPi : vn::kLegacyThreeHalfPi;
    const double r = std::fabs(std::atan(dE / dN));
    if (dE > 0) return dN > 0 ? r : kPi - r;
    return dN < 0 ? kPi + r : kTwoPi - r;
}

double PtBearing(const pt3d& a, const pt3d& b) {
    return GetBearing(a.x, a.y, b.x, b.y, false);
}

double Dist2D(double e1, double n1, double e2, double n2) {
    return std::hypot(e2 - e1, n2 - n1);
}
double PtDist2D(const pt3d& a, const pt3d& b) {
    return Dist2D(a.x, a.y, b.x, b.y);
}

double Dist3D(double e1, double n1, double z1, double e2, double n2, double z2) {
    return std::sqrt((e2 - e1) * (e2 - e1) + (n2 - n1) * (n2 - n1) + (z2 - z1) * (z2 - z1));
}

double SquaredDistance2D(const pt2d& a, const pt2d& b) {
    return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
}

double SlopeToHoriz(double distance, double zenith) {
    return distance * std::sin(zenith);
}
double SlopeToVert(double distance, double zenith) {
    return distance * std::cos(zenith);
}

void Polar2D(double e, double n, double bearing, double distance, double& eOut, double& nOut) {
    eOut = e + std::sin(bearing) * distance;
    nOut = n + std::cos(bearing) * distance;
}

void Polar3D(double e, double n, double z, double bearing, double zenith, double slope, double& eOut,
             double& nOut, double& zOut, double scale) {
    const double plan = slope * std::sin(zenith) * scale;
    Polar2D(e, n, bearing, plan, eOut, nOut);
    zOut = z + slope * std::cos(zenith);
}

pt3d PolarPt3D(const pt3d& p, double bearing, double zenith, double slope, double scale) {
    pt3d result;
    Polar3D(p.x, p.y, p.z, bearing, zenith, slope, result.x, result.y, result.z, scale);
    return result;
}

pt2d PolarOffsetPt(const pt3d& p, double bearing, double distance, double offset) {
    pt2d along;
    Polar2D(p.x, p.y, bearing, distance, along.x, along.y);
    pt2d result;
    Polar2D(along.x, along.y, bearing + kHalfPi, offset, result.x, result.y);
    return result;
}

double PtLineOffset(const pt3d& p, const pt3d& a, const pt3d& b, double& offset) {
    const double bearing = PtBearing(a, b);
    const double s = std::sin(bearing), c = std::cos(bearing);
    const double dx = p.x - a.x, dy = p.y - a.y;
    offset = dx * c - dy * s;
    return dx * s + dy * c;
}

pt3d SegmentPoint(const pt3d& a, const pt3d& b, double along, double offset) {
    const double bearing = PtBearing(a, b);
    const double s = std::sin(bearing), c = std::cos(bearing);
    const double length = PtDist2D(a, b);
    return {a.x + along * s + offset * c, a.y + along * c - offset * s,
            length == 0 ? 0.0 : a.z + (b.z - a.z) * along / length};
}

} // namespace Qivutils

namespace VN5 {

using namespace Qivutils;

pt3d ScaleBetween2Points(const pt3d& a, const pt3d& b, double& distance, double& bearing) {
    return vn::Guarded("ScaleBetween2Points", 1441, [&] {
        distance = PtDist2D(a, b);
        bearing = PtBearing(a, b);
        return MidPt3D(a, b);
    });
}

pt3d ScaleBetween3Points(const pt3d& a, const pt3d& b, const pt3d& c, double& distance, double& offset,
                         double& bearing) {
    return vn::Guarded("ScaleBetween3Points", 1442, [&] {
        distance = PtDist2D(a, b);
        bearing = PtBearing(a, b);
        PtLineOffset(c, a, b, offset);
        pt3d mid = MidPt3D(a, b);
        return pt3d{mid.x + offset / 2 * std::cos(bearing), mid.y - offset / 2 * std::sin(bearing), mid.z};
    });
}

double circus(const pt3d& p1, const pt3d& p2, const pt3d& p3, pt2d& centre) {
    return vn::Guarded("circus", 1445, [&] {
        // Worked relative to P1: the same circle, without losing the digits of
        // survey-size coordinates in products of whole coordinates.
        const double x2 = p2.x - p1.x, y2 = p2.y - p1.y, x3 = p3.x - p1.x, y3 = p3.y - p1.y;
        const double c = y2 / 2, d = -x2 / 2;
        const double e = c * x3 + d * y3;
        if (e > -1e-7 && e < 1e-7) return 0.0;
        const double k = ((-x3) * (x2 - x3) + (-y3) * (y2 - y3)) / (2 * e);
        centre = {p1.x + x2 / 2 + c * k, p1.y + y2 / 2 + d * k};
        return std::sqrt((c * c + d * d) * (1 + k * k));
    });
}

void Simpleosculate(const pt3d& p1, const pt3d& p2, const pt3d& p3, pt3d& centre, double& radius) {
    vn::Guarded("Simpleosculate", 1446, [&] {
        centre.x = p2.x;
        centre.y = p2.y;
        const double f = p2.x - p1.x, g = p2.y - p1.y, u = p3.x - p2.x, v = p3.y - p2.y;
        const double L1 = f * f + g * g, L2 = u * u + v * v;
        const double l = L2 * g + L1 * v, m = L2 * f + L1 * u;
        const double s = std::sqrt(l * l + m * m);
        if (s < 1e-5) return;
        const double k = 2 * (f * v - u * g);
        if (std::fabs(k) < 1e-5) return;
        radius = -s / k;
        centre.x = p2.x - l / k;
        centre.y = p2.y + m / k;
    });
}

bool Calc2DistInter(double e1, double n1, double z1, double e2, double n2, double z2, double r1, double r2,
                    double& eOut, double& nOut, double& zOut) {
    return vn::Guarded("Calc2DistInter", 1791, [&] {
        if (r1 < 0) {
            std::swap(e1, e2);
            std::swap(n1, n2);
            std::swap(z1, z2);
        }
        const double f = Dist2D(e1, n1, e2, n2), h = std::fabs(r1), g = std::fabs(r2);
        if (f > h + g || h > f + g || g > h + f) {
            VN5::ShowMessage("No Solution", vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
            return false;
        }
        if (f == 0 || g == 0) vn::Raise(11); // no base or no second distance: no angle to turn
        const double s = (h + f + g) / 2;
        const double angle = 2 * arccos(std::sqrt(s * (s - h) / (f * g)));
        Polar2D(e2, n2, GetBearing(e2, n2, e1, n1) - angle, g, eOut, nOut);
        zOut = z1 + (z2 - z1) * h / f;
        return true;
    });
}

} // namespace VN5

namespace CurveFitting {

using namespace Qivutils;

bool int2l(const pt3d& a, const pt3d& b, const pt3d& c, const pt3d& d, pt3d& result) {
    return vn::Guarded("int2l", 1098, [&] {
        const double bearingAB = PtBearing(a, b), bearingCD = PtBearing(c, d);
        const double ux = std::sin(bearingAB), uy = std::cos(bearingAB);
        const double wx = std::sin(bearingCD), wy = std::cos(bearingCD);
        const double e = ux * wx + uy * wy;
        const double denominator = 1 - e * e;
        if (denominator < 1e-9) return false;
        const double l = ux * (c.x - a.x) + uy * (c.y - a.y);
        const double m = wx * (a.x - c.x) + wy * (a.y - c.y);
        const double s = (e * m + l) / denominator, t = (e * l + m) / denominator;
        result.x = ((a.x + s * ux) + (c.x + t * wx)) / 2;
        result.y = ((a.y + s * uy) + (c.y + t * wy)) / 2;
        return true;
    });
}

bool is_between(const pt3d& p, const pt3d& a, const pt3d& b) {
    return vn::Guarded("is_between", 1099, [&] {
        constexpr double kMargin = 0.001;
        return p.x >= std::min(a.x, b.x) - kMargin && p.x <= std::max(a.x, b.x) + kMargin &&
               p.y >= std::min(a.y, b.y) - kMargin && p.y <= std::max(a.y, b.y) + kMargin;
    });
}

bool real_intersect(const pt3d& a, const pt3d& b, const pt3d& c, const pt3d& d, pt3d& result) {
    return vn::Guarded("real_intersect", 1100, [&] {
        return int2l(a, b, c, d, result) && is_between(result, c, d) && is_between(result, a, b);
    });
}

} // namespace CurveFitting
