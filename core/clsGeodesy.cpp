#include "clsGeodesy.h"

#include <cmath>
#include <initializer_list>
#include <string_view>
#include <unistd.h>

#include "CoreConstants.h"
#include "EllipsoidCoordinates.h"
#include "ProgramLog.h"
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
// The series' error that still counts as good: a millimetre.
constexpr double kSeriesTolerance = 0.001; // m

bool AllFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}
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
    if (!AllFinite({dX, dY, dZ})) return kNotFinite;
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
    if (!AllFinite({dLatDegs, dLonDegs, dEllipHt})) return kNotFinite;
    if (std::abs(dLatDegs) > 90) return kOutOfRange;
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
    int status = 0;
    if (!nationalGrid_) {
        status = ProjectUserDatum(grid);
        if (status != 0 && status != kBeyondSeriesRange) return status;
        if (geoid_) grid.H = national.H;
    }
    Adjust(grid);
    dE = grid.E;
    dN = grid.N;
    dHt = grid.H;
    return status;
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
    if (!xyz.allFinite()) return kNotFinite;
    const auto g = vn::geodesy::CartesianToGeodetic(ellipsoid_.a, ellipsoid_.e2, {xyz.x(), xyz.y(), xyz.z()});
    if (g) {
        lat = g->latitude;
        lon = g->longitude;
        h = g->height;
        return 0;
    }
    // On the polar axis: a pole has a latitude, a height and any longitude; the
    // central meridian's is taken, so the pole projects onto it. The earth's centre
    // has none of them.
    if (std::abs(xyz.z()) < vn::geodesy::kPolarAxisTolerance) return kOnPolarAxis;
    lat = std::copysign(vn::kLegacyPi / 2, xyz.z());
    lon = projection_.lambda0;
    h = std::abs(xyz.z()) - ellipsoid_.b;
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

    grid.H = h;
    if (std::abs(phi) >= vn::kLegacyPi / 2) {
        // A pole lies on the central meridian: the longitude terms vanish (the series'
        // tangent does not exist there).
        grid.N = MeridianArc(phi) + projection_.N0;
        grid.E = projection_.E0;
        return 0;
    }
    const double L = std::remainder(lambda - projection_.lambda0, 2 * vn::kLegacyPi);
    // The series runs in the longitude from the central meridian. Beyond a pole the
    // meridian goes on at the opposite longitude: a position there is as near the
    // meridian as its distance says, so it is taken over the pole (a latitude past
    // 90 degrees, the longitude turned half round), where the series holds again.
    const bool overThePole = std::abs(L) > vn::kLegacyPi / 2;
    const double phiS = overThePole ? std::copysign(vn::kLegacyPi, phi) - phi : phi;
    const double LS = overThePole ? std::remainder(L - vn::kLegacyPi, 2 * vn::kLegacyPi) : L;
    SeriesPosition(phiS, LS, grid);

    if (SeriesError(phi, L, grid) <= kSeriesTolerance) return 0;
    if (!beyondSeriesLogged_) {
        beyondSeriesLogged_ = true;
        std::string line = "Grid coordinates beyond the projection's range: " +
                           vb::FormatFixed(std::abs(L) / kRadiansPerDegree, 2) +
                           " degrees from the central meridian, where its series is not good to 1 mm";
        vn::GetProgramLog().WriteLog(line);
    }
    return kBeyondSeriesRange;
}

// The national grid guide's series at latitude phi, longitude L from the central meridian.
void clsGeodesy::SeriesPosition(double phi, double L, GridPosition& grid) const {
    const Radii r = RadiiAt(phi);
    const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    const double t2 = t * t, t4 = t2 * t2, c3 = c * c * c, c5 = c3 * c * c;
    const double L2 = L * L, L3 = L2 * L, L4 = L2 * L2, L5 = L4 * L, L6 = L4 * L2;
    grid.N = MeridianArc(phi) + projection_.N0 + r.nu * s * c / 2 * L2 +
             r.nu * s * c3 * (5 - t2 + 9 * r.eta2) / 24 * L4 + r.nu * s * c5 * (61 - 58 * t2 + t4) / 720 * L6;
    grid.E = projection_.E0 + r.nu * c * L + r.nu * c3 * (r.nu / r.rho - t2) / 6 * L3 +
             r.nu * c5 * (5 - 18 * t2 + t4 + 14 * r.eta2 - 58 * t2 * r.eta2) / 120 * L5;
}

