#pragma once
// The national-grid transformation as this build has it: no national grid or
// geoid model is available on this platform. The ETRS89 position is kept (as
// cartesian coordinates, converted on the GRS80 ellipsoid for the geodetic
// form), so a site calibration still carries GPS positions to the grid; the
// grid and data operations refuse with kNationalGridNotAvailable and the first
// refusal of a grid is written to the program log.
#include "NationalGridTransformation.h"

namespace vn {

inline constexpr int kNationalGridNotAvailable = 1;
inline constexpr int kPositionOnPolarAxis = 2; // no geodetic form: the poles, the earth's centre

// What the user is told when a grid is asked for that this build lacks.
std::string NationalGridRefusal(const std::string& grid);

class NationalGridUnavailable final : public NationalGridTransformation {
public:
    int SetArea(int area) override;
    int GetArea(int& area) override;
    int LoadDataFromFolder(const std::string& folder) override;
    int LoadDataSet(const std::string& name) override;

    int SetETRS89Cartesian(double x, double y, double z) override;
    int GetETRS89Cartesian(double& x, double& y, double& z) override;
    int SetETRS89Geodetic(double latDegs, double lonDegs, double ellipHt) override;
    int GetETRS89Geodetic(double& latDegs, double& lonDegs, double& ellipHt) override;

    int GetBritishGrid(double& e, double& n, double& h, int& datumCode) override;
    int GetIrishGrid(double& e, double& n, double& h, int gridCode) override;

private:
    int RefuseGrid(const char* grid);

    int area_ = 0;
    double x_ = 0, y_ = 0, z_ = 0;
    bool logged_ = false;
};

} // namespace vn
