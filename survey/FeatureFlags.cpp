// Feature flags: a point's surface-model state (the Model cell: 0 out, 1 DTM,
// 2 breakline) and its curve code (the Curve cell), passed on to the surface
// model and the drawing; and the feature grid's zoom and collapse operations.
#include "FeatureFlags.h"

#include "FeatureLevels.h"
#include "SelectedShots.h"
#include "TreeEditMarks.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadSelectionPort.h"
#include "core/hosts/ShellServices.h"
#include "core/hosts/TesselHost.h"
#include "survey/hosts/DrawingGeneration.h"
#include "survey/hosts/SurfaceTools.h"

#include <algorithm>

namespace {

using survey::kPointLevel;
constexpr const char* kContourLabelLayer = "$DTM-CONTOURANNOLINE-OFF";
// Generation methods whose last point is followed in the surface model by
// generated corners.
constexpr int kRectTwoPointsAndDim = 7, kRectThreePoints = 8, kRectTwoPointsOrtho = 17;

bool InvalidPick(int row) {
    if (row >= 1) return false;
    VN5::ShowMessage("Invalid Selection", vb::OKOnly);
    return true;
}

} // namespace

FeatureFlags::FeatureFlags(OrlithGrid& raw, OrlithGrid& feat, SurveyPorts ports,
                           ShotCoordinator::SurfaceLink surface, SurfaceTools* surfaceTools)
    : raw_(raw), feat_(feat), ports_(ports), surface_(std::move(surface)), surfaceTools_(surfaceTools) {}

void FeatureFlags::SetDTMflag(int row, bool on) {
    vn::Guarded("SetDTMflag", 1663, [&] {
        if (InvalidPick(row)) return;
        feat_.SetTextMatrix(row, FieldOrder.FeatModel, on ? "1" : "0");
        applyModelChangeOf(row);
    });
}

void FeatureFlags::SetBRKflag(int row, bool on) {
    vn::Guarded("SetBRKflag", 1664, [&] {
        if (InvalidPick(row)) return;
        // Off leaves a plain DTM point, not a point out of the model.
        feat_.SetTextMatrix(row, FieldOrder.FeatModel, on ? "2" : "1");
        applyModelChangeOf(row);
    });
}

// A pick: with no survey point picked in the drawing the group change asks,
// as it does with nothing selected, and the picked point becomes the
// selection (of the tree and the drawing), so that the next pick of it asks
// no more.
void FeatureFlags::applyModelChangeOf(int row) {
    if (ports_.selection && survey::SelectedShots(raw_, feat_, *ports_.selection).empty()) {
        VN5::ShowMessage("No Selection", vb::OKOnly);
        SelectionSync::ClearSelection(feat_);
        feat_.SetIsSelected(row, true);
        ports_.selection->SelectHandles({feat_.TextMatrix(row, FieldOrder.FeatHandle)});
    }
    ApplyModelChange(row);
}

// The picked points (SelectedShots.h) when the row is one of them, else the row alone.
std::vector<int> FeatureFlags::groupOf(int row) const {
    std::vector<int> picked;
    if (ports_.selection)
        picked = survey::FeatureRowsOf(survey::SelectedShots(raw_, feat_, *ports_.selection));
    if (std::find(picked.begin(), picked.end(), row) == picked.end()) return {row};
    return picked;
}

// The group change copies the row's Model cell to its group, selected for it
// with the row current: rows an earlier command or a find left selected or
// current are never changed in its place. The selection is the user's again
// afterwards.
void FeatureFlags::ApplyModelChange(int row) {
    const KeptSelection kept(raw_, feat_);
    const std::vector<int> group = groupOf(row);
    for (int selected : SelectionSync::SelectedRows(feat_)) feat_.SetIsSelected(selected, false);
    for (int member : group) feat_.SetIsSelected(member, true);
    feat_.SetRow(row);
    ProcessDTMchange(row);
}

void FeatureFlags::SetCurveflag(int row, int mode) {
    vn::Guarded("SetCurveflag", 1665, [&] {
        if (InvalidPick(row)) return;
        std::string value = mode == 1                                            ? "1"
                            : mode == 0                                          ? "0"
                            : feat_.TextMatrix(row, FieldOrder.FeatCurve) == "1" ? "0"
                                                                                 : "1";
        feat_.SetTextMatrix(row, FieldOrder.FeatCurve, value);
        survey::MarkTreeEdit(raw_, feat_, row, survey::TreeEdit::Curve);
        // The string is selected to be drawn again; the selection stays the user's.
        const KeptSelection kept(raw_, feat_);
        if (ports_.drawing) ports_.drawing->FullredoPolyByRow(row);
    });
}

