/*
 * Carries a selection of survey points between the drawing and the two grids. Put starts from raw
 * rows and sets the drawing and both grids; GridsFollow starts from the drawing's selection and
 * sets only the grids. Both mark rows through SelectExactly, which keeps the marks out of the
 * undo.
 */
#include "ShotSelection.h"

#include "FeatureLevels.h"
#include "FeaturePointIndex.h"
#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "RowState.h"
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
    // Puts back the earlier state rather than switching recording on, so a grid already unrecorded
    // stays so.
    ~Unrecorded() { grid_.History().SetIsUndoEnabled(was_); }
    Unrecorded(const Unrecorded&) = delete;
    Unrecorded& operator=(const Unrecorded&) = delete;

private:
    OrlithGrid& grid_;
    bool was_;
};

// The rows selected and the rows wanted, walked together in row order: what
// the two hold is read, not every row.
void SelectExactly(OrlithGrid& grid, const std::set<int>& rows) {
    const Unrecorded quiet(grid);
    std::set<int> touched(rows.lower_bound(0), rows.lower_bound(grid.Rows()));
    // Rows selected now join the wanted ones so that they can be cleared: with 3 and 5 selected
    // and 5 and 8 wanted, 3 is cleared, 5 left alone and 8 marked.
    for (int row : grid.VSFlexgrid().Selection().SelectedRowList()) touched.insert(row);
    for (int row : touched)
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
    const FeaturePointIndex& index = FeaturePointIndex::Of(feat_, raw_);
    for (int raw : wanted)
        for (int row : index.PointRowsOfRaw(feat_, raw_, raw)) {
            // A shot is marked in the raw grid only when at least one of its points passes here.
            if (row < feat_.FixedRows() || IsErased(feat_, row)) continue;
            points.insert(row);
            shots.insert(raw);
        }
    std::vector<std::string> handles; // in the tree's order
    for (int row : points) handles.push_back(feat_.TextMatrix(row, FieldOrder.FeatHandle));
    selection_.SelectHandles(handles);
    SelectExactly(feat_, points);
    SelectExactly(raw_, shots);
}

void ShotSelection::GridsFollow() {
    std::set<int> points, shots;
    for (const SelectedShot& shot : SelectedShots(raw_, feat_, selection_)) {
        // A point without a raw row is still marked in the tree.
        points.insert(shot.featureRow);
        if (shot.rawRow > 0) shots.insert(shot.rawRow);
    }
    SelectExactly(feat_, points);
    SelectExactly(raw_, shots);
}

std::vector<int> ShotSelection::GridsSelected() const {
    std::vector<int> rows = raw_.VSFlexgrid().Selection().SelectedRowList();
    // Row 0 and below hold no shot.
    std::erase_if(rows, [](int row) { return row < 1; });
    return rows;
}

} // namespace survey
