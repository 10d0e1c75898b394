#pragma once
// A recording fake of the national-grid transformation component: it keeps the
// position it is given, answers the grids with the values a test sets, fails
// the calls a test scripts to fail, and records every call in order.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/NationalGridTransformation.h"

namespace vn::test {

class RecordingNationalGrid final : public NationalGridTransformation {
public:
    struct GridAnswer {
        int status = 0;
        double e = 0, n = 0, h = 0;
    };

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

    std::vector<std::string> calls;      // e.g. "SetArea 2", "SetETRS89Cartesian", "GetIrishGrid 13"
    std::deque<int> setPositionStatuses; // statuses of the next position sets; 0 when none are left
    int loadFolderStatus = 1;
    GridAnswer british{1};           // fails unless a test sets it
    std::map<int, GridAnswer> irish; // by grid code; a code not listed fails
    int area = 7;                    // the component's current area
    double x = 0, y = 0, z = 0;      // the current position
    double latDegs = 0, lonDegs = 0, ellipHt = 0;

private:
    int NextSetStatus();
    static int Answer(const GridAnswer& a, double& e, double& n, double& h);
};

} // namespace vn::test
