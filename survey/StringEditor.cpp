// String edits on the feature tree. Each edit deletes the drawing entities it
// makes stale and has the strings concerned drawn again.
#include "StringEditor.h"
#include "FeatureLevels.h"

#include "AttributeLine.h"
#include "FieldOrder.h"
#include "StringEditMarks.h"
#include "TreeEditMarks.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/ShellServices.h"
#include "core/hosts/TesselHost.h"
#include "frmLib.h"
#include "modMyGetFeature.h"
#include "survey/hosts/DrawingGeneration.h"
#include "vn5enum.h"

namespace {

using survey::kPointLevel;
using survey::kStringLevel;
constexpr int kWidthsMethod = 16; // "Width(s)"
// BreakString writes this on the string row it adds, which has no drawing entity yet, so that
// reprocessByHandle can find and draw the new string by handle like any other.
constexpr const char* kNewStringHandle = "999";

enum class End { First, Last, Neither };

// Which end of its string a point is (a single point is its first).
End EndOf(const OrlithGrid& grid, int pointRow) {
    // A negative row means there is no such sibling. This test stands first because a point alone
    // in its string lacks both siblings, and callers count on First for it.
    if (grid.GetNodeRow(pointRow, vn::grid::NodePreviousSibling) < 0) return End::First;
    if (grid.GetNodeRow(pointRow, vn::grid::NodeNextSibling) < 0) return End::Last;
    return End::Neither;
}

bool Asked(const std::string& prompt) {
    return VN5::ShowMessage(prompt, vb::YesNo) == vb::Yes;
}

// The construction display is hidden while a join runs and restored after it,
// however it ends.
class ConstructionHidden {
public:
    // The port may be null, in which case hiding and restoring both do nothing and the join still
    // runs on the grids.
    explicit ConstructionHidden(CadEntitiesPort* cad) : cad_(cad) {
        if (cad_) cad_->TempHideConstruction();
    }
    ~ConstructionHidden() {
        if (cad_) cad_->TempRestoreConstruction();
    }
    // A copy would restore the display a second time, and the first restore could come while the
    // join is still running.
    ConstructionHidden(const ConstructionHidden&) = delete;
    ConstructionHidden& operator=(const ConstructionHidden&) = delete;

private:
    CadEntitiesPort* cad_;
};

} // namespace

StringEditor::StringEditor(OrlithGrid& raw, OrlithGrid& feat, frmLib& library, SurveyPorts ports,
                           ShotCoordinator::SurfaceLink surface)
    : raw_(raw), feat_(feat), lib_(library), ports_(ports), surface_(std::move(surface)) {}

SelectionSync StringEditor::selection() {
    return SelectionSync(raw_, feat_, lib_, ports_);
}

// The builder calls back into this editor through the captured pointer, so it must not be kept
// longer than the editor. The callers here use it within a single expression.
FeatureTreeBuilder StringEditor::featureTree() {
    return FeatureTreeBuilder(raw_, feat_, lib_, ports_.shell, [this](int rawRow, const std::string& line) {
        shots().RecoordinateShot(rawRow, line);
    });
}

ShotCoordinator StringEditor::shots() {
    return ShotCoordinator(raw_, feat_, ports_.shell, surface_);
}

void StringEditor::deleteStringEntity(const std::string& handle) {
    if (ports_.cad) ports_.cad->DeleteFeatureCAD(handle);
}

// Shows the message and hands the same text back as the outcome, so a caller returns the result
// directly and must not show it again.
StringEditOutcome StringEditor::refuse(const std::string& message) {
    VN5::ShowMessage(message, vb::OKOnly);
    return {message};
}

// Nothing is shown here, unlike refuse: the user has just answered the question, and the outcome
// only records which one.
StringEditOutcome StringEditor::declined(const std::string& question) {
    return {"\"" + question + "\" was answered No"};
}

