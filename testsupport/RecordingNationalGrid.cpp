#include "RecordingNationalGrid.h"

namespace vn::test {

int RecordingNationalGrid::SetArea(int a) {
    calls.push_back("SetArea " + std::to_string(a));
    area = a;
    return 0;
}

int RecordingNationalGrid::GetArea(int& a) {
    calls.push_back("GetArea");
    a = area;
    return 0;
}

int RecordingNationalGrid::LoadDataFromFolder(const std::string&) {
    calls.push_back("LoadDataFromFolder");
    return loadFolderStatus;
}

int RecordingNationalGrid::LoadDataSet(const std::string& name) {
    calls.push_back("LoadDataSet " + name);
    return 0;
}

int RecordingNationalGrid::NextSetStatus() {
    if (setPositionStatuses.empty()) return 0;
    const int status = setPositionStatuses.front();
    setPositionStatuses.pop_front();
    return status;
}

int RecordingNationalGrid::SetETRS89Cartesian(double px, double py, double pz) {
    calls.push_back("SetETRS89Cartesian");
    x = px;
    y = py;
    z = pz;
    return NextSetStatus();
}

int RecordingNationalGrid::GetETRS89Cartesian(double& px, double& py, double& pz) {
    px = x;
    py = y;
    pz = z;
    return 0;
}

int RecordingNationalGrid::SetETRS89Geodetic(double lat, double lon, double h) {
    calls.push_back("SetETRS89Geodetic");
    latDegs = lat;
    lonDegs = lon;
    ellipHt = h;
    return NextSetStatus();
}

int RecordingNationalGrid::GetETRS89Geodetic(double& lat, double& lon, double& h) {
    lat = latDegs;
    lon = lonDegs;
    h = ellipHt;
    return 0;
}

int RecordingNationalGrid::Answer(const GridAnswer& a, double& e, double& n, double& h) {
    if (a.status == 0) {
        e = a.e;
        n = a.n;
        h = a.h;
    }
    return a.status;
}

int RecordingNationalGrid::GetBritishGrid(double& e, double& n, double& h, int& datumCode) {
    calls.push_back("GetBritishGrid " + std::to_string(datumCode));
    return Answer(british, e, n, h);
}

int RecordingNationalGrid::GetIrishGrid(double& e, double& n, double& h, int gridCode) {
    calls.push_back("GetIrishGrid " + std::to_string(gridCode));
    const auto it = irish.find(gridCode);
    return it == irish.end() ? 1 : Answer(it->second, e, n, h);
}

} // namespace vn::test
