/*
 * Keeps parallel copies of survey strings as survey data of their own, and supplies step lines and
 * per-vertex offset lists. For a request point, a run deletes what was generated from its string
 * before, offsets the string's live points, appends them as raw rows, rebuilds the feature tree
 * and marks the new points with the source handle. Generated points still without a drawing handle
 * are then selected and drawn. Adding and removing rows shifts feature row numbers, so values
 * needed later are copied out first and rows are found again by their raw row.
 */
#include "ParallelStrings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "DependsTable.h"
#include "DrawingWalk.h"
#include "FeatureArrays.h"
#include "GenerationErrors.h"
#include "core/Messages.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "platform/grid/GridRowChains.h"
#include "survey/AttributeLine.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

namespace drawing {

namespace {

constexpr const char* kGeneratedMark = "$GENERATED ";
constexpr const char* kStepLine = "STEPLINE";
constexpr double kHalfPi = 1.5707963267948966;

std::string Attribute(const std::string& key, const std::string& line) {
    std::string request = key;
    return AttributeLine::ExtractAttribute(request, line);
}

// The point moved d along the whole-circle bearing b (clockwise from north).
Point Along(const Point& p, double b, double d) {
    return {p[0] + d * std::sin(b), p[1] + d * std::cos(b), p[2]};
}

// Exactly the raw rows from the first to the last are selected.
void SelectRawRowsFrom(frmGrids& grids, int first) {
    // Row 0 is left out, and a row already in the wanted state is not written again.
    for (int raw = 1; raw < grids.gridRAW.Rows(); ++raw)
        if (grids.gridRAW.IsSelected(raw) != (raw >= first)) grids.gridRAW.SetIsSelected(raw, raw >= first);
}

} // namespace

ParallelStrings::ParallelStrings(SurveyRows& rows, DrawingWalk& walk, CADctrl& cad, DependsTable& depends)
    : rows_(rows), walk_(walk), cad_(cad), depends_(depends) {}

// The requests are found by the raw row of their point, since making and
// removing strings moves the feature rows; generated points are never
// searched (they carry no request).
void ParallelStrings::AppendParStrs(bool all) {
    vn::Guarded("AppendParStrs", errors::AppendParStrs, [&] {
        frmGrids& grids = rows_.Grids();
        // Without a generation method column no point can ask for a parallel.
        if (FieldOrder.FeatMethod < 0) return;
        // When no selected row is a request the loop is skipped, but generated points left undrawn
        // are still looked for below.
        const bool requests = all || anySelectedRequest();
        for (int row = 1; requests && row < grids.gridFeat.Rows(); ++row) {
            if (rows_.Cell(row, FieldOrder.FeatMethod) != "1") continue;
            if (rows_.Feat().Outline().Level(row) != kPointLevel) continue;
            if (!all && !grids.gridFeat.IsSelected(row)) continue;
            const int raw = rows_.RawRow(row);
            // Later repeats are switched off before the loop reaches them; otherwise the same
            // parallel would be deleted and made a second time.
            answerRepeats(rows_.StringOf(row), row);
            RemoveGeneratedFeaturesOf(std::string(rows_.Handle(rows_.StringOf(row))));
            row = featureRowOfRaw(raw);
            generate(row, rows_.StringOf(row));
            // Making the string rebuilt the tree, so the loop has to go on from the request's
            // present row. With the old number it could pass over requests or meet one twice.
            row = featureRowOfRaw(raw);
        }
        if (!selectUndrawnGenerated()) return;
        // The raw selection has to be carried to the feature grid before the drawing walk starts.
        grids.Selection().MatchRawGridSelectionInFeatGrid();
        walk_.CreateDrawing(false);
    });
}

// Whether a selected point row asks for a parallel: the selected rows are
// read, not the tree, so that a run over a selection without one costs what
// it selected.
bool ParallelStrings::anySelectedRequest() const {
    const vn::grid::Grid& feat = rows_.Grids().gridFeat.VSFlexgrid();
    for (int i = 0; i < feat.Selection().SelectedRows(); ++i) {
        const int row = feat.Selection().SelectedRow(i);
        if (row >= 1 && rows_.Cell(row, FieldOrder.FeatMethod) == "1" &&
            rows_.Feat().Outline().Level(row) == kPointLevel)
            return true;
    }
    return false;
}

// Selects the raw rows of the generated points not drawn yet (those made by
// this run, as a run first removes what it made before); false when none.
bool ParallelStrings::selectUndrawnGenerated() {
    OrlithGrid& raw = rows_.Grids().gridRAW;
    std::vector<int> undrawn;
    bool marked = false;
    // A tree already known to hold no mark is not scanned at all; marked then stays false, which
    // agrees with what is remembered.
    for (int row = 1; !noneMarked() && row < rows_.Feat().Rows(); ++row) {
        // The generated mark first: the raw row is read only for the few points that carry it.
        if (rows_.Feat().Outline().Level(row) != kPointLevel ||
            rows_.Attribute(row).find(kGeneratedMark) == std::string_view::npos)
            continue;
        marked = true;
        // A point with a handle is already in the drawing.
        if (!rows_.Handle(row).empty()) continue;
        if (const int r = rows_.RawRow(row); r > 0 && r < raw.Rows()) undrawn.push_back(r);
    }
    readNoneMarked(!marked);
    vn::grid::RowChains::SortOnce(undrawn);
    // The rows selected now and those to be, in row order: every other row
    // stays unselected.
    std::vector<int> rows = raw.VSFlexgrid().Selection().SelectedRowList();
    rows.insert(rows.end(), undrawn.begin(), undrawn.end());
    vn::grid::RowChains::SortOnce(rows);
    // This also clears whatever was selected before, even when nothing is undrawn and the result
    // is false.
    for (int r : rows) {
        const bool wanted = std::binary_search(undrawn.begin(), undrawn.end(), r);
        if (r >= 1 && raw.IsSelected(r) != wanted) raw.SetIsSelected(r, wanted);
    }
    return !undrawn.empty();
}

// Searches the point rows from the top and gives -1 when none of them refers to the raw row.
int ParallelStrings::featureRowOfRaw(int raw) const {
    for (int row = 1; row < rows_.Feat().Rows(); ++row)
        if (rows_.Feat().Outline().Level(row) == kPointLevel && rows_.RawRow(row) == raw) return row;
    return -1;
}

void ParallelStrings::generate(int pointRow, int stringRow) {
    const std::string attributes(rows_.Attribute(pointRow));
    // A missing HOR: reads as 0, so a request without a horizontal offset makes nothing, even when
    // VER: is given. The string's earlier parallels have been deleted by then.
    const double hor = vb::Val(Attribute("HOR:", attributes));
    if (hor == 0) return;
    makeParallel(stringRow, hor, vb::Val(Attribute("VER:", attributes)), Attribute("PCODE:", attributes),
                 std::string(rows_.Handle(stringRow)));
}

bool ParallelStrings::makeParallel(int stringRow, double hor, double ver, const std::string& code,
                                   const std::optional<std::string>& source) {
    PointArray pts;
    // Points that are not live are left out here and in liveCurveAndModel alike, so the n-th
    // offset point and the n-th pair of cells belong to the same source point.
    const int n = walk_.Strings().GetFeatureString(stringRow, pts, kLivePointsOnly);
    if (n <= 1) return false;
    doParallelFeatureArray(pts, n, hor, ver);
    // The cells must be read before convertToSurvey, which rebuilds the tree and can make
    // stringRow stale.
    const std::vector<std::array<std::string, 2>> cells = liveCurveAndModel(stringRow);
    // The raw row count before the append is the number of the first new row. With 120 rows and 4
    // points, the new rows are 120 to 123 and take cells 0 to 3.
    const int firstRaw = rows_.Grids().gridRAW.Rows();
    convertToSurvey(pts, n, code, source);
    copyCurveAndModel(cells, firstRaw);
    return true;
}

void ParallelStrings::AddPStr(const FeatureAndOffsetsQuestion& ask) {
    vn::Guarded("AddPStr", errors::AddPStr, [&] {
        frmGrids& grids = rows_.Grids();
        const int row = grids.gridFeat.Row();
        if (row <= 0 || row >= grids.gridFeat.Rows() ||
            vb::Val(cad_.Selection().GetSelectionInfo("COUNT")) < 1)
            vn::RefuseInput("No Valid Selection");
        // A point row stands for its string, and a string row for itself; a feature row could hold
        // several strings and is refused.
        const int level = rows_.Feat().Outline().Level(row);
        if (level == kGroupLevel) vn::RefuseInput("No Feature Selected");
        const int stringRow = level == kPointLevel ? rows_.StringOf(row) : row;
        if (grids.mkStringId(stringRow, false).empty()) vn::RefuseInput("Not a String Feature");
        // An empty question function counts as an empty answer, which ends in the refusal below.
        const std::string answer = ask ? ask(grids.Library().GetFeatureList(99)) : std::string();
        const std::string feature = Qivutils::GetField(0, answer, ",");
        if (feature.empty()) vn::RefuseNothingGiven("No feature was given; no parallel string made");
        // When the library gives no field code for the feature, the feature's own name becomes the
        // code of the new points.
        const std::string code = grids.Library().FeatureBACKTOfield(feature);
        // The new string's points are selected to be drawn: the user's
        // selection is given back afterwards, the points added left unselected.
        const KeptSelection kept(grids.gridRAW, grids.gridFeat, KeptSelection::RowsAdded{});
        // The answer "KERB,2.5,-0.1" puts the copy 2.5 to the right and 0.1 lower. Unlike in
        // generate, a horizontal offset of 0 is not turned away here. Passing no source leaves the
        // points unmarked, so removeGenerated passes over them.
        if (!makeParallel(stringRow, vb::Val(Qivutils::GetField(1, answer, ",")),
                          vb::Val(Qivutils::GetField(2, answer, ",")), code.empty() ? feature : code,
                          std::nullopt))
            vn::RefuseNothingGiven("No parallel string was made");
        grids.Selection().MatchRawGridSelectionInFeatGrid();
        walk_.CreateDrawing(false);
        cad_.Redraw();
    });
}

// A later point of the string asking for the same parallel is answered by this one.
void ParallelStrings::answerRepeats(int stringRow, int requestRow) {
    const std::string request(rows_.Attribute(requestRow));
    // Only rows below the request are compared, as the caller walks the tree downwards.
    for (int row = requestRow + 1; row < rows_.PointsEnd(stringRow); ++row) {
        if (rows_.Cell(row, FieldOrder.FeatMethod) != "1") continue;
        const std::string other(rows_.Attribute(row));
        bool same = Attribute("PCODE:", other) == Attribute("PCODE:", request);
        // Offsets are compared as numbers, so "2.50" repeats "2.5", while the field codes above
        // must agree as text.
        for (const char* key : {"HOR:", "VER:"})
            same = same && vb::Val(Attribute(key, other)) == vb::Val(Attribute(key, request));
        if (same) rows_.Grids().gridFeat.SetTextMatrix(row, FieldOrder.FeatMethod, "0");
    }
}

// The points become raw rows coded with the field code and are built into the
// feature tree; their attribute lines carry the generated marker.
void ParallelStrings::convertToSurvey(const PointArray& pts, int count, const std::string& code,
                                      const std::optional<std::string>& source) {
    frmGrids& grids = rows_.Grids();
    const int firstRaw = grids.gridRAW.Rows();
    for (int i = 0; i < count; ++i) {
        std::string id;
        RawRows::AddShot(grids.gridRAW, code, {pts[i][0], pts[i][1], pts[i][2]}, id);
    }
    // The new rows are the only ones selected when the feature tree is built.
    SelectRawRowsFrom(grids, firstRaw);
    grids.CreateFeatureGrid(false);
    grids.SetFieldorder();
    if (!source) return;
    // Source handle 2F gives "$GENERATED 2F$", set after any attributes the point already has and
    // parted from them by a space. removeGenerated searches for this same text, so the two must
    // change together.
    const std::string marker = std::string(kGeneratedMark) + *source + "$";
    for (int row = 1; row < grids.gridFeat.Rows(); ++row) {
        // Raw rows are appended at the end, so a point row whose raw row is firstRaw or higher
        // belongs to the new string.
        if (rows_.Feat().Outline().Level(row) != kPointLevel || rows_.RawRow(row) < firstRaw) continue;
        std::string line(rows_.Attribute(row));
        line += (line.empty() ? "" : " ") + marker;
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatAttribute, line);
    }
}