// Accepts rows from 1 to Rows() - 1, which leaves out row 0. It shows its own message, so callers
// return a plain outcome; going through refuse would show the message twice. The outline level is
// not checked, so callers test for a string or a point themselves.
bool StringEditor::validPick(int row) {
    if (row >= 1 && row < feat_.Rows()) return true;
    VN5::ShowMessage("Invalid Selection", vb::OKOnly);
    return false;
}

// Drawing works on the selection, so the string is selected by its handle first. The handle must
// still stand on a row of the tree, which is why a join redraws by string 1's handle: string 2's
// row is gone by then.
void StringEditor::reprocessByHandle(const std::string& handle, std::int32_t stages) {
    selection().doSelect("FEATBYHANDLE", handle, true);
    if (!ports_.drawing) return;
    ReprocessStage stage;
    ports_.drawing->Reprocess(stages, stage);
}

// Joins two strings, or extends string 1 to a lone point, at the picked ends. Moved points land at
// the end of string 1, so its picked end is first turned to be the last and string 2's to be the
// first. Picking A of A B C and F of D E F gives C B A and F E D, merged as C B A F E D, then
// turned back to D E F A B C. Checks and questions come before the tree changes, so a refusal or a
// No leaves it as it was.
StringEditOutcome StringEditor::JoinStrings(int row1, int row2) {
    return vn::Guarded("JoinStrings", 1530, [&]() -> StringEditOutcome {
        WholeGridChange undoable(feat_);
        auto isPoint = [&](int row) {
            return row >= 1 && row < feat_.Rows() && feat_.RowOutlineLevel(row) == kPointLevel;
        };
        if (!isPoint(row1) || !isPoint(row2) || row1 == row2) return refuse("Invalid Selection");
        std::string id1 = featureTree().mkStringId(row1, false);
        if (id1.empty()) return refuse("Point 1 was not a string");
        End end1 = EndOf(feat_, row1);
        if (end1 == End::Neither) return refuse("Point 1 is not the Start/End of a string");
        OrlithNode string1 = feat_.getNode(row1).getNode(vn::grid::NodeParent).value();
        OrlithNode point2 = feat_.getNode(row2);
        OrlithNode string2 = point2.getNode(vn::grid::NodeParent).value();
        // Handles are read into strings before the merge, because string 2's row, and the handle
        // on it, goes with MergeFeatures.
        std::string handle1 = feat_.TextMatrix(string1.Row(), FieldOrder.FeatHandle);
        std::string id2 = featureTree().mkStringId(row2, false);
        // Kept for finishJoin, which must turn string 1 back exactly when it was turned here. A
        // single point counts as First but has no direction to turn.
        const bool reverse1 = end1 == End::First && string1.Children() > 1;

        if (!id2.empty()) {
            End end2 = EndOf(feat_, row2);
            if (end2 == End::Neither) return refuse("Point 2 is not the Start/End of a string");
            // The rows differ and both are ends, so they are the two ends of one string. Merging a
            // string into itself is not possible; the close is passed to the shell as an option
            // and the points stay where they are.
            if (string1.Row() == string2.Row()) {
                if (!Asked("Close " + id1)) return declined("Close " + id1);
                if (ports_.shell) ports_.shell->setCloseoption(1);
                return {};
            }
            if (!Asked("Join " + id1 + " to " + id2)) return declined("Join " + id1 + " to " + id2);
            ConstructionHidden hidden(ports_.cad);
            std::string handle2 = feat_.TextMatrix(string2.Row(), FieldOrder.FeatHandle);
            if (ports_.drawing)
                ports_.drawing->RemoveGeneratedFeaturesOf(handle1),
                    ports_.drawing->RemoveGeneratedFeaturesOf(handle2);
            if (reverse1) ReverseFeature(string1);
            // Point 2 has to be first in its string, since the merge puts string 2's first point
            // right after string 1's last.
            if (end2 == End::Last && string2.Children() > 1) ReverseFeature(string2);
            deleteStringEntity(handle1);
            deleteStringEntity(handle2);
            MergeFeatures(string1, string2);
            finishJoin(string1, reverse1, handle1);
            return {};
        }
        const std::string extend = "Point 2 was not a string! Do you want to extend string to this point";
        if (!Asked(extend)) return declined(extend);
        ConstructionHidden hidden(ports_.cad);
        // Only rows within string 1 change places here, and point 2 is not one of them, so row2
        // still names point 2 in the lines below.
        if (reverse1) ReverseFeature(string1);
        deleteStringEntity(handle1);
        // A point feature keeps its handle on the point's own row, while a string's is on the
        // string row, so this entity is deleted by the point's handle.
        if (ports_.cad) ports_.cad->DeletePointCAD(feat_.TextMatrix(row2, FieldOrder.FeatHandle));
        // Must come before the move: it records the feature the point's current place gives it.
        // Afterwards the point would already stand under string 1's feature, and a rebuild could
        // not match it to its edited string.
        survey::MarkPointLeavingItsFeature(raw_, feat_, row2);
        MergePointIntoFeature(string1, point2);
        // The point's old string of a point feature goes when this was its only point.
        if (string2.level() == kStringLevel && string2.Children() == 0)
            FeatureRows::RemoveEmptiedString(string2);
        finishJoin(string1, reverse1, handle1);
        return {};
    });
}

