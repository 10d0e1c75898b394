/*
 * Turns clicks in the drawing into edits of the survey grids or the drawing's labels.
 * RunPickCommand sets the mode and loops: PickOnce turns a click into an entity handle,
 * CAD_selectionChnage selects it in the grids, and Route makes the edit that ClickMode names. The
 * steps report back through members rather than return values: changes_ counts successful picks,
 * missed_ holds the reason for a failed one, and nodeCancelled_ stops the loop. Route may also
 * change ClickMode, which moves a join to its second pick or ends the command.
 */
#include "ClickModes.h"

#include "SurveyPointPlaces.h"

#include "core/Messages.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace vn::shell {

namespace {

constexpr int kStringLevel = 2;
// Only rows at this outline level are measured as points. Two adjacent ones make a segment, so a
// row of another level between two strings keeps them from being bridged.
constexpr int kPointLevel = 3;

const std::map<int, const char*>& Prompts() {
    static const std::map<int, const char*> prompts = {
        {kCadSelect, "Select CAD"},
        {kJoinFirst, "Select End Of First String"},
        {kJoinSecond, "Select Start Of Second String"},
        {kReverse, "Select String To Reverse"},
        {kDtmOn, "Select Point To Include in DTM"},
        {kDtmOff, "Select Point To Exclude in DTM"},
        {kBrkOn, "Select Segment to Set as BRK line"},
        {kBrkOff, "Select Segment to Remove BRK line"},
        {kCurve, "Select Segment to Curve"},
        {kStraighten, "Select Segment to Straighten"},
        {kBreak, "Select String Segment to Break"},
        {12, "Select Batter String"},
        {14, "Select Polygon"},
        {15, "Select PolyLine"},
        {kToggleCurve, "Select Segment to Toggle"},
        {kDiamond, "Select 1st Diamond Line"},
        {20, "Select Spoil Heap Boundary"},
        {kToggleText, "Select Survey Pt to Toggle Text"},
        {kToggleOneText, "Select Text to Toggle"},
        {kToggleSymbol, "Select Symbol to Toggle"},
        {kToggleTextSymbol, "Select Symbol to Toggle Text & Symbol"},
        {kInsertNode, "Select String to Insert New node into"},
        {kTextMoveLoop, "Select Next Text String"},
        {kToggleVisibility, "Select Item to Toggle"},
        {kRoadCentreLine, "Select Horizontal Centre Line"},
    };
    return prompts;
}

// Needs at least x and y; a pick without a height is written with 0 as its third value.
std::string PointText(const std::vector<double>& p) {
    return vb::FormatFixed(p[0], 3) + "," + vb::FormatFixed(p[1], 3) + "," +
           vb::FormatFixed(p.size() > 2 ? p[2] : 0.0, 3);
}

// The plan distance from p to the segment a-b.
double SegmentDistance(const Qivutils::pt3d& p, const Qivutils::pt3d& a, const Qivutils::pt3d& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    // t is the place of p's projection along a-b, held to 0..1 so that the distance beyond an end
    // is taken to that end. For a=(0,0), b=(10,0), p=(12,3), t is 1.2, becomes 1, and the distance
    // is hypot(2,3), about 3.61. A segment of no length is measured to a, which avoids dividing by
    // zero.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The collapsed rows of the feature tree. A routed pick opens the tree to show
// its point; a command refused closes them again, leaving the project's bytes.
std::vector<int> CollapsedRows(const OrlithGrid& feat) {
    std::vector<int> rows;
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.VSFlexgrid().Outline().IsCollapsed(row)) rows.push_back(row);
    return rows;
}

void CollapseAgain(OrlithGrid& feat, const std::vector<int>& rows) {
    // The row count is checked again because the list was taken before the picks ran.
    for (int row : rows)
        if (row < feat.Rows() && !feat.VSFlexgrid().Outline().IsCollapsed(row)) feat.SetIsCollapsed(row, 1);
}

} // namespace

std::string ClickModePrompt(int mode) {
    const auto it = Prompts().find(mode);
    return it == Prompts().end() ? std::string() : it->second;
}

// Modes left out here look for a survey point instead, even label modes such as 21, 23 and 24,
// which then toggle by that point's handle.
bool IsCadSelectionMode(int mode) {
    return mode == 1 || mode == 12 || mode == 14 || mode == 20 || mode == 22 || mode == kTextMoveLoop ||
           mode == 27 || mode == kRoadCentreLine;
}

