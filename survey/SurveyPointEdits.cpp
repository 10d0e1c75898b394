#include "SurveyPointEdits.h"

#include <optional>

#include "core/VbNumber.h"

#include "FeatureLevels.h"
#include "FieldOrder.h"
#include "ModelPointNumbers.h"
#include "core/AppGlobals.h"
#include "core/QivChainage.h"
#include "core/QivText.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/TesselHost.h"
#include "frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace survey {

namespace {

constexpr const char* kDeletedKind = "DEL";

void SelectOnly(OrlithGrid& grid, int row) {
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.IsSelected(r) != (r == row)) grid.SetIsSelected(r, r == row);
}

// Each row's touching strings reprocessed, every string once; the strings are
// selected for it, and then the selection is the user's again, so that an
// export after an Unerase writes what the user chose. A point of a point
// feature (of no string) is drawn again on its own, as a move draws it: the
// other points of its feature do not change.
void ReprocessStringsOf(frmGrids& grids, const std::vector<int>& rows) {
    OrlithGrid& feat = grids.gridFeat;
    const KeptSelection kept(grids.gridRAW, feat);
    std::set<int> handled;
    for (int row : rows) {
        if (row < 1 || row >= feat.Rows() || handled.count(row)) continue;
        SelectOnly(feat, row);
        if (feat.RowOutlineLevel(row) == kPointLevel && grids.mkStringId(row, false).empty()) {
            SelectOnly(grids.gridRAW, int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw))));
            handled.insert(row);
            if (DrawingGeneration* drawing = grids.Drawing()) drawing->FullReprocessSelected();
            continue;
        }
        grids.Selection().SelectAllStringsTouched();
        for (int r = 1; r < feat.Rows(); ++r)
            if (feat.IsSelected(r)) handled.insert(r);
        if (DrawingGeneration* drawing = grids.Drawing()) drawing->FullReprocessSelected();
    }
}

} // namespace

void MoveSurveyPoint(frmGrids& grids, int featureRow, double x, double y) {
    vn::Guarded("mnuMove_Click", 1188, [&] {
        grids.Shots().UpdateXYonly(featureRow, vb::FormatFixed(x, 3) + "," + vb::FormatFixed(y, 3));
        // The surface model takes the shot at its new place, as a level edit does.
        grids.Shots().UpdateXYZStatus(featureRow);
        // The string (or the point) is selected to be drawn again, in both
        // grids (a point is drawn for its selected raw row); then the
        // selection is the user's again.
        const KeptSelection kept(grids.gridRAW, grids.gridFeat);
        const std::string id = grids.mkStringId(featureRow, false);
        if (!id.empty()) {
            grids.doSelect("SINFEAT", id, true);
        } else {
            SelectOnly(grids.gridFeat, featureRow);
            SelectOnly(grids.gridRAW,
                       int(vb::Val(grids.gridFeat.TextMatrix(featureRow, FieldOrder.FeatRaw))));
        }
        if (DrawingGeneration* drawing = grids.Drawing()) drawing->FullReprocessSelected();
    });
}

void EraseSurveyPoints(frmGrids& grids, const std::vector<SelectedShot>& points) {
    vn::Guarded("USERerase", 1243, [&] {
        for (const SelectedShot& point : points) grids.StringEdits().deleteFeature(point.handle, false);
        ReprocessStringsOf(grids, FeatureRowsOf(points));
    });
}

bool UneraseSurveyRows(frmGrids& grids, const std::vector<SelectedShot>& points) {
    return vn::Guarded("USERunerase", 2005, [&] {
        OrlithGrid& feat = grids.gridFeat;
        std::vector<int> rows = FeatureRowsOf(points);
        if (rows.empty()) {
            // Nothing picked: every raw row loses the mark, with its point rows.
            for (int raw = 1; raw < grids.gridRAW.Rows(); ++raw)
                GridRows::SetItalic(grids.gridRAW, raw, false);
            for (int row = 1; row < feat.Rows(); ++row)
                if (feat.RowOutlineLevel(row) == kPointLevel) rows.push_back(row);
        }
        for (int row : rows) {
            GridRows::SetItalic(feat, row, false);
            const int raw = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
            if (raw > 0 && raw < grids.gridRAW.Rows()) GridRows::SetItalic(grids.gridRAW, raw, false);
        }
        // The shots go back to the surface model as their Model cells say, as the
        // erase took them out (the model holds them, erased, since it was made).
        ShotCoordinator shots = grids.Shots();
        if (shots.UpdateBXYStatuses(rows, {TesselHost::kPointDTM, TesselHost::kPointBreakline}) > 0)
            shots.TriangulateModelAgain();
        ReprocessStringsOf(grids, rows);
        return !rows.empty();
    });
}