// The Curve and Model cells of the string's live points, in order.
std::vector<std::array<std::string, 2>> ParallelStrings::liveCurveAndModel(int stringRow) const {
    std::vector<std::array<std::string, 2>> cells;
    Point p;
    for (int row = rows_.FirstPoint(stringRow); row < rows_.PointsEnd(stringRow); ++row)
        if (rows_.LivePoint(rows_.RawRow(row), p))
            cells.push_back(
                {std::string(rows_.Curve(row)), std::string(rows_.Cell(row, FieldOrder.FeatModel))});
    return cells;
}

// The new points (raw rows from the first new one) take the source points' cells in order.
void ParallelStrings::copyCurveAndModel(const std::vector<std::array<std::string, 2>>& cells, int firstRaw) {
    OrlithGrid& feat = rows_.Grids().gridFeat;
    for (int row = 1; row < feat.Rows(); ++row) {
        // The raw row's distance from the first new one is the index into the cells; point rows
        // outside that range are older ones and keep their values.
        const int i = rows_.RawRow(row) - firstRaw;
        if (rows_.Feat().Outline().Level(row) != kPointLevel || i < 0 || i >= static_cast<int>(cells.size()))
            continue;
        // Either column may be absent from the grid, and the other is still copied.
        if (FieldOrder.FeatCurve >= 0) feat.SetTextMatrix(row, FieldOrder.FeatCurve, cells[i][0]);
        if (FieldOrder.FeatModel >= 0) feat.SetTextMatrix(row, FieldOrder.FeatModel, cells[i][1]);
    }
}