void FeatureFlags::ProcessDTMchange(int row) {
    vn::Guarded("ProcessDTMchange", 1666, [&] {
        bool anySelected = false;
        for (int r = 0; r < feat_.Rows() && !anySelected; ++r) anySelected = feat_.IsSelected(r);
        if (!anySelected) {
            VN5::ShowMessage("No Selection", vb::OKOnly);
            if (row == -1) return;
            feat_.Select_(row, 0, row, feat_.Cols() - 1);
            feat_.SetIsSelected(row, true);
        }
        GroupModelChange();
        if (!surfaceModelPresent()) return;
        if (surface_.surface) surface_.surface->BatchTriangulate(surface_.modelFile, 0);
        CADDocument* document = ports_.cad ? ports_.cad->GetVD() : nullptr;
        if (document && document->HasLayer(kContourLabelLayer) && surfaceTools_)
            surfaceTools_->redoContourLabels();
    });
}

void FeatureFlags::GroupModelChange() {
    vn::Guarded("GroupModelChange", 1667, [&] {
        int current = feat_.Row();
        if (current < 0 || current >= feat_.Rows()) return;
        std::string model = feat_.TextMatrix(current, FieldOrder.FeatModel);
        ShotCoordinator shots(raw_, feat_, ports_.shell, surface_);
        // The model takes each point's state whole (in or out, and whether the
        // segment to the next point of its string is a breakline), the
        // generated corners after the shot they were dumped after (the model's
        // next points); every point's in one opening of the model.
        std::vector<TesselHost::PointEdit> edits;
        for (int row : SelectionSync::SelectedRows(feat_)) {
            if (feat_.RowOutlineLevel(row) != kPointLevel) continue;
            feat_.SetTextMatrix(row, FieldOrder.FeatModel, model);
            survey::MarkTreeEdit(raw_, feat_, row, survey::TreeEdit::Model);
            if (!surfaceModelPresent()) continue;
            const int point = shots.CurrentModelPoint(row);
            if (point < 0) continue;
            const std::size_t corners = static_cast<std::size_t>(generatedCorners(row));
            for (int setting : {TesselHost::kPointDTM, TesselHost::kPointBreakline}) {
                edits.push_back({point, setting, shots.ModelStateOf(row, setting)});
                const std::string corner =
                    setting == TesselHost::kPointDTM ? dtmState(row) : breaklineState(row);
                edits.insert(edits.end(), corners, {-1, setting, corner});
            }
        }
        if (!edits.empty()) surface_.surface->SetPointSettings(surface_.modelFile, edits);
    });
}

// A point's DTM state as the surface model takes it: 1 in, 0 out or deleted.
std::string FeatureFlags::dtmState(int row) const {
    std::string mark = feat_.TextMatrix(row, FieldOrder.FeatModel);
    bool deleted = feat_.Cell(vn::grid::CellSetting::FontItalic, row, FieldOrder.FeatID).AsBoolean();
    return (mark == "1" || mark == "2") && !deleted ? "1" : "0";
}

std::string FeatureFlags::breaklineState(int row) const {
    return feat_.TextMatrix(row, FieldOrder.FeatModel) == "2" ? "1" : "0";
}

int FeatureFlags::generatedCorners(int row) const {
    int method = vb::ClampedInt(vb::Val(feat_.TextMatrix(row, FieldOrder.FeatMethod)));
    if (method == 0 || feat_.GetNodeRow(row, vn::grid::NodeNextSibling) >= 0) return 0;
    return method == kRectTwoPointsAndDim || method == kRectTwoPointsOrtho ? 2
           : method == kRectThreePoints                                    ? 1
                                                                           : 0;
}

void FeatureFlags::UpdateGeneratedCornerStatus(int row, int setting, const std::string& value) {
    const int corners = generatedCorners(row);
    if (!surface_.surface || corners == 0) return;
    for (int i = 0; i < corners; ++i)
        surface_.surface->SetPointSetting2(surface_.modelFile, -1, setting, value);
}

void FeatureFlags::ZoomOverFeature(const std::string& handle) {
    vn::Guarded("ZoomOverFeature", 1668, [&] {
        if (ports_.cad) ports_.cad->SelectFeature(handle);
        if (ports_.shell) ports_.shell->RefreshSurveyProperties();
    });
}

void FeatureFlags::CollapseChildren(int row) {
    vn::Guarded("CollapseChildren", 1669, [&] {
        for (int child = feat_.GetNodeRow(row, vn::grid::NodeFirstChild); child >= 0;
             child = feat_.GetNodeRow(child, vn::grid::NodeNextSibling))
            if (feat_.IsSubTotal(child)) feat_.SetIsCollapsed(child, 1);
    });
}
