#include "NationalGridUnavailable.h"

#include "CoreConstants.h"
#include "EllipsoidCoordinates.h"
#include "VnError.h"

namespace vn {

namespace {
// The GRS80 ellipsoid of ETRS89.
constexpr double kGrs80A = 6378137.0;
constexpr double kGrs80InverseFlattening = 298.257222101;
constexpr double kGrs80F = 1 / kGrs80InverseFlattening;
constexpr double kGrs80E2 = kGrs80F * (2 - kGrs80F);
constexpr double kRadiansPerDegree = vn::kLegacyPi / 180;
} // namespace

std::string NationalGridRefusal(const std::string& grid) {
    return "National grid transformation is not available: no " + grid +
           " or geoid model on this platform; use a site calibration";
}

std::unique_ptr<NationalGridTransformation> MakeNationalGridTransformation() {
    return std::make_unique<NationalGridUnavailable>();
}

int NationalGridUnavailable::SetArea(int area) {
    area_ = area;
    return 0;
}

int NationalGridUnavailable::GetArea(int& area) {
    area = area_;
    return 0;
}

int NationalGridUnavailable::LoadDataFromFolder(const std::string&) {
    return kNationalGridNotAvailable;
}

int NationalGridUnavailable::LoadDataSet(const std::string&) {
    return kNationalGridNotAvailable;
}

int NationalGridUnavailable::SetETRS89Cartesian(double x, double y, double z) {
    x_ = x;
    y_ = y;
    z_ = z;
    return 0;
}

int NationalGridUnavailable::GetETRS89Cartesian(double& x, double& y, double& z) {
    x = x_;
    y = y_;
    z = z_;
    return 0;
}

int NationalGridUnavailable::SetETRS89Geodetic(double latDegs, double lonDegs, double ellipHt) {
    const auto c = geodesy::GeodeticToCartesian(
        kGrs80A, kGrs80E2, {latDegs * kRadiansPerDegree, lonDegs * kRadiansPerDegree, ellipHt});
    return SetETRS89Cartesian(c.x, c.y, c.z);
}

int NationalGridUnavailable::GetETRS89Geodetic(double& latDegs, double& lonDegs, double& ellipHt) {
    const auto g = geodesy::CartesianToGeodetic(kGrs80A, kGrs80E2, {x_, y_, z_});
    if (!g) return kPositionOnPolarAxis;
    latDegs = g->latitude / kRadiansPerDegree;
    lonDegs = g->longitude / kRadiansPerDegree;
    ellipHt = g->height;
    return 0;
}

int NationalGridUnavailable::GetBritishGrid(double&, double&, double&, int&) {
    return RefuseGrid("national grid of Great Britain");
}

int NationalGridUnavailable::GetIrishGrid(double&, double&, double&, int) {
    return RefuseGrid("Irish grid");
}

int NationalGridUnavailable::RefuseGrid(const char* grid) {
    if (!logged_) {
        logged_ = true;
        std::string line = NationalGridRefusal(grid);
        GetProgramLog().WriteLog(line);
    }
    return kNationalGridNotAvailable;
}

} // namespace vn
