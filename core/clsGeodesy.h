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
        kOnPolarAxis = -3,  // the poles and the earth's centre have no longitude
    };

    // Creates the class over the given component; without one, over the
    // component this build provides.
    explicit clsGeodesy(std::unique_ptr<vn::NationalGridTransformation> component = nullptr);

    int SetETRS89Cartesian(double dX, double dY, double dZ);
    int SetETRS89Geodetic(double dLatDegs, double dLonDegs, double dEllipHt);
    int GetGrid(double& dE, double& dN, double& dHt);
    void SetuserDatumFromDCFile(const std::string& strLine);
    int GetGPSXYZ(double& dX, double& dY, double& dZ);
    double GetScale(double& dE, double& dN);

    int GetETRS89Geodetic(double& dLatDegs, double& dLonDegs, double& dEllipHt);
    int GetETRS89Cartesian(double& dX, double& dY, double& dZ) { return GetGPSXYZ(dX, dY, dZ); }
    int GetOSGB36(double& dE, double& dN, double& dH, int& iCode);
    int GetIrish(double& dE, double& dN, double& dH, int iCode);
    void SetUserDatumGridTrans(double dOriginN, double dOriginE, double dShiftN, double dShiftE,
                               double dRotationDegs, double dScale);
    void SetUserDatumZAdjust(double dOriginN, double dOriginE, double dConstant, double dSlopeN,
                             double dSlopeE);
    void SetUserDatumEllipsoid(double dSemiMajor, double dInverseFlattening);
    void SetUserDatum(double dRotXDegs, double dRotYDegs, double dRotZDegs, double dX, double dY, double dZ,
                      double dScalePpm);
    void SetUserDatumProj(double dOriginLatDegs, double dCentralMeridianDegs, double dThird,
                          double dFalseNorthing, double dFalseEasting, double dSixth, double dScaleFactor);
    int GetUserDatumCartesian(double& dX, double& dY, double& dZ);
    int GetUserDatumProj(double& dE, double& dN, double& dH) { return GetGrid(dE, dN, dH); }
    int GetUserDatumGeodetic(double& dLatDegs, double& dLonDegs, double& dHt);

    bool NationalGridFlag() const { return nationalGrid_; }
    bool GeoidFlag() const { return geoid_; }

private:
    struct Ellipsoid {
        double a = 0, b = 0, e2 = 0, n = 0, n2 = 0, n3 = 0;
    };
    struct Projection {
        double phi0 = 0, lambda0 = 0, E0 = 0, N0 = 0, F0 = 0, third = 0, sixth = 0;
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
    void ApplyProjectionRecord(const std::string& line, bool positionsOfD5);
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
};