void ParallelStrings::RemoveGeneratedFeaturesOf(const std::string& handle) {
    // The closing "$" keeps handle 2F from matching points generated from 2F1. An empty handle is
    // ignored, since it names no source string.
    if (!handle.empty()) removeGenerated(handle + "$");
}

void ParallelStrings::RemoveAllGeneratedFeatures() {
    // With an empty tail the search text is the bare mark, which is found in every marked point.
    removeGenerated("");
}

// Deletes the generated points whose marker starts with the text (every
// generated point for ""), their strings and features when emptied, their raw
// rows and their drawing.
void ParallelStrings::removeGenerated(const std::string& markerTail) {
    frmGrids& grids = rows_.Grids();
    OrlithGrid& feat = grids.gridFeat;
    const std::string marker = kGeneratedMark + markerTail;
    std::vector<int> rawRows;
    bool marked = false;
    const WholeGridChange oneUndo(feat); // the rows of the tree go as one change
    // Walks upwards, as removals shift the rows below. If the point at 12 goes with its string at
    // 11 and feature at 10, the next row looked at is 11, which held row 14 before: rows already
    // passed may be seen again, but none is missed. At the end of the grid the row count limits
    // the step instead.
    for (int row = feat.Rows() - 1; !noneMarked() && row >= 1; row = std::min(row, feat.Rows()) - 1) {
        if (rows_.Feat().Outline().Level(row) != kPointLevel) continue;
        const std::string_view attribute = rows_.Attribute(row);
        if (attribute.find(kGeneratedMark) == std::string_view::npos) continue;
        marked = true;
        if (attribute.find(marker) == std::string_view::npos) continue;
        // The drawing entities go first, because the handle that leads to them is read from the
        // row about to be removed.
        if (const std::string h(rows_.Handle(row)); !h.empty()) depends_.RemoveAllDepentantCAD(h);
        rawRows.push_back(rows_.RawRow(row));
        feat.RemoveItem(row);
        removeEmptyParents(row);
    }
    const bool none = !marked;
    // Raw rows are removed together after the walk; removing them one by one would shift the
    // numbers still being collected.
    grids.FeatureTree().RemoveRawRows(std::move(rawRows));
    // Recorded last, so that the change count includes what this run did. A run that found marks
    // records none as false even if it deleted them all, and the next scan settles it.
    readNoneMarked(none);
}