bool IsSegmentMode(int mode) {
    // The range test relies on kBrkOn to kBreak being the consecutive values 7 to 11; a new mode
    // numbered between them would count as a segment mode.
    return (mode >= kBrkOn && mode <= kBreak) || mode == kToggleCurve || mode == kInsertNode;
}

void ClickModes::Tell(const std::string& text) const {
    if (feedback) feedback(text);
}

void ClickModes::SetClickMode(int mode) {
    // The selection is cleared only on a real change to survey selection, so RunPickCommand can
    // set this mode again after a route has already done so.
    if (mode == kSurveySelect) {
        if (ClickMode != kSurveySelect)
            cad_.Selection().AcadSelect(); // clears the selection and writes "Select"
    } else if (const std::string prompt = ClickModePrompt(mode); !prompt.empty()) {
        Tell(prompt);
    }
    ClickMode = static_cast<std::int16_t>(mode);
    cad_.Refresh();
}

// ---- picks to survey points ----

Qivutils::pt3d ClickModes::PointOfRow(int row) const {
    return PointOfFeatureRow(grids_.gridFeat, grids_.gridRAW, row);
}

std::string ClickModes::HandleOfRow(int row) const {
    return grids_.gridFeat.TextMatrix(row, FieldOrder.FeatHandle);
}

std::string ClickModes::StringIdOfHandle(const std::string& handle) const {
    const int row = grids_.gridFeat.FindRow(vn::grid::GridValue(handle), 1, FieldOrder.FeatHandle);
    return row > 0 ? grids_.mkStringId(row, false) : std::string();
}

// The rows near the pick come from the points' cells; when the cells cannot
// tell, every row is measured.
int ClickModes::SurveyPointAt(double x, double y, int mode) const {
    const OrlithGrid& feat = grids_.gridFeat;
    const double tolerance = pickTolerance ? pickTolerance() : 0.1;
    const Qivutils::pt3d pick{x, y, 0};
    std::optional<SurveyPointPlaces::Near> near =
        SurveyPointPlaces::Around(feat, grids_.gridRAW, x, y, tolerance);
    if (!near) {
        near.emplace();
        // Every row is put in both lists; the loops below drop those that are not points.
        for (int row = 1; row < feat.Rows(); ++row)
            near->points.push_back(row), near->segments.push_back(row);
    }
    int best = -1;
    double bestDistance = tolerance;
    for (int row : near->points) {
        if (feat.RowOutlineLevel(row) != kPointLevel) continue;
        const Qivutils::pt3d p = PointOfRow(row);
        // A point exactly at the tolerance counts, and of two equally near points the later
        // candidate wins.
        if (const double d = std::hypot(p.x - x, p.y - y); d <= bestDistance) best = row, bestDistance = d;
    }
    // Any point within the tolerance beats every segment. With a tolerance of 0.5, a point 0.4
    // away is taken although a segment passes 0.1 away.
    if (best > 0) return best;
    // No point: the string segment under the pick.
    bestDistance = tolerance;
    for (int row : near->segments) {
        if (row + 1 >= feat.Rows() || feat.RowOutlineLevel(row) != kPointLevel ||
            feat.RowOutlineLevel(row + 1) != kPointLevel)
            continue;
        const Qivutils::pt3d a = PointOfRow(row), b = PointOfRow(row + 1);
        if (const double d = SegmentDistance(pick, a, b); d <= bestDistance) {
            bestDistance = d;
            const bool nearerB = std::hypot(b.x - x, b.y - y) < std::hypot(a.x - x, a.y - y);
            // A segment is known by its first row, so segment modes return that row whichever end
            // is nearer. With a=(0,0), b=(10,0) and a pick at (7,0), other modes return b's row; a
            // pick at equal distance from both ends gives a's.
            best = IsSegmentMode(mode) || !nearerB ? row : row + 1;
        }
    }
    return best;
}

