// frmGrids' shot-coordinate members, forwarded to ShotCoordinator over this
// window's grids, the shell and the surface model in force at the call.
#include "AppGlobals.h"
#include "FeatureTreeBuilder.h"
#include "frmGrids.h"

ShotCoordinator::SurfaceLink frmGrids::surfaceLink() const {
    const vn::AppGlobals& app = vn::App();
    return {app.Tessel, app.pCAD, app.strSurfaceFile, app.ProjectSettings.ModelSettings.strModelFile};
}

ShotCoordinator frmGrids::shots() {
    return ShotCoordinator(gridRAW, gridFeat, vn::App().pShell, surfaceLink());
}

StationSetup frmGrids::CoordinateShotsNow(int singleRow, bool& selectedOnly) {
    return shots().CoordinateShotsNow(singleRow, selectedOnly);
}

void frmGrids::DoCoordinateShotsNow(int singleRow, bool selectedOnly) {
    CoordinateShotsNow(singleRow, selectedOnly);
}

Qivutils::pt3d frmGrids::CalcRowCoordinate(const StationSetup& setup, int row, double targetHeight) const {
    return ShotCoordinator::CalcRowCoordinate(gridRAW, setup, row, targetHeight);
}

bool frmGrids::isAadjustment(const std::string& text, double& inOut, double& leftRight) {
    return FeatureTreeBuilder::isAadjustment(text, inOut, leftRight);
}

void frmGrids::FindHardcodedAdjustments(int& consumed, FeatureDefinition& definition) {
    FeatureTreeBuilder::FindHardcodedAdjustments(consumed, definition);
}

void frmGrids::ReCoordinateFeatureRecord(int featureRow) {
    shots().ReCoordinateFeatureRecord(featureRow);
}

void frmGrids::recoordinateShot(int rawRow, const std::string& line) {
    shots().RecoordinateShot(rawRow, line);
}

void frmGrids::ReCoordinateAdjustedRecords() {
    shots().ReCoordinateAdjustedRecords();
}

void frmGrids::UpdateXYonly(int featureRow, const std::string& xyText) {
    shots().UpdateXYonly(featureRow, xyText);
}

void frmGrids::ApplyElevation(const std::string& file) {
    shots().ApplyElevation(file);
}

void frmGrids::UpdateXYZStatus(int featureRow) {
    shots().UpdateXYZStatus(featureRow);
}

void frmGrids::UpdateXYZStatusByRaw(int rawRow) {
    shots().UpdateXYZStatusByRaw(rawRow);
}

bool frmGrids::UpdateBXYStatus(int featureRow, int setting) {
    return shots().UpdateBXYStatus(featureRow, setting);
}