// String 1 gets its direction back, is kept for a rebuild of the tree and is drawn again.
void StringEditor::finishJoin(OrlithNode& string1, bool reversed, const std::string& handle1) {
    // The direction is restored before the marking, because the marks number the points 0, 1, 2
    // and so on in the order they have at that moment, and a rebuild returns them to that order.
    if (reversed) ReverseFeature(string1);
    survey::MarkEditedStrings(raw_, feat_, {string1.Row()});
    reprocessByHandle(handle1, DrawingGeneration::kSelectedOnly);
    if (ports_.cad) ports_.cad->Redraw();
}

// Reverses the order of the string's points and moves the curve codes along so that each segment
// keeps its code. A code belongs to the segment leaving its point, so codes 1 0 0 on A B C become
// 0 1 1 on C B A: the 1 of segment A-B now stands on B. The caller deletes the old entity, marks
// the string and has it drawn.
void StringEditor::ReverseFeature(OrlithNode& string) {
    vn::Guarded("ReverseFeature", 1531, [&] {
        std::vector<OrlithNode> points;
        for (auto p = string.getNode(vn::grid::NodeFirstChild); p; p = p->getNode(vn::grid::NodeNextSibling))
            points.push_back(*p);
        if (points.size() < 2) return;
        std::vector<std::string> curve;
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            curve.push_back(feat_.TextMatrix(it->Row(), FieldOrder.FeatCurve));
        // Moving each later point to the front in turn reverses the list: A B C becomes B A C,
        // then C B A. The points were gathered beforehand because the moves change the sibling
        // links a walk would follow.
        for (std::size_t i = 1; i < points.size(); ++i) points[i].Move(vn::grid::NodeMoveFirst);
        // Each point takes the code of the segment that now follows it: the point
        // after it, except that a discontinuity's start and end swap roles.
        std::vector<std::string> shifted = curve;
        // The codes are already listed in the new order. The last point has no segment after it
        // and keeps the code it had, unless the pair before it set another.
        for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
            const std::string& next = curve[i + 1];
            // Codes 0 3 0 4 0 read backwards are 0 4 0 3 0 and become 0 3 1 4 0: the old end now
            // starts the discontinuity and the old start ends it.
            if (next == "3" || next == "4") {
                shifted[i] = next == "3" ? "1" : "0";
                shifted[i + 1] = next == "3" ? "4" : "3";
                // The point after this one has its code already; without the skip, the next pass
                // would overwrite the swapped 3 or 4.
                ++i;
            } else {
                shifted[i] = next;
            }
        }
        // The first point's row directly follows its string's row. It is taken after the moves, so
        // the walk meets the points in their new order, matching the codes by index.
        int row = string.Row() + 1;
        for (std::size_t i = 0; i < shifted.size();
             ++i, row = feat_.GetNodeRow(row, vn::grid::NodeNextSibling)) {
            // Only codes that really change are written, so an untouched code is not marked as an
            // edit of the user's.
            if (feat_.TextMatrix(row, FieldOrder.FeatCurve) == shifted[i]) continue;
            feat_.SetTextMatrix(row, FieldOrder.FeatCurve, shifted[i]);
            // The turned code is the user's now: a rebuild of the tree keeps it.
            survey::MarkTreeEdit(raw_, feat_, row, survey::TreeEdit::Curve);
        }
    });
}