bool ParallelStrings::noneMarked() const {
    const vn::grid::Grid& tree = rows_.Grids().gridFeat.VSFlexgrid();
    // Both must agree: another grid could happen to have the same change count.
    return unmarkedTree_ == &tree && unmarkedAt_ == tree.ChangeCount();
}

void ParallelStrings::readNoneMarked(bool none) {
    const vn::grid::Grid& tree = rows_.Grids().gridFeat.VSFlexgrid();
    if (noneMarked()) return;
    // A null pointer never equals the tree's address, so the count stored beside it has no effect
    // when marks were found.
    unmarkedTree_ = none ? &tree : nullptr;
    unmarkedAt_ = tree.ChangeCount();
}

// After a point row was removed at row: its string, and then its feature,
// go when they have no rows left.
void ParallelStrings::removeEmptyParents(int row) {
    OrlithGrid& feat = rows_.Grids().gridFeat;
    // Goes from the string up to the feature. With a feature at 10, its string at 11 and its last
    // point removed at 12, the string goes and row becomes 11; the feature at 10 goes too unless
    // row 11 now holds another of its strings.
    for (int level : {kStringLevel, kGroupLevel}) {
        const int parent = row - 1;
        // Another point directly above means the string still has rows, and then the feature is
        // not looked at either.
        if (parent < 1 || rows_.Feat().Outline().Level(parent) != level) break;
        // The row that moved up into the gap lies deeper than the parent, so it is a remaining
        // child. This relies on level numbers growing with depth.
        if (row < feat.Rows() && rows_.Feat().Outline().Level(row) > level) break;
        if (const std::string h(rows_.Handle(parent)); !h.empty()) depends_.RemoveAllDepentantCAD(h);
        feat.RemoveItem(parent);
        row = parent;
    }
}

