/*
 * Runs the road editor from typed text: the first word picks an action and the rest is its row,
 * tab, path or handle. RunRoadAction calls the matching button of the form and answers whether it
 * did anything, while words it cannot use are thrown as invalid_argument. RegisterRoadCommands
 * wraps this as a command and turns both a thrown complaint and a "no" into a refusal for the
 * user. The form's LastProblem carries the reason from a button back to the command.
 */
#include "RoadCommands.h"

#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "frmRoads.h"

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace vn::roads {

namespace {

// The row (or tab) typed after an action, read whole: a word that is not a
// number is refused naming it, never read as 0.
int RowArgument(std::istringstream& words, const std::string& action) {
    // Only the next word is read, and a missing one is refused here; anything typed after it is
    // ignored.
    std::string row;
    if (!(words >> row)) throw std::invalid_argument("roads " + action + ": which row?");
    return vb::ClampedInt(vn::TypedNumber("roads " + action, row));
}

int TabArgument(std::istringstream& words) {
    // Shares the number reading with the row actions, then limits the value to the tabs that
    // exist.
    const int tab = RowArgument(words, "tab");
    if (tab < kTabHorizontal || tab > kTabExport)
        throw std::invalid_argument("roads tab: " + std::to_string(tab) +
                                    " is no tab (0 horizontal, 1 vertical, 2 templates, 3 export)");
    return tab;
}

// A button of a grid's tab, run on the row selected in the grid.
using RowButton = std::function<bool(frmRoads&)>;

// The button takes no row of its own and works on the grid's selection, so the tab is opened and
// the row selected before it is called.
bool OnVerticalRow(frmRoads& roads, int row, const RowButton& button) {
    roads.SSTab1_Click(kTabVertical);
    roads.grids.gridVRT.Selection().Select(row, 1);
    return button(roads);
}

bool OnHorizontalRow(frmRoads& roads, int row, const RowButton& button) {
    roads.SSTab1_Click(kTabHorizontal);
    roads.grids.gridHRZ.Selection().Select(row, 1);
    return button(roads);
}

// Wraps an editing function as a button. The edit is captured by copy because the result is kept
// in a static table, long after the reference passed in has ended.
RowButton PlanEdit(const frmRoads::RowEdit& edit) {
    return [edit](frmRoads& roads) { return roads.EditPlanRow(edit); };
}

RowButton LevelEdit(const frmRoads::RowEdit& edit) {
    return [edit](frmRoads& roads) { return roads.EditLevelRow(edit); };
}

// The rest of the line (a path or a handle); an empty one is refused.
std::string TextArgument(std::istringstream& words, const std::string& action) {
    // Takes the whole remainder, so a path with spaces needs no quotes; one surrounding pair is
    // removed if typed. A pair with nothing between counts as empty and is refused.
    std::string rest;
    std::getline(words, rest);
    rest = vb::Trim(rest);
    if (rest.size() > 1 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    if (rest.empty())
        throw std::invalid_argument("roads " + action + ": which " +
                                    (action == "pick"          ? "string?"
                                     : action.ends_with("tmp") ? "template?"
                                                               : "file?"));
    return rest;
}

} // namespace

// True means the action was carried out, false that it declined. The action word is matched in
// lower case, while its argument keeps the case typed.
bool RunRoadAction(frmRoads& roads, const std::string& text) {
    std::istringstream words(text);
    std::string action;
    words >> action;
    action = vb::LCase(action);
    if (action == "reload") return roads.ReloadDisplay();
    if (action == "levchk") return !LevChk(roads, roads.hosts.ask).empty();
    // An action that reports no outcome of its own is run and then counted as done through the
    // comma operator; erase, removesections and tab do the same.
    if (action == "reset") return roads.CompleteRoadReset(), true;
    if (action == "trimlink") return roads.btnExportTrimLink_Click();
    if (action == "build") return roads.btnBuildRoad_Click();
    if (action == "erase") return roads.btnEraseRoad_Click(), true;
    if (action == "commit") return roads.btnPrepareForModelling_Click();
    if (action == "removesections") return roads.btnRemoveSecLines_Click(), true;
    if (action == "loadtmp") return roads.cnoTmpDefList_Click(TextArgument(words, action));
    if (action == "savetmp") return roads.btnSaveTmp_Click(TextArgument(words, action));
    // The checks return the text they showed, so an empty one means that the question was
    // cancelled and counts as a no.
    if (action == "chnchk") return !ChnOffCheck(roads, roads.hosts.ask).empty();
    if (action == "encheck") return !ENCheck(roads, roads.hosts.ask).empty();
    if (action == "select") return roads.btnSelect_Click();
    if (action == "pick") return roads.GenerateHRZGeomtry(TextArgument(words, action));
    if (action == "importtrd") return roads.ImportTrdFile(TextArgument(words, action));
    if (action == "importxgd") return roads.ImportXgdFile(TextArgument(words, action));
    if (action == "import") return roads.btnImport_Click();
    static const std::map<std::string, RowButton> kHorizontalButtons{
        {"nextstart", [](frmRoads& r) { return r.btnCalcNextStart_Click(); }},
        {"instrans", PlanEdit(InsertTransition)},
        {"editbrg", PlanEdit(EditBearing)},
        {"editlength", PlanEdit(EditLength)},
        {"editchn", PlanEdit(EditChainage)},
        {"recalc", PlanEdit(RecalcFromGeometryEdit)}};
    // The row is read before OnHorizontalRow is entered, so a bad row is refused with the tab and
    // selection still as they were.
    if (const auto button = kHorizontalButtons.find(action); button != kHorizontalButtons.end())
        return OnHorizontalRow(roads, RowArgument(words, action), button->second);
    if (action == "tab") return roads.SSTab1_Click(TabArgument(words)), true;
    static const std::map<std::string, RowButton> kRowButtons{
        {"vrtnextstart", [](frmRoads& r) { return r.btnVrtNextStart_Click(); }},
        {"vrtchains", LevelEdit(VrtChains)},
        {"vrtlevs", LevelEdit(VrtLevs)}};
    // The last table to be searched, so a word not found here is no action at all and is refused
    // by name.
    const auto button = kRowButtons.find(action);
    if (button == kRowButtons.end())
        throw std::invalid_argument("roads: no editor action \"" + action + "\"");
    return OnVerticalRow(roads, RowArgument(words, action), button->second);
}

// The command keeps a reference to the form, which therefore has to outlive its entries in the
// table.
void RegisterRoadCommands(vn::CommandKeywordTable& table, frmRoads& roads) {
    auto command = [&roads](const std::string& argument) {
        // The bare keyword just shows the bar; with an action the bar is shown first if it is
        // hidden.
        if (argument.empty()) return roads.ShowRoadsBar();
        if (!roads.Visible) roads.ShowRoadsBar();
        // Cleared first so that a problem left by an earlier action is not reported as the reason
        // for this one.
        roads.LastProblem.clear();
        try {
            if (RunRoadAction(roads, argument)) return;
        } catch (const std::invalid_argument& wrong) { // the words typed: the user's, not the program's
            vn::RefuseInput(wrong.what(), vn::kInputRefused, "roads");
        }
        // A problem the editor named was shown to the user (a file not taken, a
        // grid row the road cannot have): the user's, not the program's. An
        // action that answered no (nothing to select, no transfer engine) has
        // said why itself.
        if (!roads.LastProblem.empty())
            throw vn::CommandRefused(vn::kInputRefused, roads.LastProblem, "roads");
        // Reached when an action answered no without naming a problem, as a cancelled check does.
        throw vn::CommandRefused(vn::kInputRefused, "nothing was changed", "roads");
    };
    // Both keywords run the same command on the same form.
    table.Register("roads", command);
    table.Register("toolroadsfly", command);
}

} // namespace vn::roads