// The handle is read and the old entity deleted first; the string is then marked in its new order
// and drawn again under the same handle, which stays on the string's row.
StringEditOutcome StringEditor::ReverseString(int row) {
    return vn::Guarded("ReverseString", 1532, [&]() -> StringEditOutcome {
        WholeGridChange undoable(feat_);
        if (!validPick(row)) return {"Invalid Selection"};
        if (featureTree().mkStringId(row, false).empty()) return refuse("not a string");
        OrlithNode string = feat_.getNode(row).getNode(vn::grid::NodeParent).value();
        std::string handle = feat_.TextMatrix(string.Row(), FieldOrder.FeatHandle);
        deleteStringEntity(handle);
        ReverseFeature(string);
        survey::MarkEditedStrings(raw_, feat_, {string.Row()});
        reprocessByHandle(handle, DrawingGeneration::kSelectedKeepingCoordinates);
        return StringEditOutcome{};
    });
}

// The picked point stays as the last of the old string and those after it move to a new string at
// the end of the same group: A B C D broken at B gives A B and C D. Both strings are marked, so a
// rebuild does not put them together again, and both are drawn.
StringEditOutcome StringEditor::BreakString(int row) {
    return vn::Guarded("BreakString", 1533, [&]() -> StringEditOutcome {
        WholeGridChange undoable(feat_);
        if (!validPick(row)) return {"Invalid Selection"};
        if (featureTree().mkStringId(row, false).empty()) return refuse("not a string");
        // A break at the last point would leave an empty string: nothing changes.
        if (feat_.GetNodeRow(row, vn::grid::NodeNextSibling) < 0)
            return {"the last point of its string breaks nothing"};
        OrlithNode breakPoint = feat_.getNode(row);
        OrlithNode string = breakPoint.getNode(vn::grid::NodeParent).value();
        OrlithNode group = string.getNode(vn::grid::NodeParent).value();
        std::string handle = feat_.TextMatrix(string.Row(), FieldOrder.FeatHandle);
        if (ports_.drawing) ports_.drawing->RemoveGeneratedFeaturesOf(handle);

        std::optional<OrlithNode> added = group.AddNode(vn::grid::NodeLastChild, string.text(), "");
        if (!added) throw vn::VnError(1533, "no string could be added after " + string.text());
        OrlithNode newString = *added;
        // Mark and handle are set before the steps that read them: MarkEditedStrings stores the
        // mark from this column, and the redraw finds the string by its handle.
        feat_.SetTextMatrix(newString.Row(), FieldOrder.FeatModel2, "*");
        feat_.SetTextMatrix(newString.Row(), FieldOrder.FeatHandle, kNewStringHandle);

        // The points are listed before any moves, since a moved point's next sibling is one of the
        // new string. The list holds at least one point, as a break at the last point has already
        // returned.
        std::vector<OrlithNode> moving;
        for (auto p = breakPoint.getNode(vn::grid::NodeNextSibling); p;
             p = p->getNode(vn::grid::NodeNextSibling))
            moving.push_back(*p);
        // Both row numbers are taken before the moves, which shift rows.
        copyWidthsAcrossBreak(breakPoint.Row(), moving.front().Row());
        // Each point is added at the end, so moving them in list order keeps their order.
        for (OrlithNode& point : moving) MergePointIntoFeature(newString, point);
        survey::MarkEditedStrings(raw_, feat_, {string.Row(), newString.Row()});

        deleteStringEntity(handle);
        reprocessByHandle(handle, DrawingGeneration::kSelectedKeepingCoordinates);
        reprocessByHandle(kNewStringHandle, DrawingGeneration::kSelectedKeepingCoordinates);
        return StringEditOutcome{};
    });
}

