/*
 * Runs the interactive survey edits: gathers input from dialogs and drawing picks, checks it, and
 * hands the change to SurveyEdits, to the grids or, for selected drawing entities, to the drawing.
 * Input is asked for before the change it leads to, so a cancelled prompt ends in a refusal with
 * nothing written by that step. The two handler classes share one SurveyEdits and one grid source,
 * both owned by SurveyEditCommands, and the registered keywords keep that object alive. Code after
 * a vn::Refuse call counts on the call not returning.
 */
#include "SurveyEditCommands.h"

#include "core/Messages.h"
#include "core/QivFormat.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"
#include "core/hosts/CadSelectionPort.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "survey/hosts/SurveyEditDialogs.h"

#include <cctype>

namespace survey {

namespace {

using Points = std::vector<Qivutils::pt3d>;

// Needs at least x and y in the pick; a pick without a third value gets level 0.
Qivutils::pt3d Pt(const std::vector<double>& p) {
    return {p[0], p[1], p.size() > 2 ? p[2] : 0.0};
}

// A reply that adds to the levels: a number with or without its sign, or a
// ":" formula.
bool StartsLikeANumber(const std::string& reply) {
    // An empty reply becomes a blank, which matches none of the tests, so the answer is false
    // without reading past the text.
    const char c = reply.empty() ? ' ' : reply[0];
    return std::isdigit(static_cast<unsigned char>(c)) || c == ':' || c == '+' || c == '-';
}

} // namespace

// ---- the grids ----

int GridsEditSource::CurrentRawRow() const {
    return grids_.gridRAW.Row();
}

bool GridsEditSource::IsShot(int rawRow) const {
    // Row 0 is the header, so it is ruled out before the grids are asked.
    return rawRow >= 1 && grids_.isRAWaXYZrow(rawRow);
}

std::string GridsEditSource::XYZOf(int rawRow) const {
    const int xyz = grids_.rcol("373839", false);
    // A missing coordinate column or a row outside the data answers "", which callers take as "no
    // coordinates".
    if (xyz < 0 || rawRow < 1 || rawRow >= grids_.gridRAW.Rows()) return {};
    return grids_.gridRAW.TextMatrix(rawRow, xyz);
}

std::string GridsEditSource::TargetHeightOf(int rawRow) const {
    return grids_.GetRawTHbyRow(rawRow);
}

std::string GridsEditSource::FieldCodeOf(int rawRow) const {
    return grids_.GetRawFieldCodebyRow(rawRow);
}

void GridsEditSource::ReFeatureSelectedPoints(const std::string& feature) {
    grids_.ReFeatureSelectedPoints(feature);
}

std::vector<SelectedShot> GridsEditSource::PickedPoints(CadSelectionPort& selection) const {
    return SelectedShots(grids_.gridRAW, grids_.gridFeat, selection);
}

// ---- new survey points and strings ----

// The code for a new point of the kind; kind 0 turns into 1, 2 or 3 by the
// generation method of the code chosen ("<code>-><method>" in the list).
std::string NewSurveyFeatures::ChoosePointCode(int& kind) {
    SurveyEditDialogs& dialogs = ports_.dialogs;
    if (kind == 1) {
        // The list shows features, but shots carry field codes, so the choice is turned back into
        // a code; a cancelled list skips that lookup.
        const std::string feature = dialogs.ChooseFromList(lib_.GetFeatureList(1), "Select Feature");
        return feature.empty() ? std::string() : lib_.FeatureBACKTOfield(feature);
    }
    if (kind == 2 || kind == 3)
        return dialogs.ChooseFromList(lib_.GetFieldCodeList(kind == 2 ? "2PT" : "3PT"), "Select Field Code");
    const std::string entry = dialogs.ChooseFromList(lib_.GetFieldCodeList("ALLPT"), "Select Field Code");
    // For example "TREE->Symbol (2pt)" gives method "Symbol (2pt)", kind 2 and code "TREE". An
    // entry without an arrow has no method, becomes kind 1 and is returned whole; a cancelled list
    // returns "" the same way. Since kind is a reference, the caller's picks follow the new value.
    const std::size_t arrow = entry.find("->");
    const std::string method = arrow == std::string::npos ? std::string() : entry.substr(arrow + 2);
    kind = method == "Symbol (2pt)" || method == "Symbol (2pt and Dim)"  ? 2
           : method == "Symbol (3pt)" || method == "Steps (3pt and Dim)" ? 3
                                                                         : 1;
    return entry.substr(0, arrow);
}

// The points of one placement; empty when a pick was cancelled. The picks
// take the active level and typed coordinates as the drawing's picks do.
Points NewSurveyFeatures::PickPlacement(int kind) {
    std::vector<double> a, b, c;
    CadInputPort& input = ports_.input;
    if (kind == 1) {
        if (!input.getPoint(a, "New Survey Pt")) return {};
        return {Pt(a)};
    }
    if (!input.getLine(a, b, kind == 2 ? "2Point Symbol" : "3Point Rectangle", 1, false)) return {};
    if (kind == 2) return {Pt(a), Pt(b)};
    // Cancelling the third pick drops the two already made, because a three-point symbol is added
    // whole or not at all.
    if (!input.get3rdPt(a, b, c, "Offset Point", 1)) {
        ports_.Tell("The offset point was not picked; nothing added");
        return {};
    }
    return {Pt(a), Pt(b), Pt(c)};
}

// [General] RequestZ "1": the active level asked for first.
void NewSurveyFeatures::RequestZ() {
    if (VN5::VN5GetINI("General", "RequestZ") == "1") ports_.input.ShowActiveZDialog();
}

void NewSurveyFeatures::AppendNewSurveyPoint(int kind) {
    RequestZ();
    // May change kind from 0 to 1, 2 or 3, so it has to run before PickPlacement is given the
    // kind.
    const std::string code = ChoosePointCode(kind);
    if (code.empty()) vn::RefuseNothingGiven("No field code was chosen; no point was added");
    lib_.PreLoadSymbolsForFeature(code);
    // Read once before the first placement, so the reference comes from the row the user stood on
    // and not from a row added below.
    const std::string reference = grids_.XYZOf(grids_.CurrentRawRow());
    if (!reference.empty()) ports_.input.SetInitialReferencePoint(reference);
    int placed = 0;
    // Each placement is written and drawn before the next is picked, so cancelling ends the loop
    // and keeps the earlier ones. With two placements and then a cancel, placed is 2 and nothing
    // is refused.
    for (Points points = PickPlacement(kind); !points.empty(); points = PickPlacement(kind), ++placed)
        edits_.AppendNewSurveyPoints(code, points);
    if (placed == 0) vn::RefuseNothingGiven("No point was picked; no point was added");
}

void NewSurveyFeatures::AppendNewSurveyString() {
    const std::string feature = ports_.dialogs.ChooseFromList(lib_.GetFeatureList(99), "Select Feature");
    if (feature.empty()) vn::RefuseNothingGiven("No feature was chosen; no string was added");
    lib_.PreLoadSymbolsForFeature(feature);
    RequestZ();
    const cad::DrawingStyle style = ports_.style ? ports_.style() : cad::DrawingStyle{};
    // The drawing's own polyline input: vertices until the user ends it, "" for fewer than two.
    // While it runs the right-click menu offers "Close Poly".
    ports_.input.PolylineInProgress = true;
    std::string handle;
    try {
        // This polyline is only a carrier for the vertices: ConvertPolyToSurvey reads them,
        // deletes the entity and adds a shot for each vertex.
        handle = ports_.input.USERpolyline(style.layer, style.colour, style.lineStyle, false, false);
    } catch (...) {
        // Without this reset a failed input would leave the menu offering "Close Poly" with no
        // polyline under way.
        ports_.input.PolylineInProgress = false;
        throw;
    }
    ports_.input.PolylineInProgress = false;
    if (handle.empty()) vn::RefuseNothingGiven("Fewer than two vertices were picked; no string was added");
    // The flags say that the name is a feature and not a field code, that the new string is drawn,
    // and that it is not marked as generated from a parent.
    edits_.ConvertPolyToSurvey(handle, feature, false, true, false, "");
    ports_.drawing.Redraw();
}

void NewSurveyFeatures::PolyToString() {
    // The handles are copied out first, since the conversion deletes the polylines while the loop
    // runs. An entity that yields no vertices is left in the drawing and the loop goes on.
    const std::vector<std::string> handles = ports_.selection.SelectedHandles();
    if (handles.empty()) vn::RefuseInput("Select the polylines first; nothing changed");
    const std::string feature = ports_.dialogs.ChooseFromList(lib_.GetFeatureList(99), "Select Feature");
    if (feature.empty()) vn::RefuseNothingGiven("No feature was chosen; nothing changed");
    for (const std::string& handle : handles)
        edits_.ConvertPolyToSurvey(handle, feature, false, true, false, "");
    ports_.drawing.Redraw();
}

// ---- the raw grid's edits ----

// The value page's reply split into the value and "Change all subsequent records".
RawRowEdits::ValueReply RawRowEdits::AskRowValue(const std::string& prompt, const std::string& old) {
    // "1.500|1" gives the value "1.500" and all subsequent records; "1.500|0" or a plain "1.500"
    // changes the one record. Without a bar, find answers npos and substr keeps the whole reply.
    const std::string reply = ports_.dialogs.AskValue(prompt, old);
    const std::size_t bar = reply.find('|');
    return {reply.substr(0, bar), bar != std::string::npos && reply.substr(bar + 1) == "1"};
}

// The current raw row when it is a shot; otherwise the command is refused.
int RawRowEdits::CurrentShotRow() {
    const int row = grids_.CurrentRawRow();
    if (grids_.IsShot(row)) return row;
    vn::RefuseInput("The current raw row is not a shot; nothing changed");
}

void RawRowEdits::EditRawTargetHeight() {
    const int row = CurrentShotRow();
    if (row < 0) return;
    // The height in force, which may come from an earlier row. It fills the prompt and is also
    // handed to the edit: for a single change, a next shot with no height of its own gets the old
    // one written in, so the rows below keep it. Changing 1.500 to 1.800 thus puts 1.500 on that
    // next shot.
    const std::string old = grids_.TargetHeightOf(row);
    const ValueReply reply = AskRowValue("Enter New Target Height", old);
    if (reply.value.empty()) vn::RefuseNothingGiven("No target height was given; nothing changed");
    // The edit told the user why it refused (the point and the reply); the command fails.
    if (!edits_.SetNewTargetHeight(row, reply.value, old, !reply.allSubsequent))
        throw vn::CommandRefused(vn::kInputRefused,
                                 "the target height \"" + reply.value + "\" is not a number; nothing changed",
                                 "gridedit");
}

void RawRowEdits::EditRawFieldCode() {
    const int row = CurrentShotRow();
    if (row < 0) return;
    const ValueReply reply = AskRowValue("Enter New Field Code", grids_.FieldCodeOf(row));
    if (reply.value.empty()) vn::RefuseNothingGiven("No field code was given; nothing changed");
    edits_.ChangeFieldCode(row, reply.value, reply.allSubsequent);
}

void RawRowEdits::BatchFieldCodeChange() {
    const std::string code =
        ports_.dialogs.ChooseFromList(lib_.GetFieldCodeList(""), "Select New Field Code");
    if (code.empty()) vn::RefuseNothingGiven("No field code was chosen; nothing changed");
    edits_.ChangeSelectedFieldCodes(code);
}

void RawRowEdits::BatchTargetHeight() {
    const std::string reply = ports_.dialogs.AskText("New Target Height");
    if (reply.empty()) vn::RefuseNothingGiven("No target height was given; nothing changed");
    // Checked before Val is used, so that text which is no number is refused and not turned into a
    // height. The height is then written with three decimals: "1.5" becomes "1.500".
    if (!vb::ParseNumber(reply))
        vn::RefuseNothingGiven("The target height is not a number: \"" + reply + "\"; nothing changed");
    edits_.ProcessSelectedTargetHeightChange(vb::FormatFixed(vb::Val(reply), 3));
}

void RawRowEdits::BatchFeatureChange() {
    const std::string feature = ports_.dialogs.ChooseFromList(lib_.GetFeatureList(-1), "Select New Feature");
    if (feature.empty()) vn::RefuseNothingGiven("No feature was chosen; nothing changed");
    grids_.ReFeatureSelectedPoints(feature);
}

void RawRowEdits::LevelAdjust() {
    const std::string reply = ports_.dialogs.AskText("Enter +/- Level Adjustment (or '=')");
    if (reply.empty()) vn::RefuseNothingGiven("No level adjustment was given; nothing changed");
    // With no selectingDrawing hook the survey points are adjusted. AdjustLevels parses the reply
    // itself, so "*2" and "DTM+0.5" work on this route but are refused on the one below.
    if (!ports_.selectingDrawing || !ports_.selectingDrawing()) {
        // The edit told the user why it changed nothing; the command fails.
        if (!edits_.AdjustLevels(reply, grids_.PickedPoints(ports_.selection)))
            throw vn::CommandRefused(vn::kInputRefused, "the level adjustment changed nothing",
                                     "LevelAdjust");
        return;
    }
    // "+0.5" is sent as ADDZ with "+0.5", and "=12.3" as SETZ with "12.3". A bare "12.3" adds;
    // setting a level takes the equals sign. Reading reply[0] relies on the empty reply having
    // been refused above.
    const bool add = StartsLikeANumber(reply), set = reply[0] == '=';
    const std::string value = set ? reply.substr(1) : reply;
    if ((!add && !set) || !vb::ParseNumber(value))
        vn::RefuseNothingGiven("The level adjustment is not a number: \"" + reply + "\"; nothing changed");
    // "SELSET" stands where a single entity's handle would go, so one call changes the whole
    // selection.
    ports_.drawing.ChangeProperty("SELSET", add ? "ADDZ" : "SETZ", value, false);
    ports_.drawing.Redraw();
}

void RawRowEdits::GridEdit(const std::string& key) {
    // The keys are column keys compared as text, not column positions, so they hold wherever the
    // columns stand.
    if (key == "6") return EditRawTargetHeight();
    if (key == "4") return EditRawFieldCode();
    vn::RefuseInput(
        "column \"" + key +
        "\" has no editor here: the raw grid's double click edits column 6 (the target height) or 4 "
        "(the field code)");
}

// ---- the program's edits ----

SurveyEditCommands::SurveyEditCommands(frmGrids& grids, SurveyEditPorts ports,
                                       std::function<void(const std::string&)> commandLog)
    : source_(grids), edits_(grids), features_(grids.Library(), source_, edits_, ports),
      rawRows_(grids.Library(), source_, edits_, ports) {
    // The handlers hold references to source_ and edits_, so those two must stay declared before
    // them, and a copy of this object would still refer to the original's members.
    edits_.feedback = ports.feedback;
    edits_.commandLog = std::move(commandLog);
}

void RegisterSurveyEditCommands(vn::CommandKeywordTable& table,
                                std::shared_ptr<SurveyEditCommands> commands) {
    const std::pair<const char*, int> kinds[] = {
        {"surveypt", 0}, {"surveypt1", 1}, {"surveypt2", 2}, {"surveypt3", 3}};
    // The lambda copies kind because the table of kinds is gone once registration returns, while
    // the handler lives on. Its copy of the shared pointer keeps the commands alive as well.
    for (const auto& [keyword, kind] : kinds)
        table.Register(keyword, [commands, kind = kind](const std::string&) {
            commands->Features().AppendNewSurveyPoint(kind);
        });
    table.Register("surveystr",
                   [commands](const std::string&) { commands->Features().AppendNewSurveyString(); });
    table.Register("polytostring", [commands](const std::string&) { commands->Features().PolyToString(); });
    // Here the keyword's argument matters: it is the column key, while the keywords above ignore
    // theirs.
    table.Register("gridedit", [commands](const std::string& key) { commands->RawRows().GridEdit(key); });
}

} // namespace survey