int KeepSelectedShots(frmGrids& grids, const std::vector<SelectedShot>& kept) {
    return vn::Guarded("mnuKeep_Click", 1187, [&] {
        OrlithGrid& raw = grids.gridRAW;
        std::set<int> keeping;
        for (const SelectedShot& shot : kept) keeping.insert(shot.rawRow);
        for (int row = raw.Rows() - 1; row >= 1; --row)
            if (grids.isRAWaXYZrow(row) && !keeping.count(row)) raw.SetTextMatrix(row, 0, kDeletedKind);
        std::vector<int> removed;
        for (int row = 1; row < raw.Rows(); ++row)
            if (raw.TextMatrix(row, 0) == kDeletedKind) removed.push_back(row);
        // The shots that go leave the surface model too (before their rows
        // go: the model knows them by raw row), triangulated again once.
        ShotCoordinator shots = grids.Shots();
        const std::set<int> going(removed.begin(), removed.end());
        std::vector<int> goingPoints;
        OrlithGrid& feat = grids.gridFeat;
        for (int row = 1; row < feat.Rows(); ++row)
            if (feat.RowOutlineLevel(row) == kPointLevel &&
                going.count(int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)))))
                goingPoints.push_back(row);
        if (shots.TakeOutOfModel(goingPoints) > 0) shots.TriangulateModelAgain();
        // The surface model knows its shots by raw row: its numbers follow the rows that stay.
        ModelPointNumbers::FollowRemovedRawRows(vn::App().strSurfaceFile, removed);
        // The rows kept are the selection, so that the tree built from them selects their points.
        for (int row = 1; row < raw.Rows(); ++row)
            if (raw.IsSelected(row) != (keeping.count(row) > 0))
                raw.SetIsSelected(row, keeping.count(row) > 0);
        raw.RemoveItems(removed); // in one pass over the rows after the first
        return static_cast<int>(removed.size());
    });
}

PointsAligned AlignSelectedpointsToString(
    frmGrids& grids, CadEntitiesPort& cad, const std::string& code,
    const std::function<bool(const std::string& handle, const std::string& bearing)>& orient) {
    return vn::Guarded("AlignSelectedpointsToString", 474, [&] {
        auto upper = [](std::string t) {
            for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return t;
        };
        const std::string prefix = upper(code);
        OrlithGrid& feat = grids.gridFeat;
        // The matching strings' vertices, in grid order.
        std::vector<std::vector<std::vector<double>>> strings;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (feat.RowOutlineLevel(row) != 2) continue;
            const std::string id = upper(grids.mkStringId(row, false));
            if (id.empty() || id.compare(0, prefix.size(), prefix) != 0) continue;
            std::vector<std::vector<double>> vertices;
            if (cad.GetPolyListByHandle(feat.TextMatrix(row, FieldOrder.FeatHandle), vertices) > 1)
                strings.push_back(std::move(vertices));
        }
        PointsAligned aligned;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (!feat.IsSelected(row) || feat.RowOutlineLevel(row) != kPointLevel) continue;
            ++aligned.selected;
            const std::string handle = feat.TextMatrix(row, FieldOrder.FeatHandle);
            const std::string xyz = cad.GetXYZbyhandle(handle);
            if (xyz.empty()) continue;
            const Qivutils::pt3d p{Qivutils::GetCommaFieldVal(0, xyz), Qivutils::GetCommaFieldVal(1, xyz),
                                   0.0};
            double best = 9.9;
            std::optional<double> nearest; // the bearing of the nearest segment
            for (const auto& vertices : strings) {
                double chainage = 0, offset = 0, bearing = 0;
                if (!VN5::varObjFullFindChainageCalc(vertices, int32_t(vertices.size()), p, chainage, offset,
                                                     bearing) ||
                    std::abs(offset) >= std::abs(best))
                    continue;
                best = offset;
                nearest = bearing;
            }
            if (!nearest) continue;
            ++aligned.near;
            aligned.turned += orient(handle, vb::FormatFixed(*nearest, 6));
        }
        return aligned;
    });
}

} // namespace survey