// The series' error at a position: its distance from Krueger's series for the
// Transverse Mercator to the fourth power of n (as PROJ's tmerc computes it,
// exact to a few nanometres within 4000 km of the central meridian).
double clsGeodesy::SeriesError(double phi, double L, const GridPosition& series) const {
    const Ellipsoid& el = ellipsoid_;
    const double n = el.n, n2 = el.n2, n3 = el.n3, n4 = n2 * n2;
    const double A = el.a / (1 + n) * (1 + n2 / 4 + n4 / 64);
    const double alpha[4] = {n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180,
                             13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440, 61 * n3 / 240 - 103 * n4 / 140,
                             49561 * n4 / 161280};
    const double e = std::sqrt(el.e2);
    // Northing and easting on the unit-scale projection of a latitude and longitude.
    // The conformal latitude's tangent is formed from tan(lat), not as
    // sinh(atanh(sin lat) - ...): near a pole sin(lat) rounds to 1 and that form
    // loses centimetres, so positions there would be judged beyond the series.
    auto krueger = [&](double lat, double lon, double& xi, double& eta) {
        const double tau = std::tan(lat);
        const double sigma = std::sinh(e * std::atanh(e * std::sin(lat)));
        const double t = tau * std::hypot(1.0, sigma) - sigma * std::hypot(1.0, tau);
        const double xi1 = std::atan2(t, std::cos(lon)),
                     eta1 = std::atanh(std::sin(lon) / std::hypot(1.0, t));
        xi = xi1;
        eta = eta1;
        for (int j = 1; j <= 4; ++j) {
            xi += alpha[j - 1] * std::sin(2 * j * xi1) * std::cosh(2 * j * eta1);
            eta += alpha[j - 1] * std::cos(2 * j * xi1) * std::sinh(2 * j * eta1);
        }
    };
    double xi = 0, eta = 0, xi0 = 0, eta0 = 0;
    krueger(phi, L, xi, eta);
    krueger(projection_.phi0, 0, xi0, eta0);
    const double k = projection_.F0 * A;
    const double E = projection_.E0 + k * eta, N = projection_.N0 + k * (xi - xi0);
    return std::hypot(series.E - E, series.N - N);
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

int clsGeodesy::SetUserDatumGridTrans(double dOriginN, double dOriginE, double dShiftN, double dShiftE,
                                      double dRotationDegs, double dScale) {
    if (!AllFinite({dOriginN, dOriginE, dShiftN, dShiftE, dRotationDegs, dScale})) return kNotFinite;
    const double a = -dRotationDegs * kRadiansPerDegree;
    const double k = dScale == 0 ? 1 : dScale;
    O_ = {dOriginE, dOriginN};
    S_ = {dShiftE, dShiftN};
    R_ << k * std::cos(a), -k * std::sin(a), k * std::sin(a), k * std::cos(a);
    return kOk;
}

int clsGeodesy::SetUserDatumZAdjust(double dOriginN, double dOriginE, double dConstant, double dSlopeN,
                                    double dSlopeE) {
    if (!AllFinite({dOriginN, dOriginE, dConstant, dSlopeN, dSlopeE})) return kNotFinite;
    vertical_ = {dOriginE, dOriginN, dConstant, dSlopeE, dSlopeN};
    return kOk;
}

namespace {

// An ellipsoid the class can work with: a positive semi-major axis (0 leaves the
// ellipsoid as it is) and an inverse flattening of 0 (a sphere) or above 1, so that
// the semi-minor axis is positive.
int CheckEllipsoid(double semiMajor, double inverseFlattening) {
    if (!AllFinite({semiMajor, inverseFlattening})) return clsGeodesy::kNotFinite;
    if (semiMajor < 0 || (inverseFlattening != 0 && inverseFlattening <= 1)) return clsGeodesy::kOutOfRange;
    return clsGeodesy::kOk;
}

} // namespace

int clsGeodesy::SetUserDatumEllipsoid(double dSemiMajor, double dInverseFlattening) {
    if (int status = CheckEllipsoid(dSemiMajor, dInverseFlattening)) return status;
    if (dSemiMajor == 0) return kOk;
    Ellipsoid& e = ellipsoid_;
    e.a = dSemiMajor;
    e.b = dInverseFlattening == 0 ? dSemiMajor : dSemiMajor * (1 - 1 / dInverseFlattening);
    e.e2 = (e.a * e.a - e.b * e.b) / (e.a * e.a);
    e.n = (e.a - e.b) / (e.a + e.b);
    e.n2 = e.n * e.n;
    e.n3 = e.n2 * e.n;
    return kOk;
}

int clsGeodesy::SetUserDatum(double dRotXDegs, double dRotYDegs, double dRotZDegs, double dX, double dY,
                             double dZ, double dScalePpm) {
    if (!AllFinite({dRotXDegs, dRotYDegs, dRotZDegs, dX, dY, dZ, dScalePpm})) return kNotFinite;
    const double s = 1 + dScalePpm / 1000000;
    const double rx = dRotXDegs * kRadiansPerDegree, ry = dRotYDegs * kRadiansPerDegree,
                 rz = dRotZDegs * kRadiansPerDegree;
    T_ = {dX, dY, dZ};
    M_ << s, rz, -ry, -rz, s, rx, ry, -rx, s;
    return kOk;
}

// The third and sixth values of a projection record have no effect and are not kept.
int clsGeodesy::SetUserDatumProj(double dOriginLatDegs, double dCentralMeridianDegs, double /*dThird*/,
                                 double dFalseNorthing, double dFalseEasting, double /*dSixth*/,
                                 double dScaleFactor) {
    if (!AllFinite({dOriginLatDegs, dCentralMeridianDegs, dFalseNorthing, dFalseEasting, dScaleFactor}))
        return kNotFinite;
    if (std::abs(dOriginLatDegs) > 90 || dScaleFactor < 0) return kOutOfRange;
    projection_ = {dOriginLatDegs * kRadiansPerDegree, dCentralMeridianDegs * kRadiansPerDegree,
                   dFalseEasting, dFalseNorthing, dScaleFactor};
    return kOk;
}

int clsGeodesy::ApplyProjectionRecord(const std::string& line, bool positionsOfD5) {
    const CalibrationRecord r(line);
    if (positionsOfD5)
        return SetUserDatumProj(r.Number(5), r.Number(21), r.Number(37), r.Number(69), r.Number(85), 0,
                                r.Number(53));
    return SetUserDatumProj(r.Number(6), r.Number(22), r.Number(38), r.Number(54), r.Number(70), r.Number(86),
                            r.Number(102));
}

int clsGeodesy::SetuserDatumFromDCFile(const std::string& strLine) {
    const CalibrationRecord r(strLine);
    const std::string_view type = r.Type();
    if (type == "49") {
        return SetUserDatum(r.Number(38), r.Number(54), r.Number(70), r.Number(86), r.Number(102),
                            r.Number(118), r.Number(134));
    } else if (type == "50") {
        return SetUserDatumGridTrans(r.Number(5), r.Number(21), r.Number(37), r.Number(53), r.Number(69),
                                     r.Number(85));
    } else if (type == "64") {
        return ApplyProjectionRecord(strLine, false);
    } else if (type == "D0") {
        if (int status = ApplyProjectionRecord(strLine, false)) return status;
        if (r.Name(154) == "OSTN02 Northing Shifts" && r.Name(186) == "OSTN02 Easting Shifts")
            nationalGrid_ = true;
    } else if (type == "D5") {
        return ApplyProjectionRecord(strLine, true);
    } else if (type == "65") {
        // A refused ellipsoid leaves the whole calibration as it was, shifts included.
        if (int status = CheckEllipsoid(r.Number(5), r.Number(21))) return status;
        ResetUserDatum();
        return SetUserDatumEllipsoid(r.Number(5), r.Number(21));
    } else if (type == "74") {
        if (r.Rest(5) == "OSi-OSNI (Ireland)") nationalGrid_ = true;
    } else if (type == "81") {
        if (int status =
                SetUserDatumZAdjust(r.Number(6), r.Number(22), r.Number(38), r.Number(54), r.Number(70)))
            return status;
        const std::string geoidName = r.Name(86);
        if (geoidName.empty())
            geoid_ = false;
        else if (IsGeoidModelName(geoidName))
            geoid_ = true;
    } else if (type == "C8") {
        if (r.Rest(5) == "4United Kingdom                  OS National Grid (OSTN02)       Ordnance Survey")
            nationalGrid_ = true;
    }
    return kOk;
}