void ParallelStrings::AppendStepLines(const Point& centre, double width, double length, double rotation,
                                      int steps, int row, bool removeExisting) {
    // The qualifier is needed to reach the free function, as the plain name would find this
    // member.
    drawing::AppendStepLines(rows_, cad_, depends_, centre, width, length, rotation, steps, row,
                             removeExisting);
}

void AppendStepLines(SurveyRows& rows, CadEntitiesPort& cad, DependsTable& depends, const Point& centre,
                     double width, double length, double rotation, int steps, int row, bool removeExisting) {
    vn::Guarded("AppendStepLines", errors::AppendStepLines, [&] {
        const std::string point(rows.Handle(row));
        // Earlier lines must go before new ones are recorded, since both carry the same kind and
        // would be deleted alike.
        if (removeExisting) depends.RemoveSpecifiDependancies(point, std::string(",") + kStepLine + ",");
        double t = -length / 2;
        // With length 8 and 4 steps, t starts at -4 and the lines fall at -2, 0 and 2; the two
        // ends get none. One step or fewer draws nothing, and the division is not reached.
        for (int i = 0; i <= steps - 2; ++i) {
            t += length / steps;
            const Point a = Along(centre, rotation, t);
            // Starts half the width to the left of the axis and runs the full width to the right,
            // so a width of 3 spans 1.5 on either side. The heights stay those of the centre.
            const Point s = Along(a, rotation - kHalfPi, width / 2);
            const Point e = Along(s, rotation + kHalfPi, width);
            bool closed = false;
            const std::string line = cad.CREATEpoly({s, e}, "CAD", 0, "", closed, "");
            depends.AddDepends(point, line, kStepLine);
        }
    });
}

std::string ParallelStrings::GetFullOffsetString(const std::string& master, const std::string& formula) {
    return vn::Guarded("GetFullOffsetString", errors::GetFullOffsetString, [&] {
        const std::optional<OrlithNode> string = rows_.Grids().GetSurveyNode(master);
        // An unknown handle gives an empty list, which FixFullOffsetString leaves empty.
        if (!string) return std::string();
        const bool left =
            formula.find("math(") == std::string::npos && formula.find_first_of("Ll") != std::string::npos;
        std::string list, previous;
        for (int row = rows_.FirstPoint(string->Row()); row < rows_.PointsEnd(string->Row()); ++row) {
            std::string label;
            std::string v = walk_.Texts().ProcessTextFormula(row, formula, label);
            // The sign is set before the value is remembered, so an inherited offset is not
            // negated twice. For a left formula the values "", "2", "" give ",-2,-2,".
            if (!v.empty() && left) v = "-" + v;
            if (v.empty()) v = previous;
            previous = v;
            // Each point row adds a field, even an empty one, so that the fields stay in step with
            // the points.
            list += v + ",";
        }
        return list;
    });
}

std::string ParallelStrings::FullOffsets(const std::string& master, const std::string& formula, bool closed) {
    return FixFullOffsetString(GetFullOffsetString(master, formula), closed);
}

OffsetFormulaSource::Points ParallelStrings::StringPoints(const std::string& master) {
    PointArray pts;
    // An unknown handle gives no points.
    if (const std::optional<OrlithNode> string = rows_.Grids().GetSurveyNode(master))
        walk_.Strings().GetFeatureString(string->Row(), pts, kWithShapes);
    return pts;
}

OffsetFormulaSource::Points ParallelStrings::CurveFitted(const std::string& master, Points points) {
    // For an unknown handle the points come back as they were passed in.
    if (const std::optional<OrlithNode> string = rows_.Grids().GetSurveyNode(master))
        doCurveFeatureArray(rows_, string->Row(), points);
    return points;
}

std::string FixFullOffsetString(const std::string& list, bool closed) {
    return vn::Guarded("FixFullOffsetString", errors::FixFullOffsetString, [&] {
        std::vector<std::string> fields;
        // A field counts only when a comma ends it, so text after the last comma is dropped.
        for (std::size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos;
             start = comma + 1)
            fields.push_back(list.substr(start, comma - start));
        const auto first =
            std::find_if(fields.begin(), fields.end(), [](const std::string& f) { return !f.empty(); });
        // ",-2,-2," becomes "-2,-2,-2,", and a closed polyline gets a fourth "-2,". When no field
        // has a value, all of them stay empty.
        if (first != fields.end()) std::fill(fields.begin(), first, *first);
        std::string fixed;
        for (const std::string& f : fields) fixed += f + ",";
        if (closed && !fields.empty()) fixed += fields.front() + ",";
        return fixed;
    });
}

} // namespace drawing
