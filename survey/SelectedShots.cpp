/*
 * Gathers the survey points an edit acts on: handles picked in the drawing are looked up as live
 * point rows of the feature tree, each paired with its raw row, and erased points selected in the
 * tree are added on request. One set of taken rows runs through both passes, so no row is returned
 * twice.
 */
#include "SelectedShots.h"

#include "FeatureLevels.h"
#include "FeaturePointIndex.h"
#include "OrlithGrid.h"
#include "RowState.h"
#include "core/hosts/CadSelectionPort.h"
#include "frmGridsRawRows.h"

#include <set>

namespace survey {

namespace {

// The live point row of a handle (the first, whatever its letter case), -1
// when none: the rows the tree's index names, not the whole tree.
int PointRowOf(const OrlithGrid& feat, const FeaturePointIndex& index, const std::string& handle) {
    // The index only narrows the search; header rows, erased points and rows of another level are
    // still passed over here.
    for (int row : index.RowsWithHandle(feat, handle))
        if (row >= feat.FixedRows() && feat.RowOutlineLevel(row) == kPointLevel && !IsErased(feat, row))
            return row;
    return -1;
}

} // namespace

std::vector<SelectedShot> SelectedShots(const OrlithGrid& raw, const OrlithGrid& feat,
                                        CadSelectionPort& selection, ErasedPoints erased) {
    std::vector<SelectedShot> shots;
    std::set<int> taken;
    const std::vector<std::string> handles = selection.SelectedHandles();
    if (!handles.empty()) {
        const FeaturePointIndex& index = FeaturePointIndex::Of(feat, raw);
        for (const std::string& handle : handles) {
            const int row = PointRowOf(feat, index, handle);
            // Two handles that lead to the same row give one shot, and a handle without a live
            // point is skipped.
            if (row < 0 || !taken.insert(row).second) continue;
            shots.push_back({row, FeatureRows::RawRowOf(feat, raw, row), handle});
        }
    }
    if (erased == ErasedPoints::Left) return shots;
    for (int row : feat.VSFlexgrid().Selection().SelectedRowList())
        if (row >= feat.FixedRows() && feat.RowOutlineLevel(row) == kPointLevel && IsErased(feat, row) &&
            taken.insert(row).second)
            shots.push_back({row, FeatureRows::RawRowOf(feat, raw, row), {}});
    return shots;
}

std::vector<int> FeatureRowsOf(const std::vector<SelectedShot>& shots) {
    std::vector<int> rows;
    rows.reserve(shots.size());
    for (const SelectedShot& shot : shots) rows.push_back(shot.featureRow);
    return rows;
}

} // namespace survey
