#include "ShotSelection.h"

#include "FeatureLevels.h"
#include "FeaturePointIndex.h"
#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "RowState.h"
#include "SelectedShots.h"
#include "core/hosts/CadSelectionPort.h"
#include "frmGridsRawRows.h"

#include <algorithm>
#include <set>
#include <string>

namespace survey {

namespace {

std::vector<int> Sorted(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The rows selected and the rows wanted, walked together in row order: what
// the two hold is read, not every row.
void SelectExactly(OrlithGrid& grid, const std::set<int>& rows) {
    std::set<int> touched(rows.lower_bound(0), rows.lower_bound(grid.Rows()));
    for (int row : grid.VSFlexgrid().Selection().SelectedRowList()) touched.insert(row);
    for (int row : touched)
        if (grid.IsSelected(row) != (rows.count(row) > 0)) grid.SetIsSelected(row, rows.count(row) > 0);
}

} // namespace

std::vector<int> ShotSelection::Shots() const {
    std::vector<int> rows = raw_.VSFlexgrid().Selection().SelectedRowList();
    std::erase_if(rows, [](int row) { return row < 1; });
    return rows;
}

std::vector<int> ShotSelection::Shown() const {
    std::vector<int> rows;
    for (const SelectedShot& shot : SelectedShots(raw_, feat_, selection_))
        if (shot.rawRow > 0) rows.push_back(shot.rawRow);
    return Sorted(std::move(rows));
}

std::vector<int> ShotSelection::TreeShots() const {
    std::vector<int> rows;
    for (int row : feat_.VSFlexgrid().Selection().SelectedRowList())
        if (row >= feat_.FixedRows() && feat_.RowOutlineLevel(row) == kPointLevel && !IsErased(feat_, row))
            if (const int raw = FeatureRows::RawRowOf(feat_, raw_, row); raw > 0) rows.push_back(raw);
    return Sorted(std::move(rows));
}

std::vector<int> ShotSelection::LivePointRows(const std::vector<int>& rawRows) const {
    std::set<int> points;
    const FeaturePointIndex& index = FeaturePointIndex::Of(feat_, raw_);
    for (int raw : rawRows)
        if (raw > 0 && raw < raw_.Rows())
            for (int row : index.PointRowsOfRaw(feat_, raw_, raw))
                if (row >= feat_.FixedRows() && !IsErased(feat_, row)) points.insert(row);
    return {points.begin(), points.end()};
}

std::vector<int> ShotSelection::Settle(const std::vector<int>& seen) {
    const std::vector<int> shots = Shots();
    // What the tree and the drawing can show of the shots: their live points.
    std::vector<int> showable;
    for (int row : LivePointRows(shots)) showable.push_back(FeatureRows::RawRowOf(feat_, raw_, row));
    showable = Sorted(std::move(showable));
    const std::vector<int> shown = Shown();
    if (shown == showable && TreeShots() == showable) return shots;
    if (shots != seen || std::includes(shots.begin(), shots.end(), shown.begin(), shown.end())) {
        Put(shots);
        return shots;
    }
    GridsFollow();
    return Shots();
}

void ShotSelection::Put(const std::vector<int>& rawRows) {
    std::set<int> shots;
    for (int raw : rawRows)
        if (raw > 0 && raw < raw_.Rows()) shots.insert(raw);
    const std::vector<int> points = LivePointRows({shots.begin(), shots.end()});
    // What "Click" holds that is no survey point stays; the survey points are
    // those of the shots, in the tree's order.
    std::set<std::string> surveyPoints;
    for (const SelectedShot& shot : SelectedShots(raw_, feat_, selection_)) surveyPoints.insert(shot.handle);
    std::vector<std::string> handles;
    for (const std::string& handle : selection_.SelectedHandles())
        if (!surveyPoints.count(handle)) handles.push_back(handle);
    for (int row : points)
        if (std::string handle = feat_.TextMatrix(row, FieldOrder.FeatHandle); !handle.empty())
            handles.push_back(std::move(handle));
    selection_.SelectHandles(handles);
    SelectExactly(feat_, {points.begin(), points.end()});
    SelectExactly(raw_, shots);
}

void ShotSelection::GridsFollow() {
    std::set<int> points, shots;
    for (const SelectedShot& shot : SelectedShots(raw_, feat_, selection_)) {
        points.insert(shot.featureRow);
        if (shot.rawRow > 0) shots.insert(shot.rawRow);
    }
    SelectExactly(feat_, points);
    SelectExactly(raw_, shots);
}

} // namespace survey
