#include "ShotFeatureMove.h"

#include <memory>
#include <numeric>

#include "DependsTable.h"
#include "DrawingWalk.h"
#include "GenerationContext.h"
#include "SurveyRows.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "platform/grid/GridRowWrites.h"
#include "survey/FeaturePointIndex.h"
#include "survey/FeatureTreeBuilder.h"
#include "survey/SelectionSync.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"
#include "survey/frmLib.h"
#include "survey/modMyGetFeature.h"

namespace drawing {

namespace {

constexpr int kAlongString = 2;                            // a symbol or text turned along the string
constexpr int kFeatureTextFirst = 3, kFeatureTextLast = 4; // texts written once a string
constexpr const char* kSpread = "$spr$";                   // a symbol spread between points

bool OneCode(const std::string& code) {
    return !code.empty() && code.find_first_of(" ,;") == std::string::npos;
}

bool NoOffset(const std::string& dimension) {
    double inOut = 0, leftRight = 0;
    return !FeatureTreeBuilder::isAadjustment(dimension, inOut, leftRight);
}

} // namespace

ShotFeatureMove::ShotFeatureMove(frmGrids& grids, DependsTable& depends, DrawingWalk& walk)
    : grids_(grids), depends_(depends), walk_(walk) {}

bool ShotFeatureMove::plainPointFeature(const std::string& code, std::string& feature) const {
    FeatureDefinition d;
    if (!definitionOfOneCode(code, d)) return false;
    // A breakline feature's points make breaklines of their strings.
    const bool point =
        vb::Val(d.FeatureType) == 0 && d.Method == 0 && d.StartEnd == 0 && d.Curve == 0 && d.BRK != 1;
    if (!point || d.ADJIO != 0 || d.ADJLR != 0) return false;
    if (!NoOffset(d.Dim1) || !NoOffset(d.Dim2) || !NoOffset(d.Dim3)) return false;
    feature = d.Name;
    return drawnPointByPoint(feature);
}

// The one feature a code of its own names (any kind).
bool ShotFeatureMove::featureOfOneCode(const std::string& code, std::string& feature) const {
    FeatureDefinition d;
    if (!definitionOfOneCode(code, d)) return false;
    feature = d.Name;
    return true;
}

// The library's definition of the one feature a code of its own names.
bool ShotFeatureMove::definitionOfOneCode(const std::string& code, FeatureDefinition& d) const {
    if (!OneCode(code)) return false;
    std::string parsed = code;
    VN5::ResetFeature(d);
    return modMyGetFeature::MyGetFeature(grids_.Library().Table(), parsed, d) && !d.Name.empty();
}

// Each visualisation row draws at its own point, whatever the points around it.
bool ShotFeatureMove::drawnPointByPoint(const std::string& feature) const {
    frmLib& library = grids_.Library();
    if (!library.LoadVisGrid(feature)) return true; // drawn as its points alone
    const vn::grid::Grid& vis = library.gridVis;
    for (int n = 1; n < vis.Rows(); ++n) {
        const std::string_view kind = vis.TextView(n, 0);
        const int orientation = WholeValue(vis.TextView(n, 4));
        if (kind == kSymbolRow) {
            if (orientation == kAlongString || vb::LCase(std::string(vis.TextView(n, 3))) == kSpread)
                return false;
        } else if (kind == kTextRow) {
            if (orientation == kAlongString ||
                (orientation >= kFeatureTextFirst && orientation <= kFeatureTextLast))
                return false;
        } else if (!kind.empty()) {
            return false;
        }
    }
    return true;
}

// The one point row of the raw row, from the tree's point index; -1 when none
// or several.
int ShotFeatureMove::onlyPointRowOf(int rawRow) const {
    const std::vector<int> rows = survey::FeaturePointIndex::Of(grids_.gridFeat, grids_.gridRAW)
                                      .PointRowsOfRaw(grids_.gridFeat, grids_.gridRAW, rawRow);
    return rows.size() == 1 ? rows.front() : -1;
}

std::optional<ShotFeatureMove::Plan> ShotFeatureMove::Check(int rawRow, const std::string& oldCode,
                                                            const std::string& newCode) const {
    Plan plan{rawRow, -1, {}, {}, false, false};
    if (!enabled_) return std::nullopt;
    plan.fromPlain = plainPointFeature(oldCode, plan.from);
    plan.toPlain = plainPointFeature(newCode, plan.to);
    if (!plan.fromPlain && !plan.toPlain) return std::nullopt;
    if ((!plan.fromPlain && !featureOfOneCode(oldCode, plan.from)) ||
        (!plan.toPlain && !featureOfOneCode(newCode, plan.to)) || plan.from == plan.to)
        return std::nullopt;
    const SurveyRows& rows = walk_.Rows();
    const OrlithGrid& raw = grids_.gridRAW;
    if (rows.RawDeleted(rawRow)) return std::nullopt;
    for (const char* offset : {"72", "73"})
        if (vb::Val(rows.RawCell(rawRow, offset)) != 0) return std::nullopt;
    // The whole rebuild builds the raw rows the user selected too.
    for (int row : SelectionSync::SelectedRows(raw))
        if (row != rawRow) return std::nullopt;
    plan.pointRow = onlyPointRowOf(rawRow);
    if (plan.pointRow < 0) return std::nullopt;
    const int group = rows.GroupOf(plan.pointRow);
    if (group < 0 || rows.FeatureOfGroup(group) != plan.from) return std::nullopt;
    if ((plan.fromPlain && !oneStringOffBreaklines(plan.from)) ||
        (plan.toPlain && !oneStringOffBreaklines(plan.to)))
        return std::nullopt;
    return plan;
}

// The point row, and its string and group when it was their last.
void ShotFeatureMove::removePointRow(int pointRow) {
    const SurveyRows& rows = walk_.Rows();
    const int string = rows.StringOf(pointRow);
    const int group = rows.GroupOf(pointRow);
    OrlithGrid& feat = grids_.gridFeat;
    const bool lastOfString = rows.PointsEnd(string) == string + 2;
    const bool lastOfGroup = lastOfString && string == group + 1 &&
                             (string + 2 >= feat.Rows() || feat.RowOutlineLevel(string + 2) <= kGroupLevel);
    feat.RemoveItem(pointRow);
    if (lastOfString) feat.RemoveItem(string);
    if (lastOfGroup) feat.RemoveItem(group);
}

// Whether the feature's rows are one string (or none) whose points are on no
// breakline: the model's breaklines follow the strings, which the whole
// rebuild makes afresh, and a point goes into the last of several strings.
bool ShotFeatureMove::oneStringOffBreaklines(const std::string& feature) const {
    const SurveyRows& rows = walk_.Rows();
    const vn::grid::Grid& feat = rows.Feat();
    int row = feat.FixedRows();
    while (row < feat.Rows() &&
           !(feat.Outline().Level(row) == kGroupLevel && rows.FeatureOfGroup(row) == feature))
        ++row;
    int strings = 0;
    for (++row; row < feat.Rows() && feat.Outline().Level(row) > kGroupLevel; ++row) {
        if (feat.Outline().Level(row) == kStringLevel && ++strings > 1) return false;
        if (rows.Cell(row, FieldOrder.FeatModel) == "2") return false;
    }
    return true;
}

// The point row the build made for the raw row: among the rows it wrote (the
// tree's rows moved, so the index would read the tree whole); the tree walked
// when they hold none or several.
int ShotFeatureMove::newPointRow(int rawRow, std::uint64_t builtSince) const {
    const OrlithGrid& feat = grids_.gridFeat;
    const auto pointOfRaw = [&](int row) {
        return feat.RowOutlineLevel(row) == kPointLevel &&
               FeatureRows::RawRowOf(feat, grids_.gridRAW, row) == rawRow;
    };
    auto only = [&](const auto& rows) {
        int found = -1;
        for (int row : rows) {
            if (!pointOfRaw(row)) continue;
            if (found >= 0) return -1;
            found = row;
        }
        return found;
    };
    if (const int row = only(vn::grid::GridRowWrites(feat.VSFlexgrid()).Since(builtSince)); row >= 0)
        return row; // the shot's only point: Check found one, and it went before the build
    std::vector<int> all(static_cast<std::size_t>(std::max(feat.Rows() - feat.FixedRows(), 0)));
    std::iota(all.begin(), all.end(), feat.FixedRows());
    return only(all);
}

// The selected raw row built into the tree in the grid: one row inserted,
// where a build aside would write the whole tree again.
void ShotFeatureMove::buildInPlace() {
    FeatureTreeBuilder builder = grids_.FeatureTree();
    builder.SetSelectedBuildInPlace(true);
    builder.Build(false, VN5::VN5GetINI("importsettings", "bendstrings") == "1");
}

// A selected build adds the point after the last of its string: it goes among
// the string's points by raw row, as a build of the whole feature places it.
int ShotFeatureMove::placeByRawRow(int pointRow) {
    const SurveyRows& rows = walk_.Rows();
    const int string = rows.StringOf(pointRow);
    const int rawRow = rows.RawRow(pointRow);
    // The points before it are in raw order: the first of them past its raw row.
    int target = rows.FirstPoint(string);
    for (int count = pointRow - target; count > 0;) {
        const int half = count / 2;
        if (rows.RawRow(target + half) < rawRow)
            target += half + 1, count -= half + 1;
        else
            count = half;
    }
    if (target == pointRow) return pointRow;
    vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
    auto moved = std::make_unique<vn::grid::GridRow>(feat.RowAt(pointRow));
    feat.RemoveItem(pointRow);
    feat.InsertRow(target, std::move(moved));
    return target;
}

int ShotFeatureMove::Apply(const Plan& plan, const std::function<void()>& beforeDrawing) {
    const WholeGridChange tree(grids_.gridFeat);
    Leave(plan);
    return join(plan, beforeDrawing);
}

int ShotFeatureMove::PlaceJoined(const Plan& plan) {
    const int row = onlyPointRowOf(plan.rawRow);
    const SurveyRows& rows = walk_.Rows();
    if (row < 0 || rows.GroupOf(row) < 0 || rows.FeatureOfGroup(rows.GroupOf(row)) != plan.to) return -1;
    const WholeGridChange tree(grids_.gridFeat);
    return placeByRawRow(row);
}

void ShotFeatureMove::Leave(const Plan& plan) {
    if (const std::string handle(walk_.Rows().Handle(plan.pointRow)); !handle.empty())
        depends_.RemoveAllDependantsOf({handle});
    const WholeGridChange tree(grids_.gridFeat);
    removePointRow(plan.pointRow);
}

int ShotFeatureMove::join(const Plan& plan, const std::function<void()>& beforeDrawing) {
    OrlithGrid& raw = grids_.gridRAW;
    OrlithGrid& feat = grids_.gridFeat;
    // Check found no other raw row selected.
    if (!raw.IsSelected(plan.rawRow)) raw.SetIsSelected(plan.rawRow, true);
    const std::uint64_t built = vn::grid::GridRowWrites(feat.VSFlexgrid()).Clock();
    buildInPlace();
    int row = newPointRow(plan.rawRow, built);
    if (row < 0) return -1;
    row = placeByRawRow(row);
    SelectionSync::ClearSelection(feat);
    feat.SetIsSelected(row, true);
    if (beforeDrawing) beforeDrawing();
    walk_.CreateDrawing(false);
    return row;
}

} // namespace drawing
