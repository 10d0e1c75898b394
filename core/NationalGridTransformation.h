#pragma once
// The national-grid transformation component behind clsGeodesy: it holds the
// current ETRS89 position and gives the national grids of Great Britain and of
// Ireland and geoid (orthometric) heights for it. Every operation returns a
// status, 0 for success. A position once set stays current until the next set;
// the grid operations answer for the current position and area.
#include <memory>
#include <string>

namespace vn {

class NationalGridTransformation {
public:
    virtual ~NationalGridTransformation() = default;

    virtual int SetArea(int area) = 0;
    virtual int GetArea(int& area) = 0;
    virtual int LoadDataFromFolder(const std::string& folder) = 0;
    virtual int LoadDataSet(const std::string& name) = 0;

    virtual int SetETRS89Cartesian(double x, double y, double z) = 0;
    virtual int GetETRS89Cartesian(double& x, double& y, double& z) = 0;
    virtual int SetETRS89Geodetic(double latDegs, double lonDegs, double ellipHt) = 0;
    virtual int GetETRS89Geodetic(double& latDegs, double& lonDegs, double& ellipHt) = 0;

    // National grid of Great Britain; the datum code goes in and may come back changed.
    virtual int GetBritishGrid(double& e, double& n, double& h, int& datumCode) = 0;
    virtual int GetIrishGrid(double& e, double& n, double& h, int gridCode) = 0;
};

// The component this build provides (see NationalGridUnavailable.h).
std::unique_ptr<NationalGridTransformation> MakeNationalGridTransformation();

} // namespace vn
