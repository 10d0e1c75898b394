// Feature flags: a point's surface-model state (the Model cell: 0 out, 1 DTM,
// 2 breakline) and its curve code (the Curve cell), passed on to the surface
// model and the drawing; and the feature grid's zoom and collapse operations.
#include "AppGlobals.h"
#include "FeatureLevels.h"
#include "Messages.h"
#include "QivFiles.h"
#include "VbNumber.h"
#include "VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "core/hosts/TesselHost.h"
#include "frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"
#include "survey/hosts/SurfaceTools.h"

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

bool frmGrids::surfaceModelPresent() const {
    return !vn::App().ProjectSettings.ModelSettings.strModelFile.empty();
}

void frmGrids::SetDTMflag(int row, bool on) {
    vn::Guarded("SetDTMflag", 1663, [&] {
        if (InvalidPick(row)) return;
        gridFeat.SetTextMatrix(row, FieldOrder.FeatModel, on ? "1" : "0");
        ProcessDTMchange(row);
    });
}

void frmGrids::SetBRKflag(int row, bool on) {
    vn::Guarded("SetBRKflag", 1664, [&] {
        if (InvalidPick(row)) return;
        // Off leaves a plain DTM point, not a point out of the model.
        gridFeat.SetTextMatrix(row, FieldOrder.FeatModel, on ? "2" : "1");
        ProcessDTMchange(row);
    });
}

void frmGrids::SetCurveflag(int row, int mode) {
    vn::Guarded("SetCurveflag", 1665, [&] {
        if (InvalidPick(row)) return;
        std::string value = mode == 1                                               ? "1"
                            : mode == 0                                             ? "0"
                            : gridFeat.TextMatrix(row, FieldOrder.FeatCurve) == "1" ? "0"
                                                                                    : "1";
        gridFeat.SetTextMatrix(row, FieldOrder.FeatCurve, value);
        if (drawing_) drawing_->FullredoPolyByRow(row);
    });
}

void frmGrids::ProcessDTMchange(int row) {
    vn::Guarded("ProcessDTMchange", 1666, [&] {
        bool anySelected = false;
        for (int r = 0; r < gridFeat.Rows() && !anySelected; ++r) anySelected = gridFeat.IsSelected(r);
        if (!anySelected) {
            VN5::ShowMessage("No Selection", vb::OKOnly);
            if (row == -1) return;
            gridFeat.Select_(row, 0, row, gridFeat.Cols() - 1);
            gridFeat.SetIsSelected(row, true);
        }
        GroupModelChange();
        if (!surfaceModelPresent()) return;
        if (TesselHost* surface = vn::App().Tessel)
            surface->BatchTriangulate(vn::App().ProjectSettings.ModelSettings.strModelFile, 0);
        CADctrl* cad = vn::App().pCAD;
        CADDocument* document = cad ? cad->GetVD() : nullptr;
        if (document && document->HasLayer(kContourLabelLayer) && surfaceTools_)
            surfaceTools_->redoContourLabels();
    });
}

void frmGrids::GroupModelChange() {
    vn::Guarded("GroupModelChange", 1667, [&] {
        int current = gridFeat.Row();
        if (current < 0 || current >= gridFeat.Rows()) return;
        std::string model = gridFeat.TextMatrix(current, FieldOrder.FeatModel);
        for (int row : selectedRows(gridFeat)) {
            if (gridFeat.RowOutlineLevel(row) != kPointLevel) continue;
            gridFeat.SetTextMatrix(row, FieldOrder.FeatModel, model);
            if (!surfaceModelPresent()) continue;
            Shots().UpdateBXYStatus(row, TesselHost::kPointDTM);
            UpdateGeneratedCornerStatus(row, TesselHost::kPointDTM, dtmState(row));
        }
    });
}

// A point's DTM state as the surface model takes it: 1 in, 0 out or deleted.
std::string frmGrids::dtmState(int row) const {
    std::string mark = gridFeat.TextMatrix(row, FieldOrder.FeatModel);
    bool deleted = gridFeat.Cell(vn::grid::CellSetting::FontItalic, row, FieldOrder.FeatID).AsBoolean();
    return (mark == "1" || mark == "2") && !deleted ? "1" : "0";
}

void frmGrids::UpdateGeneratedCornerStatus(int row, int setting, const std::string& value) {
    int method = static_cast<int>(vb::Val(gridFeat.TextMatrix(row, FieldOrder.FeatMethod)));
    if (method == 0 || gridFeat.GetNodeRow(row, vn::grid::NodeNextSibling) >= 0) return;
    int corners = method == kRectTwoPointsAndDim || method == kRectTwoPointsOrtho ? 2
                  : method == kRectThreePoints                                    ? 1
                                                                                  : 0;
    TesselHost* surface = vn::App().Tessel;
    if (!surface || corners == 0) return;
    const std::string& model = vn::App().ProjectSettings.ModelSettings.strModelFile;
    for (int i = 0; i < corners; ++i) surface->SetPointSetting2(model, -1, setting, value);
}

void frmGrids::ZoomOverFeature(const std::string& handle) {
    vn::Guarded("ZoomOverFeature", 1668, [&] {
        if (CADctrl* cad = vn::App().pCAD) cad->SelectFeature(handle);
        if (ShellServices* shell = vn::App().pShell) shell->RefreshSurveyProperties();
    });
}

void frmGrids::CollapseChildren(int row) {
    vn::Guarded("CollapseChildren", 1669, [&] {
        for (int child = gridFeat.GetNodeRow(row, vn::grid::NodeFirstChild); child >= 0;
             child = gridFeat.GetNodeRow(child, vn::grid::NodeNextSibling))
            if (gridFeat.IsSubTotal(child)) gridFeat.SetIsCollapsed(child, 1);
    });
}
