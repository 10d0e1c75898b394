#pragma once
// A site calibration (user datum) and the conversion of ETRS89 GPS positions
// into grid easting, northing and height.
//
// The user datum is a seven-parameter datum shift, an ellipsoid, a Transverse
// Mercator projection, a horizontal adjustment and a vertical adjustment, set
// from the calibration records of a data collector's job file one line at a
// time. Positions are held by the national-grid transformation component, which
// also gives the national grids and geoid heights where it has them.
//
// Members that return an int return 0 for success. Non-zero values are either
// the component's own status or one of the Status failures below; on
// failure the out arguments are left untouched.
//
// Units: arguments whose names end in "Degs" are decimal degrees; all other
// angles inside are radians; lengths, coordinates and heights are metres; the
// datum scale is parts per million, the projection and grid scales are plain
// factors. Positions are ETRS89 unless a member says "UserDatum".
//
// Accuracy: the projection is the Transverse Mercator series of the British
// national grid's guide. Measured against an exact Transverse Mercator (PROJ's
// tmerc on the same ellipsoid, core/tests/clsGeodesyProjTest.cpp): within
// 0.1 mm inside 3 degrees of longitude from the central meridian, within 0.5 mm
// to 5 degrees, and growing with the sixth power of the longitude difference
// beyond (about 1 m at 15 degrees). Each position is checked against Krueger's
// series (exact to nanometres): where the two differ by more than 1 mm, GetGrid
// returns kBeyondSeriesRange with the series' coordinates. The cartesian to geodetic conversion
// iterates to the last bit of the latitude; GetScale's series agrees with the
// exact scale factor to 1e-8 where the projection holds.
#include <Eigen/Dense>
#include <memory>
#include <string>

#include "NationalGridTransformation.h"

class clsGeodesy {
public:
    // The class's own failures (the component's statuses are passed on as they are).
    enum Status : int {
        kOk = 0,
        kNoEllipsoid = -1,  // no ellipsoid record has been applied
        kNoProjection = -2, // no projection record (or a scale factor of 0)
        kOnPolarAxis = -3,  // the earth's centre has no geodetic position
        kNotFinite = -4,    // a position or calibration value that is not a finite number
        kOutOfRange = -5,   // a latitude beyond 90 degrees, or a calibration value with no geometry
        // The position lies so far from the central meridian that the projection's
        // series is no longer good to a millimetre (about 6 degrees in longitude, less
        // near the equator): the grid coordinates are given, with this status and a
        // line in the program log, so that no caller takes them for good ones.
        kBeyondSeriesRange = -6,
    };

    // Creates the class over the given component; without one, over the
    // component this build provides.
    explicit clsGeodesy(std::unique_ptr<vn::NationalGridTransformation> component = nullptr);

    // ETRS89 earth-centred X, Y, Z (m) into the component, retried over its areas.
    int SetETRS89Cartesian(double dX, double dY, double dZ);
    // ETRS89 latitude and longitude (degrees) and ellipsoid height (m).
    int SetETRS89Geodetic(double dLatDegs, double dLonDegs, double dEllipHt);
    // Grid easting, northing and height (m) of the current position.
    int GetGrid(double& dE, double& dN, double& dHt);
    // Applies one calibration record of a job file; a record with a value that is
    // not a finite number, or that makes the geometry impossible, is not applied.
    int SetuserDatumFromDCFile(const std::string& strLine);
    // The component's ETRS89 earth-centred X, Y, Z (m).
    int GetGPSXYZ(double& dX, double& dY, double& dZ);
    // Grid scale factor at grid E, N (m); E, N come back without the horizontal adjustment.
    double GetScale(double& dE, double& dN);

