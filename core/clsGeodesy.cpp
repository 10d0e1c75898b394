#include "clsGeodesy.h"

#include <cmath>
#include <string_view>
#include <unistd.h>

#include "CoreConstants.h"
#include "EllipsoidCoordinates.h"
#include "VbNumber.h"

namespace {

constexpr double kRadiansPerDegree = vn::kLegacyPi / 180;

// The component's transformation areas and grid codes the class asks for.
constexpr int kAreaBritain = 0;
constexpr int kAreaIreland = 2;
constexpr int kAreaNorthernIreland = 1;
constexpr int kRetryAreas[] = {0, 2, 1, -1};
constexpr int kBritishDatumCode = 1;
constexpr int kIrishGridCode = 13;
constexpr int kNorthernIrishGridCode = 14;
constexpr const char* kDataSetName = "GIQ.6.0";

constexpr int kMostFootPointCorrections = 51;
constexpr double kFootPointTolerance = 0.00001; // metres of meridian arc

// A calibration record: its type in the first two characters, numbers in
// 16-character fields and names in 32-character fields at 1-based positions.
class CalibrationRecord {
public:
    explicit CalibrationRecord(std::string_view line) : line_(line) {
        while (!line_.empty() && (line_.back() == '\r' || line_.back() == '\n')) line_.remove_suffix(1);
    }
    std::string_view Type() const { return line_.substr(0, 2); }
    double Number(size_t position) const { return vb::Val(Field(position, 16)); }
    std::string Name(size_t position) const { return vb::Trim(Field(position, 32)); }
    std::string Rest(size_t position) const { return vb::Trim(Field(position, std::string_view::npos)); }

private:
    std::string_view Field(size_t position, size_t width) const {
        if (position - 1 >= line_.size()) return {};
        return line_.substr(position - 1, width);
    }
    std::string_view line_;
};

bool IsGeoidModelName(const std::string& name) {
    for (const char* known : {"OSGM02 (United Kingdom)", "OSGM02 (Northern Ireland)", "NIOSGM02", "RIOSGM02",
                              "OSMG02 (Republic of Ireland)"})
        if (name == known) return true;
    return false;
}

std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

clsGeodesy::clsGeodesy(std::unique_ptr<vn::NationalGridTransformation> component)
    : component_(component ? std::move(component) : vn::MakeNationalGridTransformation()) {
    // A component that refuses its area or its data is not an error here: the
    // members that need its grids report the refusal when they are used.
    if (component_->SetArea(0) == 0 && component_->LoadDataFromFolder(ProgramFolder()) != 0)
        component_->LoadDataSet(kDataSetName);
    ResetUserDatum();
}

void clsGeodesy::ResetUserDatum() {
    T_.setZero();
    M_.setIdentity();
    O_.setZero();
    S_.setZero();
    R_.setIdentity();
    nationalGrid_ = false;
    geoid_ = false;
}

// The two position setters retry over the areas differently on purpose: the
// cartesian one restores the area it read before its last change, the geodetic one
// never reads the area, does not set the position again after its last change and
// always leaves area 0. Callers of each rely on the area it leaves, so the two are
// kept as they are rather than made alike.
int clsGeodesy::SetETRS89Cartesian(double dX, double dY, double dZ) {
    int status = component_->SetETRS89Cartesian(dX, dY, dZ);
    if (status == 0) return 0;
    int remembered = 0;
    for (int area : kRetryAreas) {
        if (status == 0) break;
        component_->GetArea(remembered);
        component_->SetArea(area);
        status = component_->SetETRS89Cartesian(dX, dY, dZ);
    }
    component_->SetArea(remembered);
    return status;
}

int clsGeodesy::SetETRS89Geodetic(double dLatDegs, double dLonDegs, double dEllipHt) {
    int status = component_->SetETRS89Geodetic(dLatDegs, dLonDegs, dEllipHt);
    if (status == 0) return 0;
    for (int area : kRetryAreas) {
        if (status == 0) break;
        component_->SetArea(area);
        if (area != -1) status = component_->SetETRS89Geodetic(dLatDegs, dLonDegs, dEllipHt);
    }
    component_->SetArea(0);
    return status;
}

int clsGeodesy::GetGPSXYZ(double& dX, double& dY, double& dZ) {
    return component_->GetETRS89Cartesian(dX, dY, dZ);
}

int clsGeodesy::GetETRS89Geodetic(double& dLatDegs, double& dLonDegs, double& dEllipHt) {
    return component_->GetETRS89Geodetic(dLatDegs, dLonDegs, dEllipHt);
}

int clsGeodesy::GetOSGB36(double& dE, double& dN, double& dH, int& iCode) {
    return component_->GetBritishGrid(dE, dN, dH, iCode);
}

// The code argument is accepted for the callers' sake and not used: the component
// is always asked for the Irish grid with code 13 (the Irish grid itself, as
// GetGrid's first Irish request), whatever the caller passes.
int clsGeodesy::GetIrish(double& dE, double& dN, double& dH, int) {
    return component_->GetIrishGrid(dE, dN, dH, kIrishGridCode);
}

int clsGeodesy::GetGrid(double& dE, double& dN, double& dHt) {
    GridPosition national;
    if (geoid_ || nationalGrid_) {
        if (int status = AskNationalGrid(national)) return status;
    }
    GridPosition grid = national;
    if (!nationalGrid_) {
        if (int status = ProjectUserDatum(grid)) return status;
        if (geoid_) grid.H = national.H;
    }
    Adjust(grid);
    dE = grid.E;
    dN = grid.N;
    dHt = grid.H;
    return 0;
}

// Asks the component for Great Britain's grid, then the two Irish grids, and
// leaves its area as it was.
int clsGeodesy::AskNationalGrid(GridPosition& grid) {
    int area = 0;
    component_->GetArea(area);
    component_->SetArea(kAreaBritain);
    int code = kBritishDatumCode;
    int status = component_->GetBritishGrid(grid.E, grid.N, grid.H, code);
    if (status != 0) {
        component_->SetArea(kAreaIreland);
        status = component_->GetIrishGrid(grid.E, grid.N, grid.H, kIrishGridCode);
    }
    if (status != 0) {
        component_->SetArea(kAreaNorthernIreland);
        status = component_->GetIrishGrid(grid.E, grid.N, grid.H, kNorthernIrishGridCode);
    }
    component_->SetArea(area);
    return status;
}

int clsGeodesy::ReadUserDatumCartesian(Eigen::Vector3d& xyz) {
    Eigen::Vector3d etrs;
    if (int status = component_->GetETRS89Cartesian(etrs.x(), etrs.y(), etrs.z())) return status;
    xyz = M_ * etrs + T_;
    return 0;
}

int clsGeodesy::GetUserDatumCartesian(double& dX, double& dY, double& dZ) {
    Eigen::Vector3d xyz;
    if (int status = ReadUserDatumCartesian(xyz)) return status;
    dX = xyz.x();
    dY = xyz.y();
    dZ = xyz.z();
    return 0;
}

int clsGeodesy::ReadUserDatumGeodetic(double& lat, double& lon, double& h) {
    if (ellipsoid_.a == 0) return kNoEllipsoid;
    Eigen::Vector3d xyz;
    if (int status = ReadUserDatumCartesian(xyz)) return status;
    const auto g = vn::geodesy::CartesianToGeodetic(ellipsoid_.a, ellipsoid_.e2, {xyz.x(), xyz.y(), xyz.z()});
    if (!g) return kOnPolarAxis;
    lat = g->latitude;
    lon = g->longitude;
    h = g->height;
    return 0;
}

int clsGeodesy::GetUserDatumGeodetic(double& dLatDegs, double& dLonDegs, double& dHt) {
    double lat = 0, lon = 0, h = 0;
    if (int status = ReadUserDatumGeodetic(lat, lon, h)) return status;
    dLatDegs = lat / kRadiansPerDegree;
    dLonDegs = lon / kRadiansPerDegree;
    dHt = h;
    return 0;
}

// Transverse Mercator of the user-datum position by the series of the national
// grid's guide (accuracy: see the class header).
int clsGeodesy::ProjectUserDatum(GridPosition& grid) {
    double phi = 0, lambda = 0, h = 0;
    if (int status = ReadUserDatumGeodetic(phi, lambda, h)) return status;
    if (!ProjectionSet()) return kNoProjection;

    const Radii r = RadiiAt(phi);
    const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    const double t2 = t * t, t4 = t2 * t2, c3 = c * c * c, c5 = c3 * c * c;
    const double L = std::remainder(lambda - projection_.lambda0, 2 * vn::kLegacyPi);
    const double L2 = L * L, L3 = L2 * L, L4 = L2 * L2, L5 = L4 * L, L6 = L4 * L2;

    grid.N = MeridianArc(phi) + projection_.N0 + r.nu * s * c / 2 * L2 +
             r.nu * s * c3 * (5 - t2 + 9 * r.eta2) / 24 * L4 + r.nu * s * c5 * (61 - 58 * t2 + t4) / 720 * L6;
    grid.E = projection_.E0 + r.nu * c * L + r.nu * c3 * (r.nu / r.rho - t2) / 6 * L3 +
             r.nu * c5 * (5 - 18 * t2 + t4 + 14 * r.eta2 - 58 * t2 * r.eta2) / 120 * L5;
    grid.H = h;
    return 0;
}

void clsGeodesy::Adjust(GridPosition& grid) const {
    const Eigen::Vector2d en = R_ * (Eigen::Vector2d(grid.E, grid.N) - O_) + S_ + O_;
    grid.E = en.x();
    grid.N = en.y();
    grid.H += vertical_.c + (grid.E - vertical_.Ev) * vertical_.sE + (grid.N - vertical_.Nv) * vertical_.sN;
}

double clsGeodesy::MeridianArc(double phi) const {
    const Ellipsoid& e = ellipsoid_;
    const double d = phi - projection_.phi0, sum = phi + projection_.phi0;
    return e.b * projection_.F0 *
           ((1 + e.n + 1.25 * e.n2 + 1.25 * e.n3) * d -
            (3 * e.n + 3 * e.n2 + 21.0 / 8 * e.n3) * std::sin(d) * std::cos(sum) +
            (15.0 / 8 * e.n2 + 15.0 / 8 * e.n3) * std::sin(2 * d) * std::cos(2 * sum) -
            35.0 / 24 * e.n3 * std::sin(3 * d) * std::cos(3 * sum));
}

clsGeodesy::Radii clsGeodesy::RadiiAt(double phi) const {
    const double aF0 = ellipsoid_.a * projection_.F0;
    const double s = std::sin(phi);
    const double w = 1 - ellipsoid_.e2 * s * s;
    Radii r;
    r.nu = aF0 / std::sqrt(w);
    r.rho = aF0 * (1 - ellipsoid_.e2) / std::pow(w, 1.5);
    r.eta2 = r.nu / r.rho - 1;
    return r;
}

double clsGeodesy::FootPointLatitude(double N) const {
    const double aF0 = ellipsoid_.a * projection_.F0;
    const double dN = N - projection_.N0;
    double phi = projection_.phi0 + dN / aF0;
    for (int i = 0; i < kMostFootPointCorrections; ++i) {
        const double misclosure = dN - MeridianArc(phi);
        if (std::abs(misclosure) <= kFootPointTolerance) break;
        phi += misclosure / aF0;
    }
    return phi;
}

double clsGeodesy::GetScale(double& dE, double& dN) {
    if (!ProjectionSet()) return projection_.F0;
    const Eigen::Vector2d en = R_.inverse() * (Eigen::Vector2d(dE, dN) - O_ - S_) + O_;
    dE = en.x();
    dN = en.y();
    const Radii r = RadiiAt(FootPointLatitude(dN));
    const double D = dE - projection_.E0, D2 = D * D;
    const double rn = r.rho * r.nu;
    return projection_.F0 * (1 + D2 / (2 * rn) + (1 + 4 * r.eta2) * D2 * D2 / (24 * rn * rn));
}

void clsGeodesy::SetUserDatumGridTrans(double dOriginN, double dOriginE, double dShiftN, double dShiftE,
                                       double dRotationDegs, double dScale) {
    const double a = -dRotationDegs * kRadiansPerDegree;
    const double k = dScale == 0 ? 1 : dScale;
    O_ = {dOriginE, dOriginN};
    S_ = {dShiftE, dShiftN};
    R_ << k * std::cos(a), -k * std::sin(a), k * std::sin(a), k * std::cos(a);
}

void clsGeodesy::SetUserDatumZAdjust(double dOriginN, double dOriginE, double dConstant, double dSlopeN,
                                     double dSlopeE) {
    vertical_ = {dOriginE, dOriginN, dConstant, dSlopeE, dSlopeN};
}

void clsGeodesy::SetUserDatumEllipsoid(double dSemiMajor, double dInverseFlattening) {
    if (dSemiMajor == 0) return;
    Ellipsoid& e = ellipsoid_;
    e.a = dSemiMajor;
    e.b = dInverseFlattening == 0 ? dSemiMajor : dSemiMajor * (1 - 1 / dInverseFlattening);
    e.e2 = (e.a * e.a - e.b * e.b) / (e.a * e.a);
    e.n = (e.a - e.b) / (e.a + e.b);
    e.n2 = e.n * e.n;
    e.n3 = e.n2 * e.n;
}

void clsGeodesy::SetUserDatum(double dRotXDegs, double dRotYDegs, double dRotZDegs, double dX, double dY,
                              double dZ, double dScalePpm) {
    const double s = 1 + dScalePpm / 1000000;
    const double rx = dRotXDegs * kRadiansPerDegree, ry = dRotYDegs * kRadiansPerDegree,
                 rz = dRotZDegs * kRadiansPerDegree;
    T_ = {dX, dY, dZ};
    M_ << s, rz, -ry, -rz, s, rx, ry, -rx, s;
}

// The third and sixth values of a projection record have no effect and are not kept.
void clsGeodesy::SetUserDatumProj(double dOriginLatDegs, double dCentralMeridianDegs, double /*dThird*/,
                                  double dFalseNorthing, double dFalseEasting, double /*dSixth*/,
                                  double dScaleFactor) {
    projection_ = {dOriginLatDegs * kRadiansPerDegree, dCentralMeridianDegs * kRadiansPerDegree,
                   dFalseEasting, dFalseNorthing, dScaleFactor};
}

void clsGeodesy::ApplyProjectionRecord(const std::string& line, bool positionsOfD5) {
    const CalibrationRecord r(line);
    if (positionsOfD5)
        SetUserDatumProj(r.Number(5), r.Number(21), r.Number(37), r.Number(69), r.Number(85), 0,
                         r.Number(53));
    else
        SetUserDatumProj(r.Number(6), r.Number(22), r.Number(38), r.Number(54), r.Number(70), r.Number(86),
                         r.Number(102));
}

void clsGeodesy::SetuserDatumFromDCFile(const std::string& strLine) {
    const CalibrationRecord r(strLine);
    const std::string_view type = r.Type();
    if (type == "49") {
        SetUserDatum(r.Number(38), r.Number(54), r.Number(70), r.Number(86), r.Number(102), r.Number(118),
                     r.Number(134));
    } else if (type == "50") {
        SetUserDatumGridTrans(r.Number(5), r.Number(21), r.Number(37), r.Number(53), r.Number(69),
                              r.Number(85));
    } else if (type == "64") {
        ApplyProjectionRecord(strLine, false);
    } else if (type == "D0") {
        ApplyProjectionRecord(strLine, false);
        if (r.Name(154) == "OSTN02 Northing Shifts" && r.Name(186) == "OSTN02 Easting Shifts")
            nationalGrid_ = true;
    } else if (type == "D5") {
        ApplyProjectionRecord(strLine, true);
    } else if (type == "65") {
        ResetUserDatum();
        SetUserDatumEllipsoid(r.Number(5), r.Number(21));
    } else if (type == "74") {
        if (r.Rest(5) == "OSi-OSNI (Ireland)") nationalGrid_ = true;
    } else if (type == "81") {
        SetUserDatumZAdjust(r.Number(6), r.Number(22), r.Number(38), r.Number(54), r.Number(70));
        const std::string geoidName = r.Name(86);
        if (geoidName.empty())
            geoid_ = false;
        else if (IsGeoidModelName(geoidName))
            geoid_ = true;
    } else if (type == "C8") {
        if (r.Rest(5) == "4United Kingdom                  OS National Grid (OSTN02)       Ordnance Survey")
            nationalGrid_ = true;
    }
}
