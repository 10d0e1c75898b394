// frmGrids' feature tree: FeatureTreeBuilder over this window's grids, its
// library and the shell in force at the call.
#include "core/AppGlobals.h"
#include "core/ProgressSteps.h"
#include "core/SettingsStore.h"
#include "frmGrids.h"

FeatureTreeBuilder frmGrids::FeatureTree() {
    return FeatureTreeBuilder(
        gridRAW, gridFeat, lib_, vn::App().pShell,
        [this](int rawRow, const std::string& line) { recoordinateShot(rawRow, line); }, vn::ProgressBar());
}

void frmGrids::CreateFeatureGrid(bool all) {
    FeatureTree().Build(all, VN5::VN5GetINI("importsettings", "bendstrings") == "1");
}

std::string frmGrids::mkStringId(int row, bool unique) {
    return FeatureTree().mkStringId(row, unique);
}