// A "Width(s)" string broken where the next point names no widths: the new
// string starts with the widths in force, lent by the nearest earlier point that
// has them (the break point itself is not looked at).
void StringEditor::copyWidthsAcrossBreak(int breakRow, int firstMovedRow) {
    const int attrCol = FieldOrder.FeatAttribute;
    if (vb::ClampedInt(vb::Val(feat_.TextMatrix(breakRow, FieldOrder.FeatMethod))) != kWidthsMethod) return;
    auto hasWidths = [&](const std::string& line) {
        return line.find("WIDL:") != std::string::npos || line.find("THICK:") != std::string::npos;
    };
    std::string target = feat_.TextMatrix(firstMovedRow, attrCol);
    // Widths of its own on the first moved point win; nothing is lent over them.
    if (hasWidths(target)) return;
    for (int row = feat_.GetNodeRow(breakRow, vn::grid::NodePreviousSibling); row >= 0;
         row = feat_.GetNodeRow(row, vn::grid::NodePreviousSibling)) {
        std::string line = feat_.TextMatrix(row, attrCol);
        if (!hasWidths(line)) continue;
        auto lend = [&](const char* key) {
            std::string request = key;
            AttributeLine::SetAttributeValue(target, key, AttributeLine::ExtractAttribute(request, line));
        };
        // A line with both kinds lends its left and right widths, not its thickness. The search
        // ends at the nearest point that has either, so widths from different points are not
        // mixed.
        if (line.find("WIDL:") != std::string::npos) {
            lend("WIDL:");
            lend("WIDR:");
        } else {
            lend("THICK:");
        }
        feat_.SetTextMatrix(firstMovedRow, attrCol, target);
        return;
    }
}

// The first field code of a feature in the library, the feature's name when it
// has none.
std::string StringEditor::libraryCodeOf(const std::string& feature) {
    // A row of 0 or less means the feature was not found. The feature's codes are its child rows,
    // with the code text in column 0.
    int row = lib_.Table().Find(feature);
    int code = row > 0 ? lib_.gridLib.Outline().GetNodeRow(row, vn::grid::NodeFirstChild) : -1;
    return code > 0 ? lib_.gridLib.TextMatrix(code, 0) : feature;
}

