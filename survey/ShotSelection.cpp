#include "ShotSelection.h"

#include "FeatureLevels.h"
#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "SelectedShots.h"
#include "core/hosts/CadSelectionPort.h"
#include "frmGridsRawRows.h"

#include <set>
#include <string>

namespace survey {

namespace {

// A grid's recording off while it lives: following the drawing is no change
// of the user's to undo.
class Unrecorded {
public:
    explicit Unrecorded(OrlithGrid& grid) : grid_(grid), was_(grid.History().IsUndoEnabled()) {
        grid_.History().SetIsUndoEnabled(false);
    }
    ~Unrecorded() { grid_.History().SetIsUndoEnabled(was_); }
    Unrecorded(const Unrecorded&) = delete;
    Unrecorded& operator=(const Unrecorded&) = delete;

private:
    OrlithGrid& grid_;
    bool was_;
};

void SelectExactly(OrlithGrid& grid, const std::set<int>& rows) {
    const Unrecorded quiet(grid);
    for (int row = 0; row < grid.Rows(); ++row)
        if (grid.IsSelected(row) != (rows.count(row) > 0)) grid.SetIsSelected(row, rows.count(row) > 0);
}

} // namespace

std::vector<int> ShotSelection::Taken() const {
    std::vector<int> rawRows;
    for (const SelectedShot& shot : SelectedShots(raw_, feat_, selection_))
        if (shot.rawRow > 0) rawRows.push_back(shot.rawRow);
    return rawRows;
}

void ShotSelection::Put(const std::vector<int>& rawRows) {
    const std::set<int> wanted(rawRows.begin(), rawRows.end());
    std::set<int> points, shots;
    std::vector<std::string> handles;
    for (int row = feat_.FixedRows(); row < feat_.Rows(); ++row) {
        if (feat_.RowOutlineLevel(row) != kPointLevel || IsErased(feat_, row)) continue;
        const int raw = FeatureRows::RawRowOf(feat_, raw_, row);
        if (!wanted.count(raw)) continue;
        points.insert(row);
        shots.insert(raw);
        handles.push_back(feat_.TextMatrix(row, FieldOrder.FeatHandle));
    }
    selection_.SelectHandles(handles);
    SelectExactly(feat_, points);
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

std::vector<int> ShotSelection::GridsSelected() const {
    std::vector<int> rows;
    for (int row = 1; row < raw_.Rows(); ++row)
        if (raw_.IsSelected(row)) rows.push_back(row);
    return rows;
}

} // namespace survey
