#include "ChangePropagation.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "DrawingWalk.h"
#include "GenerationErrors.h"
#include "ShotFeatureMove.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/TesselHost.h"
#include "survey/frmGrids.h"
#include "survey/hosts/SurfaceTools.h"

namespace drawing {

namespace {

constexpr const char* kStepLineDetails = ",STEPLINE,";
constexpr const char* kGeneratedField = ",GEN";

} // namespace

ChangePropagation::ChangePropagation(frmGrids& grids, CadEntitiesPort& cad, DependsTable& depends,
                                     DrawingWalk& walk)
    : grids_(grids), cad_(cad), depends_(depends), walk_(walk) {}

int ChangePropagation::walkMatches(const std::string& match, const std::string& change,
                                   const std::string& value, bool remove, bool once) {
    if (depends_.Rows() == 0) return 0;
    depends_.AddDepends("S", "", "");
    const std::vector<int> rows = depends_.RowsNaming(match);
    std::vector<std::string> dependants;
    for (int row : rows) dependants.emplace_back(depends_.Dependant(row));
    std::string previous;
    int changed = 0;
    for (const std::string& dependant : dependants) {
        if (!once || dependant != previous) {
            cad_.ChangeProperty(dependant, change, value, false);
            ++changed;
        }
        previous = dependant;
    }
    if (remove) {
        // Deleting a dependant may have removed rows of its own (a pattern's
        // parts), moving the rest up: the rows are found again before they go.
        depends_.RemoveRows(depends_.RowsNaming(match)); // in one pass
    }
    cad_.Redraw();
    return changed;
}

int ChangePropagation::LIBUPDATE(const std::string& match, const std::string& change,
                                 const std::string& value) {
    return vn::Guarded("LIBUPDATE", errors::LIBUPDATE,
                       [&] { return walkMatches(match, change, value, change == "DEL", false); });
}

int ChangePropagation::LIBUPDATEFEAT(const std::string& match, const std::string& change,
                                     const std::string& value) {
    return vn::Guarded("LIBUPDATEFEAT", errors::LIBUPDATEFEAT,
                       [&] { return walkMatches(match, change, value, false, true); });
}

void ChangePropagation::SURVEYUPDATE(const std::string& handle, const std::string& change,
                                     const std::string& value) {
    vn::Guarded("SURVEYUPDATE", errors::SURVEYUPDATE, [&] {
        if (depends_.Rows() > 0) depends_.AddDepends("S", "", "");
        cad_.ChangeProperty(handle, change, value, false);
        bool follow = false;
        for (int row = 0; row < depends_.Rows(); ++row) {
            if (depends_.Master(row) != handle) continue;
            const std::string_view details = depends_.Details(row);
            follow = follow || details.find(kGeneratedField) != std::string_view::npos;
            if (details != kStepLineDetails)
                cad_.ChangeProperty(std::string(depends_.Dependant(row)), change, value, follow);
        }
        cad_.Redraw();
    });
}

int ChangePropagation::groupRow(const std::string& feature) const {
    const vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
    const std::string text = feature + " Features";
    for (int row = feat.FixedRows(); row < feat.Rows(); ++row)
        if (feat.Outline().Level(row) == kGroupLevel && feat.TextView(row, 0) == text) return row;
    return -1;
}

// A node row with every row below it, in one pass over the rows after them
// (a feature of many points moved the rest of the tree once, not once a row),
// undone as one change of the tree.
void ChangePropagation::removeNode(int row) {
    OrlithGrid& feat = grids_.gridFeat;
    const WholeGridChange oneUndo(feat);
    std::vector<int> rows(static_cast<std::size_t>(feat.VSFlexgrid().Outline().NodeSubtreeEnd(row) - row));
    std::iota(rows.begin(), rows.end(), row);
    feat.RemoveItems(rows);
}

void ChangePropagation::RemoveFeature(const std::string& feature) {
    vn::Guarded("RemoveFeature", errors::RemoveFeature, [&] {
        if (feature.empty()) return;
        const int group = groupRow(feature);
        if (group < 0) return;
        const SurveyRows& rows = walk_.Rows();
        const int end = rows.Feat().Outline().NodeSubtreeEnd(group);
        std::vector<std::string> points; // their rows go in one pass
        for (int row = group + 1; row < end; ++row)
            if (rows.Feat().Outline().Level(row) == kPointLevel && !rows.Handle(row).empty())
                points.emplace_back(rows.Handle(row));
        depends_.RemoveAllDependantsOf(points);
        removeNode(group);
        cad_.Redraw();
    });
}

void ChangePropagation::FullDeleteSpecificFeature(int stringRow) {
    vn::Guarded("FullDeleteSpecificFeature", errors::FullDeleteSpecificFeature, [&] {
        const SurveyRows& rows = walk_.Rows();
        if (rows.Feat().Outline().Level(stringRow) != kStringLevel) return;
        depends_.RemoveAllDepentantCAD(std::string(rows.Handle(stringRow)));
        std::vector<int> rawRows;
        for (int row = rows.FirstPoint(stringRow); row < rows.PointsEnd(stringRow); ++row) {
            rawRows.push_back(rows.RawRow(row));
            cad_.DeletebyHandle(std::string(rows.Handle(row)));
        }
        const int group = rows.GroupOf(stringRow);
        removeNode(stringRow);
        if (group >= 0 && rows.Feat().Outline().NodeSubtreeEnd(group) == group + 1) removeNode(group);
        grids_.FeatureTree().RemoveRawRows(std::move(rawRows));
    });
}

// The feature's drawing goes and comes back: the depends tables' rows are
// kept as the rows that changed (a row-by-row record of a large feature's
// rows took several times their memory).
void ChangePropagation::RedoAllFeature(const std::string& feature, const std::string& selectionChange) {
    vn::Guarded("RedoAllFeature", errors::RedoAllFeature, [&] {
        const WholeGridChange depends(grids_.gridDepends), featureDepends(grids_.gridFeatDepends);
        const std::map<int, std::string> strings = breaklineStringsByRawRow();
        grids_.Selection().MarkRAWFeatureCodeAsSelected(feature, true);
        grids_.Selection().AdjustSelectionSet(selectionChange);
        grids_.Selection().MatchRawGridSelectionInFeatGrid();
        const std::map<int, std::string> marks = modelMarksOfSelectedShots();
        RemoveFeature(feature);
        grids_.CreateFeatureGrid(false);
        grids_.Selection().MatchRawGridSelectionInFeatGrid();
        sendChangedModelStates(marks);
        walk_.CreateDrawing(false);
        followBreaklineStrings(strings);
    });
}

bool ChangePropagation::MoveShotToFeature(int rawRow, const std::string& oldCode,
                                          const std::string& newCode) {
    return vn::Guarded("RedoAllFeature", errors::RedoAllFeature, [&] {
        ShotFeatureMove move(grids_, depends_, walk_);
        const std::optional<ShotFeatureMove::Plan> plan = move.Check(rawRow, oldCode, newCode);
        if (!plan) return false;
        const WholeGridChange depends(grids_.gridDepends), featureDepends(grids_.gridFeatDepends);
        const std::map<int, std::string> marks{
            {rawRow, std::string(walk_.Rows().Cell(plan->pointRow, FieldOrder.FeatModel))}};
        move.Apply(*plan, [&] { sendChangedModelStates(marks); });
        return true;
    });
}

std::map<int, std::string> ChangePropagation::breaklineStringsByRawRow() const {
    std::map<int, std::string> strings;
    const SurveyRows& rows = walk_.Rows();
    const vn::grid::Grid& feat = rows.Feat();
    for (int row = 1; row < feat.Rows(); ++row) {
        if (feat.Outline().Level(row) != kStringLevel) continue;
        const int end = rows.PointsEnd(row);
        bool breakline = false;
        for (int point = rows.FirstPoint(row); point < end && !breakline; ++point)
            breakline = rows.Cell(point, FieldOrder.FeatModel) == "2";
        if (!breakline) continue;
        // Known by its shots (its first and how many), not by its rows, which a rebuild moves.
        const std::string id = std::to_string(rows.RawRow(rows.FirstPoint(row))) + "+" +
                               std::to_string(end - rows.FirstPoint(row));
        for (int point = rows.FirstPoint(row); point < end; ++point) strings[rows.RawRow(point)] = id;
    }
    return strings;
}

// A shot moved between strings (a new field code): the model's breaklines run
// along the strings it was made from, so a shot that left or joined a string
// with a breakline has it made afresh, as "toolfulltri" would make it.
void ChangePropagation::followBreaklineStrings(const std::map<int, std::string>& before) {
    const std::map<int, std::string> after = breaklineStringsByRawRow();
    if (before == after || !grids_.Shots().HasSurfaceModel()) return;
    if (SurfaceTools* tools = grids_.GetSurfaceTools()) tools->MakeModelAfresh();
}

// Only the shots the rebuild takes (the selected raw rows) are asked after it:
// a mark kept for every point of a large survey cost more than the rebuild.
std::map<int, std::string> ChangePropagation::modelMarksOfSelectedShots() const {
    std::map<int, std::string> marks;
    const SurveyRows& rows = walk_.Rows();
    const OrlithGrid& raw = grids_.gridRAW;
    for (int row = 1; row < rows.Feat().Rows(); ++row) {
        if (rows.Feat().Outline().Level(row) != kPointLevel) continue;
        const int shot = rows.RawRow(row);
        if (shot > 0 && shot < raw.Rows() && raw.IsSelected(shot))
            marks.emplace(shot, std::string(rows.Cell(row, FieldOrder.FeatModel)));
    }
    return marks;
}

// A point rebuilt from its code takes the Model cell its feature gives it (a
// shot taken out of the model, given a code of a modelled feature, is in it
// again): the model follows each point whose cell changed, triangulated again
// once (a triangulation writes the model's report afresh: none when nothing changed).
void ChangePropagation::sendChangedModelStates(const std::map<int, std::string>& before) {
    const SurveyRows& rows = walk_.Rows();
    std::vector<int> changed;
    for (int row : SelectionSync::SelectedRows(grids_.gridFeat)) {
        if (grids_.gridFeat.RowOutlineLevel(row) != kPointLevel) continue;
        const auto old = before.find(rows.RawRow(row));
        if (old != before.end() && old->second != rows.Cell(row, FieldOrder.FeatModel))
            changed.push_back(row);
    }
    ShotCoordinator shots = grids_.Shots();
    if (shots.UpdateBXYStatuses(changed, {TesselHost::kPointDTM, TesselHost::kPointBreakline}) > 0)
        shots.TriangulateModelAgain();
}

void ChangePropagation::UpdateAttribsOfNewFeature(int sourceStringRow) {
    vn::Guarded("UpdateAttribsOfNewFeature", errors::UpdateAttribsOfNewFeature, [&] {
        const SurveyRows& rows = walk_.Rows();
        const int lastRaw = grids_.gridRAW.Rows() - 1;
        int found = -1;
        for (int row = rows.Feat().Rows() - 1; row > 0 && found < 0; --row)
            if (rows.RawRow(row) == lastRaw) found = row;
        if (found <= 0) {
            VN5::ShowMessage("New Feat Not Found");
            return;
        }
        const int newString = rows.StringOf(found);
        OrlithGrid& feat = grids_.gridFeat;
        int target = rows.FirstPoint(newString);
        for (int source = rows.FirstPoint(sourceStringRow);
             source < rows.PointsEnd(sourceStringRow) && target < rows.PointsEnd(newString);
             ++source, ++target) {
            feat.SetTextMatrix(target, FieldOrder.FeatCurve, std::string(rows.Curve(source)));
            feat.SetTextMatrix(target, FieldOrder.FeatModel,
                               std::string(rows.Cell(source, FieldOrder.FeatModel)));
        }
    });
}

} // namespace drawing
