// frmGrids' feature-tree members, forwarded to FeatureTreeBuilder over this
// window's grids, its library and the shell in force at the call.
#include "AppGlobals.h"
#include "ProgressSteps.h"
#include "SettingsStore.h"
#include "frmGrids.h"

FeatureTreeBuilder frmGrids::featureTree() {
    return FeatureTreeBuilder(
        gridRAW, gridFeat, lib_, vn::App().pShell,
        [this](int rawRow, const std::string& line) { recoordinateShot(rawRow, line); }, vn::ProgressBar());
}

void frmGrids::CreateFeatureGrid(bool all) {
    featureTree().Build(all, VN5::VN5GetINI("importsettings", "bendstrings") == "1");
}

void frmGrids::EnsureFirstShotCoded() {
    featureTree().EnsureFirstShotCoded();
}

bool frmGrids::AppendFeature(FeatureDefinition& definition, const std::string& pointId, int rawRow,
                             bool checkDuplicate, int& stringRow, int& pointRow) {
    return featureTree().AppendFeature(definition, pointId, rawRow, checkDuplicate, stringRow, pointRow);
}

void frmGrids::AddFeatureDetails(int row, FeatureDefinition& definition) {
    featureTree().AddFeatureDetails(row, definition);
}

void frmGrids::CloseFeature(int stringRow, int how) {
    featureTree().CloseFeature(stringRow, how);
}

void frmGrids::EndAllOpenStrings() {
    featureTree().EndAllOpenStrings();
}

std::string frmGrids::mkStringId(int row, bool unique) {
    return featureTree().mkStringId(row, unique);
}

bool frmGrids::isPtIDinThisString(int stringRow, const std::string& pointId) {
    return featureTree().isPtIDinThisString(stringRow, pointId);
}

int frmGrids::MultiPointsRequired(int method) {
    return FeatureTreeBuilder::MultiPointsRequired(method);
}

bool frmGrids::LinearGeneratedFeatueReadyForClosing(int pointRow, int method) {
    return featureTree().LinearGeneratedFeatueReadyForClosing(pointRow, method);
}

bool frmGrids::SamePreviousGenMethod(int pointRow, int method, int count) {
    return featureTree().SamePreviousGenMethod(pointRow, method, count);
}

std::string frmGrids::RemoveStartEndCondtions(const std::string& code) {
    return featureTree().RemoveStartEndCondtions(code);
}

void frmGrids::AddFeatureTypeMarker(int row, const std::string& featureName) {
    featureTree().AddFeatureTypeMarker(row, featureName);
}

void frmGrids::RemoveUnStickyAttributes(FeatureDefinition& definition) {
    FeatureTreeBuilder::RemoveUnStickyAttributes(definition);
}

void frmGrids::UpdateDimensions(FeatureDefinition& definition, int rawRow) {
    featureTree().UpdateDimensions(definition, rawRow);
}

std::string frmGrids::BuildAttributeLine(FeatureDefinition& definition, const std::string& featureName,
                                         int& method) {
    return featureTree().BuildAttributeLine(definition, featureName, method);
}

std::string frmGrids::GetUserColumnAttributes(int rawRow) {
    return featureTree().GetUserColumnAttributes(rawRow);
}
