/*
 * Turns the rows of the survey grids into points handed one at a time to a callback. Points()
 * compares the grids' change counts with the stamps of the last parse and runs Parse() again when
 * they differ. Parse() fills points_ and stations_ together, and Placed::station indexes the
 * latter. Both walks go through Each(), which refills the single current_, so a callback must copy
 * what it wants to keep and must not start another walk.
 */
#include "ConstructionPoints.h"

namespace drawing {

namespace {

constexpr const char* kKeyId = "5";
constexpr const char* kKeyCode = "4";
constexpr const char* kKeyRemark = "99";

// A missing coordinate becomes 0: a Point of {12.5, 40} gives (12.5, 40, 0).
cadengine::Point3 ToPoint3(const Point& p) {
    return {p.size() > 0 ? p[0] : 0.0, p.size() > 1 ? p[1] : 0.0, p.size() > 2 ? p[2] : 0.0};
}

// The bounds are strict and height is ignored, so a point exactly on the window's edge is outside.
bool InsidePlan(const cadengine::Box& window, cadengine::Point3 p) {
    return p.x > window.lo.x && p.x < window.hi.x && p.y > window.lo.y && p.y < window.hi.y;
}

} // namespace

bool ConstructionPoints::HasPoints() {
    return grids_.gridRAW.VSFlexgrid().Rows() != 2 && grids_.gridFeat.VSFlexgrid().Rows() > 3;
}

bool ConstructionPoints::HasRemarks() {
    return grids_.gridRAW.Columns().Index(kKeyRemark) > 0;
}

// One forward pass carries the last set-up row down: with set-ups at raw rows 2 and 6, row 1 gets
// 0, rows 2 to 5 get 2 and later rows get 6.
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

const std::vector<ConstructionPoints::Placed>& ConstructionPoints::Points() {
    const std::uint64_t raw = grids_.gridRAW.VSFlexgrid().ChangeCount();
    const std::uint64_t tree = grids_.gridFeat.VSFlexgrid().LayoutChangeCount();
    if (!parsed_ || raw != rawStamp_ || tree != treeStamp_) {
        Parse();
        rawStamp_ = raw, treeStamp_ = tree, parsed_ = true;
    }
    return points_;
}

void ConstructionPoints::Parse() {
    ++parses_;
    points_.clear();
    stations_.clear();
    SurveyRows rows(grids_);
    const vn::grid::Grid& feat = rows.Feat();
    const vn::grid::Grid& raw = rows.Raw();
    const std::vector<int> stationRows = StationRows(rows);
    // Shots of one set-up share one entry in stations_: -1 marks a set-up without coordinates, 0
    // and above its index, so its text is parsed once.
    std::vector<std::int32_t> stationIndex(stationRows.size(), -2); // -2: not parsed yet
    int group = -1;
    Point xyz;
    for (int row = 1; row < feat.Rows(); ++row) {
        if (feat.Outline().Level(row) == kGroupLevel && feat.Outline().IsSubTotal(row)) group = row;
        if (group < 0 || feat.Outline().Level(row) != kPointLevel) continue;
        const int rawRow = rows.RawRow(row);
        // A tree row without a usable raw row or without coordinates yields no point at all.
        if (rawRow <= 0 || rawRow >= raw.Rows() || rows.RawXYZ(rawRow).empty()) continue;
        Placed p;
        ParsePoint(rows.RawXYZ(rawRow), xyz);
        p.at = ToPoint3(xyz);
        p.groupRow = group;
        p.rawRow = rawRow;
        p.stationRow = stationRows[static_cast<size_t>(rawRow)];
        if (raw.TextView(rawRow, 0).empty() && p.stationRow > 0) {
            std::int32_t& index = stationIndex[static_cast<size_t>(p.stationRow)];
            if (index == -2) {
                index = -1;
                if (!rows.RawXYZ(p.stationRow).empty()) {
                    ParsePoint(rows.RawXYZ(p.stationRow), xyz);
                    index = static_cast<std::int32_t>(stations_.size());
                    stations_.push_back(ToPoint3(xyz));
                }
            }
            p.station = index;
        }
        points_.push_back(p);
    }
}

bool ConstructionPoints::Each(const SurveyRows& rows, const Placed& placed, const cadengine::Box* window,
                              const std::function<bool(const cad::ConstructionPoint&)>& each) {
    // Returning true passes over this point and lets the walk go on; false comes from the callback
    // alone and ends it.
    if (window && !InsidePlan(*window, placed.at)) return true;
    cad::ConstructionPoint& p = current_;
    // The feature's text is read again only when the group row changes. Each walk resets
    // currentGroup_ to -1, since a row number kept from an earlier walk may now belong to another
    // feature.
    if (placed.groupRow != currentGroup_) {
        p.feature = rows.FeatureOfGroup(placed.groupRow);
        currentGroup_ = placed.groupRow;
    }
    p.at = placed.at;
    p.id = rows.RawCell(placed.rawRow, kKeyId);
    p.code = rows.RawCell(placed.rawRow, kKeyCode);
    p.remark = rows.RawCell(placed.rawRow, kKeyRemark);
    p.isShot = rows.Raw().TextView(placed.rawRow, 0).empty();
    p.stationRow = placed.stationRow;
    p.hasStation = p.isShot && placed.station >= 0;
    // Cleared when there is no station, because current_ still holds the previous point's.
    p.station = p.hasStation ? stations_[static_cast<size_t>(placed.station)] : cadengine::Point3{};
    return each(p);
}

void ConstructionPoints::ForEachPoint(const std::function<bool(const cad::ConstructionPoint&)>& each) {
    const SurveyRows rows(grids_);
    currentGroup_ = -1;
    for (const Placed& placed : Points())
        if (!Each(rows, placed, nullptr, each)) return;
}

void ConstructionPoints::ForEachPointIn(const cadengine::Box& window,
                                        const std::function<bool(const cad::ConstructionPoint&)>& each) {
    const SurveyRows rows(grids_);
    currentGroup_ = -1;
    for (const Placed& placed : Points())
        if (!Each(rows, placed, &window, each)) return;
}

} // namespace drawing