// One click: the handle of what it picked ("" for nothing); false when the user
// ended the picking.
bool ClickModes::PickOnce(std::string& handle) {
    // True with an empty handle means the click found nothing, which the caller must tell apart
    // from false, the end of picking.
    CADUtility* input = cad_.GetVDUtility();
    std::vector<double> p;
    const std::string prompt = ClickModePrompt(ClickMode);
    // The second pick of a join is asked for from the first string's point, which RouteJoin left
    // in LastPickXYZ.
    const bool fromFirst = ClickMode == kJoinSecond && !State.LastPickXYZ.empty();
    const bool picked = fromFirst ? input->GetPointFrom(
                                        [&] {
                                            const auto q = Qivutils::CSVToPt3D(State.LastPickXYZ);
                                            return std::vector<double>{q.x, q.y, q.z};
                                        }(),
                                        prompt, p)
                                  : input->GetPoint(prompt, p);
    if (!picked) return false;
    handle.clear();
    if (IsCadSelectionMode(ClickMode)) {
        cad_.Selection().doSelect("CLR", "");
        if (cad_.Selection().cadSelect(p, ClickMode == kToggleOneText ? "VDTEXT" : "") > 0)
            handle = cad_.Selection().GetSelectionInfo("HANDLE");
    } else if (const int row = SurveyPointAt(p[0], p[1], ClickMode); row > 0) {
        handle = HandleOfRow(row);
    }
    // Recorded before routing, because Edited and RouteJoin use lastPick_. The reason set here
    // stands unless Edited or InsertNode replaces it with a more exact one.
    lastPick_ = PointText(p);
    missed_ = handle.empty() ? "Nothing to pick at " + lastPick_ + "; nothing changed"
                             : "The pick at " + lastPick_ + " found nothing to change; nothing changed";
    return true;
}

void ClickModes::RunPickCommand(int mode) {
    const std::string prompt = ClickModePrompt(mode);
    SetClickMode(mode);
    const int changesBefore = changes_;
    // Taken before the first pick, since routing a pick can open rows of the tree.
    const std::vector<int> collapsed = CollapsedRows(grids_.gridFeat);
    std::string ended; // why the picking ended with nothing changed by its last pick
    for (;;) {
        std::string handle;
        if (!PickOnce(handle)) {
            // A mode still at kJoinSecond means the user stopped between the two picks of a join.
            if (ClickMode == kJoinSecond) ended = "Join cancelled after the first string; nothing changed";
            break;
        }
        ended = missed_;
        if (handle.empty()) break;
        nodeCancelled_ = false;
        const int changes = changes_;
        CAD_selectionChnage(handle);
        ended = missed_; // a routed pick refused says why
        // A first join pick changes nothing yet but is no failure, so its reason is dropped. A
        // refusal in a mode that stays active keeps its reason and the loop goes on; if the user
        // then ends the picking, that reason is reported.
        if (changes_ != changes || ClickMode == kJoinSecond) ended.clear();
        if (nodeCancelled_) ended = missed_;
        if (nodeCancelled_ || ClickMode == kSurveySelect) break;
    }
    SetClickMode(kSurveySelect);
    // Comparing with the count at the start covers the whole command: one good pick followed by a
    // miss is no refusal, and the miss is only told as feedback below.
    if (changes_ == changesBefore) {
        CollapseAgain(grids_.gridFeat, collapsed);
        RefuseNothingGiven(ended.empty() ? prompt + ": nothing was picked; nothing changed" : ended,
                           "RunPickCommand");
    }
    if (!ended.empty()) Tell(ended);
}

// ---- routing ----

void ClickModes::CAD_selectionChnage(const std::string& newAddition) {
    vn::Guarded("CAD_selectionChnage", 851, [&] {
        if (newAddition.empty()) {
            // A pick of nothing in a plain selection mode cleared the drawing's
            // selection: the grids, which hold it, clear theirs.
            if (ClickMode == 0 || ClickMode == kSurveySelect || ClickMode == kCadSelect)
                cad_.Selection().MatchVDGridSelection();
            return;
        }
        // The selection must come first, because Route is given the grid's current row.
        grids_.Selection().NewSelectionFromCAD(newAddition);
        // Cleared only now, after PickOnce has used it for a join's second pick, and before Route,
        // which sets it anew for a first join pick or a node insertion.
        State.LastPickXYZ.clear();
        if (Route(grids_.gridFeat.Row(), newAddition)) ++changes_;
        if (nodeCancelled_) return;
        if (refreshSurveyProperties) refreshSurveyProperties();
    });
}

