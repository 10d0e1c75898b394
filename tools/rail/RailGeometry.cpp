#include "RailGeometry.h"

#include "RailConstants.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"

#include <cmath>
#include <numbers>

namespace vn::rail {

CrossSection TrolleyCrossSection(double gauge, double cant, double paddle) {
    const double r = std::hypot(kRailCentres, cant);
    const double sinA = cant / r, cosA = kRailCentres / r;
    const double a = kPrismOffset - paddle, h = kPrismHeight;
    CrossSection s;
    s.offsetFirst = cosA * a - sinA * h;
    s.offsetSecond = s.offsetFirst + gauge * cosA;
    s.depthFirst = sinA * a + cosA * h;
    s.depthSecond = s.depthFirst + gauge * sinA;
    return s;
}

namespace {

// Mean of the bearings between the point and its neighbours walking one way
// (step -1 behind, +1 ahead) up to and including the first one beyond reach;
// false when no neighbour that way is beyond reach.
bool MeanBearingOneWay(const std::vector<Qivutils::pt3d>& points, std::size_t index, int step, double& mean) {
    const Qivutils::pt3d& here = points[index];
    // Summed as turns from the first bearing, so that bearings either side of
    // north average to north, not to south.
    double first = 0, sum = 0;
    int count = 0;
    for (long k = static_cast<long>(index) + step; k >= 0 && k < static_cast<long>(points.size());
         k += step) {
        const Qivutils::pt3d& other = points[static_cast<std::size_t>(k)];
        const double bearing = step < 0 ? Qivutils::GetBearing(other.x, other.y, here.x, here.y)
                                        : Qivutils::GetBearing(here.x, here.y, other.x, other.y);
        if (count == 0) first = bearing;
        sum += Qivutils::AngleDifference(first, bearing);
        ++count;
        if (Qivutils::Dist2D(other.x, other.y, here.x, here.y) > kBearingReach) {
            mean = Qivutils::NormaliseAngle(first + sum / count);
            return true;
        }
    }
    return false;
}

} // namespace

double TrackBearingAt(const std::vector<Qivutils::pt3d>& points, std::size_t index) {
    double behind = 0, ahead = 0;
    if (index >= points.size() || !MeanBearingOneWay(points, index, -1, behind) ||
        !MeanBearingOneWay(points, index, +1, ahead))
        return kNoBearing;
    if (std::fabs(behind - ahead) >= kBearingAgreement) return kNoBearing;
    double bearing = std::fmod((behind + ahead) / 2, 2 * std::numbers::pi);
    if (bearing < 0) bearing += 2 * std::numbers::pi;
    return bearing;
}

} // namespace vn::rail
