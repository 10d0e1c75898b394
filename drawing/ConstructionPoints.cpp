#include "ConstructionPoints.h"

namespace drawing {

namespace {

constexpr const char* kKeyId = "5";
constexpr const char* kKeyCode = "4";
constexpr const char* kKeyRemark = "99";

cadengine::Point3 ToPoint3(const Point& p) {
    return {p.size() > 0 ? p[0] : 0.0, p.size() > 1 ? p[1] : 0.0, p.size() > 2 ? p[2] : 0.0};
}

} // namespace

bool ConstructionPoints::HasPoints() {
    return grids_.gridRAW.VSFlexgrid().Rows() != 2 && grids_.gridFeat.VSFlexgrid().Rows() > 3;
}

bool ConstructionPoints::HasRemarks() {
    return grids_.gridRAW.Columns().Index(kKeyRemark) > 0;
}

std::vector<int> ConstructionPoints::StationRows(const SurveyRows& rows) const {
    const vn::grid::Grid& raw = rows.Raw();
    std::vector<int> station(static_cast<size_t>(raw.Rows()), 0);
    int last = 0;
    for (int r = 1; r < raw.Rows(); ++r) {
        if (raw.TextView(r, 0) == kKindSetup) last = r;
        station[static_cast<size_t>(r)] = last;
    }
    return station;
}

void ConstructionPoints::ForEachPoint(const std::function<bool(const cad::ConstructionPoint&)>& each) {
    SurveyRows rows(grids_);
    const vn::grid::Grid& feat = rows.Feat();
    const vn::grid::Grid& raw = rows.Raw();
    const std::vector<int> stations = StationRows(rows);
    int group = -1;
    cad::ConstructionPoint p;
    for (int row = 1; row < feat.Rows(); ++row) {
        if (feat.Outline().Level(row) == kGroupLevel && feat.Outline().IsSubTotal(row)) {
            group = row;
            p.feature = rows.FeatureOfGroup(row);
        }
        if (group < 0 || feat.Outline().Level(row) != kPointLevel) continue;
        const int rawRow = rows.RawRow(row);
        if (rawRow <= 0 || rawRow >= raw.Rows() || rows.RawXYZ(rawRow).empty()) continue;
        Point xyz;
        ParsePoint(rows.RawXYZ(rawRow), xyz);
        p.at = ToPoint3(xyz);
        p.id = std::string(rows.RawCell(rawRow, kKeyId));
        p.code = std::string(rows.RawCell(rawRow, kKeyCode));
        p.remark = std::string(rows.RawCell(rawRow, kKeyRemark));
        p.isShot = raw.TextView(rawRow, 0).empty();
        p.stationRow = stations[static_cast<size_t>(rawRow)];
        p.hasStation = p.isShot && p.stationRow > 0 && !rows.RawXYZ(p.stationRow).empty();
        if (p.hasStation) {
            Point station;
            ParsePoint(rows.RawXYZ(p.stationRow), station);
            p.station = ToPoint3(station);
        }
        if (!each(p)) return;
    }
}

} // namespace drawing