bool ClickModes::Route(int row, const std::string& handle) {
    switch (ClickMode) {
    case kJoinFirst:
    case kJoinSecond:
        return RouteJoin(row, handle);
    case kReverse: {
        const bool reversed = Edited(grids_.StringEdits().ReverseString(row));
        // Leaving the mode ends the pick loop, so one command handles one string, whether it was
        // reversed or refused.
        SetClickMode(kSurveySelect);
        return reversed;
    }
    case kDtmOn:
        grids_.Flags().SetDTMflag(row, true);
        // The flag cases report a change without looking at the flag's earlier value.
        return true;
    case kDtmOff:
        grids_.Flags().SetDTMflag(row, false);
        return true;
    case kBrkOn:
        grids_.Flags().SetBRKflag(row, true);
        return true;
    case kBrkOff:
        grids_.Flags().SetBRKflag(row, false);
        return true;
    case kCurve:
        grids_.Flags().SetCurveflag(row, 1);
        return true;
    case kStraighten:
        grids_.Flags().SetCurveflag(row, 0);
        return true;
    case kToggleCurve:
        grids_.Flags().SetCurveflag(row, -1);
        return true;
    case kBreak:
        return Edited(grids_.StringEdits().BreakString(row));
    case kToggleText:
    case kToggleOneText:
        return cad_.Layers().visibleLayerToggle(handle, "VDTEXT");
    case kToggleSymbol:
        return cad_.Layers().visibleLayerToggle(handle, "VDINSERT");
    case kToggleTextSymbol: {
        const bool text = cad_.Layers().visibleLayerToggle(handle, "VDTEXT");
        // The symbol toggle is called before the || so that it runs even when the text was
        // toggled; with the operands swapped, a toggled text would skip it.
        return cad_.Layers().visibleLayerToggle(handle, "VDINSERT") || text;
    }
    case kToggleVisibility:
        return cad_.Layers().visibleLayerToggle(handle, "ALL");
    case kInsertNode:
        if (InsertNode(row, handle)) return true;
        // Tells the loop to stop, and the selection handler to skip the properties refresh.
        nodeCancelled_ = true;
        return false;
    case kTextMoveLoop:
        // Goes on only with exactly one entity selected, and that a text; anything else returns to
        // survey selection, which ends the loop.
        if (cad_.Selection().GetSelectionInfo("COUNT") == "1" &&
            cad_.Selection().GetSelectionInfo("TYPE") == "VDTEXT")
            return SpecialTextMoveLoop();
        SetClickMode(kSurveySelect);
        return false;
    case kRoadCentreLine:
        if (!stringPicked) {
            SetClickMode(kSurveySelect);
            return false;
        }
        stringPicked(ClickMode, handle, StringIdOfHandle(handle));
        return true;
    default:
        cad_.Selection().MatchVDGridSelection();
        return false;
    }
}

bool ClickModes::SpecialTextMoveLoop() {
    const bool moved = cad_.EditText(false);
    SetClickMode(moved ? kTextMoveLoop : kSurveySelect);
    return moved;
}

bool ClickModes::RouteJoin(int row, const std::string& handle) {
    if (ClickMode == kJoinFirst) {
        State.FirstRow = row;
        State.LastPickXYZ = cad_.GetXYZbyhandle(handle);
        // Kept apart because the second pick overwrites lastPick_.
        joinFirstPick_ = lastPick_;
        SetClickMode(kJoinSecond);
        return false;
    }
    const StringEditOutcome outcome = grids_.StringEdits().JoinStrings(State.FirstRow, row);
    // A refusal of the first point names the pick that gave it.
    if (outcome.refused.rfind("Point 1", 0) == 0) lastPick_ = joinFirstPick_;
    const bool joined = Edited(outcome);
    // Back to the first pick after a join or a refusal, so strings can be joined pair after pair
    // until the user stops.
    SetClickMode(kJoinFirst);
    return joined;
}

bool ClickModes::Edited(const StringEditOutcome& outcome) {
    if (outcome.Changed()) return true;
    missed_ = "The pick at " + lastPick_ + " was refused: " + outcome.refused + "; nothing changed";
    return false;
}

// Takes a second click of its own, inside the routing of the first. On success the mode stays, and
// the loop asks for the next string.
bool ClickModes::InsertNode(int row, const std::string& handle) {
    State.FirstRow = row;
    State.LastPickXYZ = cad_.GetXYZbyhandle(handle);
    const Qivutils::pt3d base = Qivutils::CSVToPt3D(State.LastPickXYZ);
    std::vector<double> p;
    if (!cad_.GetVDUtility()->GetPointFrom({base.x, base.y, base.z}, "Select New Node", p)) {
        missed_ = "Node insertion cancelled; nothing changed";
        SetClickMode(kSurveySelect);
        return false;
    }
    int at = State.FirstRow;
    grids_.StringEdits().insertSurveyStringNode(at, {p[0], p[1], p.size() > 2 ? p[2] : 0.0});
    return true;
}

} // namespace vn::shell