    // ETRS89 latitude, longitude (degrees) and ellipsoid height (m).
    int GetETRS89Geodetic(double& dLatDegs, double& dLonDegs, double& dEllipHt);
    int GetETRS89Cartesian(double& dX, double& dY, double& dZ) { return GetGPSXYZ(dX, dY, dZ); }
    // The component's national grid of Great Britain (m); iCode is its datum code.
    int GetOSGB36(double& dE, double& dN, double& dH, int& iCode);
    // The component's Irish grid (m); iCode is not used (see the definition).
    int GetIrish(double& dE, double& dN, double& dH, int iCode);
    // Horizontal adjustment: origin and shift in m, rotation in degrees, plain scale.
    int SetUserDatumGridTrans(double dOriginN, double dOriginE, double dShiftN, double dShiftE,
                              double dRotationDegs, double dScale);
    // Vertical adjustment: origin and constant in m, slopes in m per m.
    int SetUserDatumZAdjust(double dOriginN, double dOriginE, double dConstant, double dSlopeN,
                            double dSlopeE);
    // Semi-major axis in m; inverse flattening (0 makes a sphere; otherwise above 1).
    int SetUserDatumEllipsoid(double dSemiMajor, double dInverseFlattening);
    // Seven-parameter shift: rotations in degrees, translations in m, scale in ppm.
    int SetUserDatum(double dRotXDegs, double dRotYDegs, double dRotZDegs, double dX, double dY, double dZ,
                     double dScalePpm);
    // Projection: origin latitude and central meridian in degrees, false northing and
    // easting in m, plain scale factor; the third and sixth values have no effect.
    int SetUserDatumProj(double dOriginLatDegs, double dCentralMeridianDegs, double dThird,
                         double dFalseNorthing, double dFalseEasting, double dSixth, double dScaleFactor);
    // The current position in the user datum, earth-centred X, Y, Z (m).
    int GetUserDatumCartesian(double& dX, double& dY, double& dZ);
    int GetUserDatumProj(double& dE, double& dN, double& dH) { return GetGrid(dE, dN, dH); }
    // The current position on the user ellipsoid: degrees and m.
    int GetUserDatumGeodetic(double& dLatDegs, double& dLonDegs, double& dHt);

    bool NationalGridFlag() const { return nationalGrid_; }
    bool GeoidFlag() const { return geoid_; }

private:
    struct Ellipsoid {
        double a = 0, b = 0, e2 = 0, n = 0, n2 = 0, n3 = 0;
    };
    struct Projection {
        double phi0 = 0, lambda0 = 0; // radians
        double E0 = 0, N0 = 0;        // m
        double F0 = 0;                // central scale factor
    };
    struct VerticalAdjustment {
        double Ev = 0, Nv = 0, c = 0, sE = 0, sN = 0;
    };
    struct GridPosition {
        double E = 0, N = 0, H = 0;
    };
    struct Radii {
        double nu = 0, rho = 0, eta2 = 0;
    };

    void ResetUserDatum();
    int ApplyProjectionRecord(const std::string& line, bool positionsOfD5);
    // The error of the series' grid position at a latitude and a longitude from the
    // central meridian (radians), metres.
    void SeriesPosition(double phi, double L, GridPosition& grid) const;
    double SeriesError(double phi, double L, const GridPosition& series) const;
    int ReadUserDatumCartesian(Eigen::Vector3d& xyz);
    int ReadUserDatumGeodetic(double& lat, double& lon, double& h);
    int AskNationalGrid(GridPosition& grid);
    int ProjectUserDatum(GridPosition& grid);
    void Adjust(GridPosition& grid) const;

    double MeridianArc(double phi) const;
    Radii RadiiAt(double phi) const;
    double FootPointLatitude(double N) const;
    bool ProjectionSet() const { return ellipsoid_.a != 0 && projection_.F0 != 0; }

    std::unique_ptr<vn::NationalGridTransformation> component_;
    bool nationalGrid_ = false;
    bool geoid_ = false;
    Eigen::Vector3d T_;
    Eigen::Matrix3d M_;
    Ellipsoid ellipsoid_;
    Projection projection_;
    Eigen::Vector2d O_, S_;
    Eigen::Matrix2d R_;
    VerticalAdjustment vertical_;
    bool beyondSeriesLogged_ = false;
};
