// frmGrids' selection and string-edit members, forwarded to SelectionSync and
// StringEditor over this window's grids, its library, its drawing generation and
// the CAD control, shell and surface model in force at the call.
#include "AppGlobals.h"
#include "frmGrids.h"

SurveyPorts frmGrids::ports() const {
    return {vn::App().pCAD, drawing_, vn::App().pShell};
}

SelectionSync frmGrids::selection() {
    return SelectionSync(gridRAW, gridFeat, lib_, ports());
}

StringEditor frmGrids::stringEdits() {
    return StringEditor(gridRAW, gridFeat, lib_, ports(), surfaceLink());
}

// ---- selection ----

std::int32_t frmGrids::doSelect(const std::string& function, const std::string& value, bool clearPrevious) {
    return selection().doSelect(function, value, clearPrevious);
}

void frmGrids::MatchFeatGridSelectionInRawGrid() {
    selection().MatchFeatGridSelectionInRawGrid();
}

void frmGrids::MatchRawGridSelectionInFeatGrid() {
    selection().MatchRawGridSelectionInFeatGrid();
}

void frmGrids::NewSelectionFromCAD(const std::string& handle) {
    selection().NewSelectionFromCAD(handle);
}

int frmGrids::GetHightlightedHandle(int index, std::string& type, std::string& handle) {
    (void)index; // not read
    return selection().HighlightedRow(currentTab, type, handle);
}

void frmGrids::AdjustSelectionSet(const std::string& list) {
    selection().AdjustSelectionSet(list);
}

void frmGrids::MarkRAWFeatureCodeAsSelected(const std::string& feature, bool clearFirst) {
    selection().MarkRAWFeatureCodeAsSelected(feature, clearFirst);
}

void frmGrids::ReFeatureSelectedPoints(const std::string& newFeature) {
    selection().ReFeatureSelectedPoints(newFeature);
}

void frmGrids::SelectAllStringsTouched() {
    selection().SelectAllStringsTouched();
}

std::optional<OrlithNode> frmGrids::GetSingleParentNode() {
    return selection().GetSingleParentNode();
}

void frmGrids::EnsureCurrentRowVisible(OrlithGrid& grid, bool expand) {
    SelectionSync::EnsureCurrentRowVisible(grid, expand);
}

std::string frmGrids::SaveGridSelection(const OrlithGrid& grid) {
    return SelectionSync::SaveGridSelection(grid);
}

void frmGrids::RestoreGridSelection(OrlithGrid& grid, const std::string& saved) {
    SelectionSync::RestoreGridSelection(grid, saved);
}

bool frmGrids::isbetween(const Qivutils::pt2d& point, const Qivutils::pt2d& corner1,
                         const Qivutils::pt2d& corner2) {
    return SelectionSync::isbetween(point, corner1, corner2);
}

// ---- string edits ----

void frmGrids::JoinStrings(int row1, int row2) {
    stringEdits().JoinStrings(row1, row2);
}

void frmGrids::BreakString(int row) {
    stringEdits().BreakString(row);
}

void frmGrids::ReverseString(int row) {
    stringEdits().ReverseString(row);
}

void frmGrids::ReverseFeature(OrlithNode& string) {
    stringEdits().ReverseFeature(string);
}

void frmGrids::insertSurveyStringNode(int& row, const Qivutils::pt3d& newPoint) {
    stringEdits().insertSurveyStringNode(row, newPoint);
}

int frmGrids::deleteFeature(const std::string& pointHandle, bool select) {
    return stringEdits().deleteFeature(pointHandle, select);
}

void frmGrids::SwitchFeature(int row, const std::string& newFeature, bool& oldWasString, bool& newIsString,
                             std::string& oldHandle, std::string& newHandle) {
    stringEdits().SwitchFeature(row, newFeature, oldWasString, newIsString, oldHandle, newHandle);
}

void frmGrids::MergePointIntoFeature(OrlithNode& target, OrlithNode& point) {
    stringEdits().MergePointIntoFeature(target, point);
}

void frmGrids::MergeFeatures(OrlithNode& target, OrlithNode& source) {
    stringEdits().MergeFeatures(target, source);
}

std::optional<OrlithNode> frmGrids::FindInsertionLocation(OrlithNode& group, int rawRow) {
    return stringEdits().FindInsertionLocation(group, rawRow);
}
