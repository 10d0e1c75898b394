// frmGrids' ports and its selection, string edits and feature flags:
// SelectionSync, StringEditor and FeatureFlags over this window's grids, its
// library, its drawing generation and surface tools, and the CAD control's
// entities, shell and surface model in force at the call.
#include "core/AppGlobals.h"
#include "core/hosts/CADctrl.h"
#include "frmGrids.h"

ShotCoordinator::SurfaceLink frmGrids::surfaceLink() const {
    const vn::AppGlobals& app = vn::App();
    return {app.Tessel, app.pCAD, app.strSurfaceFile, app.ProjectSettings.ModelSettings.strModelFile};
}

SurveyPorts frmGrids::ports() const {
    return {vn::App().CadEntities(), drawing_, vn::App().pShell, vn::App().CadSelection()};
}

SelectionSync frmGrids::Selection() {
    return SelectionSync(gridRAW, gridFeat, lib_, ports());
}

StringEditor frmGrids::StringEdits() {
    return StringEditor(gridRAW, gridFeat, lib_, ports(), surfaceLink());
}

FeatureFlags frmGrids::Flags() {
    return FeatureFlags(gridRAW, gridFeat, ports(), surfaceLink(), surfaceTools_);
}

std::int32_t frmGrids::doSelect(const std::string& function, const std::string& value, bool clearPrevious) {
    return Selection().doSelect(function, value, clearPrevious);
}

void frmGrids::MatchFeatGridSelectionInRawGrid() {
    Selection().MatchFeatGridSelectionInRawGrid();
}

int frmGrids::GetHightlightedHandle(int index, std::string& type, std::string& handle) {
    (void)index; // not read
    return Selection().HighlightedRow(currentTab, type, handle);
}

void frmGrids::ReFeatureSelectedPoints(const std::string& newFeature) {
    Selection().ReFeatureSelectedPoints(newFeature);
}