// Adds a shot to the raw grid and a point for it beside the picked one. The row is passed by
// reference because a point inserted before the picked one pushes it down; on success the caller
// gets the picked point's current row.
void StringEditor::insertSurveyStringNode(int& row, const Qivutils::pt3d& newPoint) {
    vn::Guarded("insertSurveyStringNode", 1534, [&] {
        WholeGridChange undoable(feat_);
        if (!validPick(row) || feat_.RowOutlineLevel(row) != kPointLevel) return;
        std::string id = featureTree().mkStringId(row, false);
        if (id.empty()) return; // a point of a point feature has no string to insert into
        bool before = false;
        // The new point normally goes after the picked one. Only at the first point, or the only
        // one, can the user put it in front: Yes means before, No after, and Cancel leaves both
        // grids unchanged.
        if (EndOf(feat_, row) == End::First) {
            int answer = VN5::ShowMessage("Insert New Node At VERY Beginning of String", vb::YesNoCancel);
            if (answer == vb::Cancel) return;
            before = answer == vb::Yes;
        }
        OrlithNode picked = feat_.getNode(row);
        std::string feature = FeatureRows::FeatureName(feat_, row);
        // The shot's code is the library code with the string's number from the id: code K and an
        // id ending in #3 give K#3. An id without a # would be used whole.
        std::string code = libraryCodeOf(feature) + "#" + id.substr(id.rfind('#') + 1);
        std::string pointId;
        int rawRow = RawRows::AddShot(raw_, code, newPoint, pointId);
        std::optional<OrlithNode> added =
            picked.AddNode(before ? vn::grid::NodePreviousSibling : vn::grid::NodeNextSibling, pointId, "");
        if (!added) throw vn::VnError(1534, "no point could be added beside row " + std::to_string(row));
        // Column 0 is left out because it holds the new point's own id; the rest is taken over
        // from the picked point.
        for (int col = 1; col < feat_.Cols(); ++col)
            feat_.SetTextMatrix(added->Row(), col, feat_.TextMatrix(picked.Row(), col));
        // The copied value names the picked point's shot. It is replaced before the marking, which
        // follows it to the raw row where the mark is written.
        feat_.SetTextMatrix(added->Row(), FieldOrder.FeatRaw, std::to_string(rawRow));
        survey::MarkEditedStrings(raw_, feat_, {picked.getNode(vn::grid::NodeParent).value().Row()});
        row = picked.Row();
        // The string is selected to be drawn again; the selection stays the
        // user's, the new point unselected.
        const KeptSelection kept(raw_, feat_, KeptSelection::RowsAdded{});
        selection().doSelect("SINFEAT", id, true);
        if (ports_.drawing) ports_.drawing->FullReprocessSelected();
    });
}

// The rows stay in both grids and are only set in italics. The result is 1 when the point's string
// was selected for the caller to draw again, and 0 when nothing was selected: no such point, a
// point feature, or select being false.
int StringEditor::deleteFeature(const std::string& pointHandle, bool select) {
    return vn::Guarded("deleteFeature", 1535, [&] {
        std::optional<OrlithNode> node = FeatureRows::SurveyNode(feat_, pointHandle, ports_.shell);
        if (!node || node->level() != kPointLevel) return 0;
        int row = node->Row();
        GridRows::SetItalic(feat_, row, true);
        // A raw row of 0 means the point has no shot row, and only the feature grid is changed.
        if (int raw = FeatureRows::RawRowOf(feat_, raw_, row)) GridRows::SetItalic(raw_, raw, true);
        if (!surface_.modelFile.empty()) {
            shots().UpdateBXYStatus(row, TesselHost::kPointDTM);
            if (surface_.surface) surface_.surface->BatchTriangulate(surface_.modelFile, 0);
        }
        std::string id = featureTree().mkStringId(row, false);
        if (!select || id.empty()) return 0;
        selection().doSelect("SINFEAT", id, true);
        return 1;
    });
}

// Finds the last point in the group, in tree order, that comes from an earlier raw row. The search
// runs to the group's end because raw rows need not rise from one string to the next: with 4 9 in
// one string and 6 12 in another, raw row 10 goes after 6. Nothing is returned when no point comes
// earlier.
std::optional<OrlithNode> StringEditor::FindInsertionLocation(OrlithNode& group, int rawRow) {
    return vn::Guarded("FindInsertionLocation", 1536, [&]() -> std::optional<OrlithNode> {
        int found = -1;
        int end = feat_.VSFlexgrid().Outline().NodeSubtreeEnd(group.Row());
        for (int row = group.Row() + 1; row < end; ++row)
            if (feat_.RowOutlineLevel(row) == kPointLevel &&
                vb::Val(feat_.VSFlexgrid().TextView(row, FieldOrder.FeatRaw)) < rawRow)
                found = row;
        if (found < 0) return std::nullopt;
        return feat_.getNode(found);
    });
}

