#include "SurveyPointEdits.h"

#include "VbNumber.h"

#include "FieldOrder.h"
#include "VnError.h"
#include "frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

#include <algorithm>
#include <set>

namespace vn::shell {

namespace {

constexpr int kPointLevel = 3;
constexpr const char* kDeletedKind = "DEL";

void SelectOnly(OrlithGrid& grid, int row) {
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.IsSelected(r) != (r == row)) grid.SetIsSelected(r, r == row);
}

// Each row's touching strings reprocessed, every string once.
void ReprocessStringsOf(frmGrids& grids, const std::vector<int>& rows) {
    OrlithGrid& feat = grids.gridFeat;
    std::set<int> handled;
    for (int row : rows) {
        if (row < 1 || row >= feat.Rows() || handled.count(row)) continue;
        SelectOnly(feat, row);
        grids.SelectAllStringsTouched();
        for (int r = 1; r < feat.Rows(); ++r)
            if (feat.IsSelected(r)) handled.insert(r);
        if (DrawingGeneration* drawing = grids.Drawing()) drawing->FullReprocessSelected();
    }
}

} // namespace

void MoveSurveyPoint(frmGrids& grids, int featureRow, double x, double y) {
    vn::Guarded("mnuMove_Click", 1188, [&] {
        grids.UpdateXYonly(featureRow, vb::FormatFixed(x, 3) + "," + vb::FormatFixed(y, 3));
        const std::string id = grids.mkStringId(featureRow, false);
        if (!id.empty())
            grids.doSelect("SINFEAT", id, true);
        else
            SelectOnly(grids.gridFeat, featureRow);
        if (DrawingGeneration* drawing = grids.Drawing()) drawing->FullReprocessSelected();
    });
}

void EraseSurveyEntities(frmGrids& grids, const std::vector<std::string>& handles,
                         const std::function<bool(const std::string& handle)>& isPoint) {
    vn::Guarded("USERerase", 1243, [&] {
        for (const std::string& handle : handles)
            if (isPoint(handle)) grids.deleteFeature(handle, false);
        std::vector<int> rows;
        for (const std::string& handle : handles)
            rows.push_back(
                grids.gridFeat.FindRow(vn::grid::GridValue(handle), 1, FieldOrder.FeatHandle, false, true));
        ReprocessStringsOf(grids, rows);
    });
}

bool UneraseSurveyRows(frmGrids& grids) {
    return vn::Guarded("USERunerase", 2005, [&] {
        OrlithGrid& feat = grids.gridFeat;
        std::vector<int> rows;
        for (int row = 1; row < feat.Rows(); ++row)
            if (feat.IsSelected(row) && feat.RowOutlineLevel(row) == kPointLevel) rows.push_back(row);
        if (rows.empty()) {
            // Nothing selected: every raw row loses the mark, with its point rows.
            for (int raw = 1; raw < grids.gridRAW.Rows(); ++raw)
                grids.SetToItalalic(grids.gridRAW, raw, false);
            for (int row = 1; row < feat.Rows(); ++row)
                if (feat.RowOutlineLevel(row) == kPointLevel) rows.push_back(row);
        }
        for (int row : rows) {
            grids.SetToItalalic(feat, row, false);
            const int raw = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
            if (raw > 0 && raw < grids.gridRAW.Rows()) grids.SetToItalalic(grids.gridRAW, raw, false);
        }
        ReprocessStringsOf(grids, rows);
        return !rows.empty();
    });
}

int KeepSelectedShots(frmGrids& grids) {
    return vn::Guarded("mnuKeep_Click", 1187, [&] {
        OrlithGrid& raw = grids.gridRAW;
        for (int row = raw.Rows() - 1; row >= 1; --row)
            if (grids.isRAWaXYZrow(row) && !raw.IsSelected(row)) raw.SetTextMatrix(row, 0, kDeletedKind);
        int removed = 0;
        for (int row = 1; row < raw.Rows();) {
            if (raw.TextMatrix(row, 0) != kDeletedKind) {
                ++row;
                continue;
            }
            raw.RemoveItem(row);
            ++removed;
            row = std::max(1, row - 1); // the search goes on one row above the removed one
        }
        return removed;
    });
}

} // namespace vn::shell
