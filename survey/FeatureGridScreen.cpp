// The feature grid's screen events.
#include "FeatureGridScreen.h"
#include "FeatureLevels.h"
#include "TreeEditMarks.h"

#include "core/AppGlobals.h"
#include "core/SharedUtils.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

#include <string>

namespace {
using survey::kPointLevel;
}

void FeatureGridScreen::gridFeat_Click() {
    vn::GuardedEvent("gridFeat_Click", [&] {
        OrlithGrid& f = grids_.gridFeat;
        const int row = f.Row();
        if (row < 0 || row >= f.Rows() || !f.Settings().Enabled() || f.Rows() <= 1) return;
        grids_.Flags().ZoomOverFeature(f.TextMatrix(row, FieldOrder.FeatHandle));
    });
}

void FeatureGridScreen::gridFeat_SelChange() {
    OrlithGrid& f = grids_.gridFeat;
    const int row = f.Row();
    if (row <= 0 || row >= f.Rows() || f.RowOutlineLevel(row) != kPointLevel || !followSelection_) return;
    followSelection_ = false;
    gridFeat_Click();
}

void FeatureGridScreen::gridFeat_KeyDown(int keyCode, int) {
    vn::GuardedEvent("gridFeat_KeyDown", [&] {
        OrlithGrid& f = grids_.gridFeat;
        const int row = f.Row();
        if (keyCode == kKeyUp || keyCode == kKeyDown) followSelection_ = true;
        if (row < 0 || row >= f.Rows()) return;
        if (keyCode == kKeyLeft && f.Col() == 0 && f.IsSubTotal(row)) f.SetIsCollapsed(row, 1);
        if (keyCode == kKeyRight && f.IsSubTotal(row)) {
            f.SetIsCollapsed(row, 0);
            grids_.Flags().CollapseChildren(row);
        }
    });
}

void FeatureGridScreen::gridFeat_MouseDown(int button, int) {
    vn::GuardedEvent("gridFeat_MouseDown", [&] {
        if (button != kRightButton) return;
        OrlithGrid& f = grids_.gridFeat;
        if (f.Screen().MouseRow() == 0) {
            if (hooks.columnMenu) hooks.columnMenu();
            return;
        }
        if (f.Screen().MouseRow() < 0) return;
        if (CADctrl* cad = vn::App().pCAD) {
            cad->MatchFeatGridSelection();
            cad->Selection().MatchVDGridSelection();
        }
        if (hooks.drawingMenu) hooks.drawingMenu();
    });
}

void FeatureGridScreen::gridFeat_StartEdit(int, int col, bool&) {
    vn::GuardedEvent("gridFeat_StartEdit", [&] {
        if (col == FieldOrder.FeatAttribute && hooks.showProperties) hooks.showProperties();
    });
}

void FeatureGridScreen::gridFeat_ChangeEdit() {
    vn::GuardedEvent("gridFeat_ChangeEdit", [&] {
        OrlithGrid& f = grids_.gridFeat;
        const int col = f.Col(), row = f.Row();
        if (row < 1 || row >= f.Rows()) return;
        const std::string code = ComboCode(f.Columns().ComboList(col), f.Screen().EditText());
        if (col == FieldOrder.FeatCurve) return applyCurve(code);
        if (col != FieldOrder.FeatModel) return;
        f.SetTextMatrix(row, col, code);
        grids_.Flags().ProcessDTMchange(row);
    });
}

// The selected point rows take the code, or the current row when nothing is
// selected; each one's string polyline is drawn again.
void FeatureGridScreen::applyCurve(const std::string& code) {
    OrlithGrid& f = grids_.gridFeat;
    std::vector<int> rows;
    for (int row = 1; row < f.Rows(); ++row)
        if (f.IsSelected(row) && f.RowOutlineLevel(row) == kPointLevel) rows.push_back(row);
    if (f.SelectedRows() == 0 && f.RowOutlineLevel(f.Row()) == kPointLevel) rows.push_back(f.Row());
    for (int row : rows) {
        f.SetTextMatrix(row, FieldOrder.FeatCurve, code);
        survey::MarkTreeEdit(grids_.gridRAW, f, row, survey::TreeEdit::Curve);
        if (DrawingGeneration* drawing = grids_.Drawing()) drawing->redoPolyByRow(row);
    }
}

// The code of the chosen entry of a combo list; a text no entry shows stays itself.
std::string FeatureGridScreen::ComboCode(const std::string& list, const std::string& chosen) {
    std::string code = VN5::GetGridComboValue(list, chosen);
    return code.empty() ? chosen : code;
}