// Gives a point's shot a place under another feature, then removes the old point. The new point is
// added first, so a failure to add it throws while the old one still stands. The four output
// arguments tell the caller which entities are concerned.
void StringEditor::SwitchFeature(int row, const std::string& newFeature, bool& oldWasString,
                                 bool& newIsString, std::string& oldHandle, std::string& newHandle) {
    vn::Guarded("SwitchFeature", 1537, [&] {
        WholeGridChange undoable(feat_);
        OrlithNode oldPoint = feat_.getNode(row);
        int rawRow = FeatureRows::RawRowOf(feat_, raw_, row);
        std::string pointId = feat_.TextMatrix(row, 0);
        std::optional<OrlithNode> added;
        if (std::optional<OrlithNode> group = FeatureRows::Find(feat_, newFeature + " Features")) {
            if (auto after = FindInsertionLocation(*group, rawRow)) {
                added = after->AddNode(vn::grid::NodeNextSibling, pointId, "");
            } else if (auto first = group->getNode(vn::grid::NodeFirstChild)) {
                // Every point of the group comes from a later raw row, so the new one becomes the
                // first point of the group's first string. A group with no strings adds nothing
                // and ends in the throw below.
                added = first->AddNode(vn::grid::NodeFirstChild, pointId, "");
            }
        } else {
            if (lib_.Table().Find(newFeature) <= 0) {
                VN5::ShowMessage("No Lib Info Found", vb::OKOnly);
                throw vn::VnError(1537, "feature " + newFeature + " is not in the library");
            }
            FeatureDefinition definition;
            VN5::ResetFeature(definition);
            std::string code = libraryCodeOf(newFeature);
            modMyGetFeature::MyGetFeature(lib_.Table(), code, definition);
            // The definition was looked up by field code; the name is set to the feature asked
            // for, whatever the lookup gave.
            definition.Name = newFeature;
            int stringRow = -1, pointRow = -1;
            if (featureTree().AppendFeature(definition, pointId, rawRow, false, stringRow, pointRow) &&
                pointRow > 0)
                added = feat_.getNode(pointRow);
        }
        if (!added) throw vn::VnError(1537, "point " + pointId + " could not be added to " + newFeature);
        // Column 0 and the raw row are copied too, since this is the same shot in another place.
        // The old row is read through its node each time because the insertion may have shifted
        // it.
        for (int col = 0; col < feat_.Cols(); ++col)
            feat_.SetTextMatrix(added->Row(), col, feat_.TextMatrix(oldPoint.Row(), col));

        OrlithNode oldString = oldPoint.getNode(vn::grid::NodeParent).value();
        OrlithNode newString = added->getNode(vn::grid::NodeParent).value();
        // A mark of P on the string row means a point feature. That decides where the handle is
        // read: from the string row for a string, from the point row for a point feature. It is
        // read before the old point is removed; a new point feature gives an empty handle.
        oldWasString = feat_.TextMatrix(oldString.Row(), FieldOrder.FeatModel2) != "P";
        oldHandle = feat_.TextMatrix(oldWasString ? oldString.Row() : oldPoint.Row(), FieldOrder.FeatHandle);
        newIsString = feat_.TextMatrix(newString.Row(), FieldOrder.FeatModel2) != "P";
        newHandle = newIsString ? feat_.TextMatrix(newString.Row(), FieldOrder.FeatHandle) : std::string();

        oldPoint.RemoveNode();
        if (oldString.Children() == 0) FeatureRows::RemoveEmptiedString(oldString);
    });
}

// The point becomes the target's last child, so callers decide the final order by the order of
// their calls.
void StringEditor::MergePointIntoFeature(OrlithNode& target, OrlithNode& point) {
    vn::Guarded("MergePointIntoFeature", 1538, [&] { point.Move(vn::grid::NodeMoveChildOf, &target); });
}

// Taking the first child each time appends the source's points in their own order, until the
// emptied string row can go. The source must be another string than the target: a string moved
// into itself would never run out of children.
void StringEditor::MergeFeatures(OrlithNode& target, OrlithNode& source) {
    vn::Guarded("MergeFeatures", 1539, [&] {
        while (auto point = source.getNode(vn::grid::NodeFirstChild)) MergePointIntoFeature(target, *point);
        source.RemoveNode();
    });
}
