#include "RoadCommands.h"

#include "VbNumber.h"
#include "frmRoads.h"

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace vn::roads {

namespace {

int RowArgument(std::istringstream& words, const std::string& action) {
    std::string row;
    if (!(words >> row) || !vb::ParseNumber(row))
        throw std::invalid_argument("roads " + action + ": which row?");
    return vb::ClampedInt(vb::Val(row));
}

bool OnVerticalRow(frmRoads& roads, int row, bool (frmRoads::*button)()) {
    roads.SSTab1_Click(kTabVertical);
    roads.gridVRT.Select(row, 1);
    return (roads.*button)();
}

} // namespace

bool RunRoadAction(frmRoads& roads, const std::string& text) {
    std::istringstream words(text);
    std::string action;
    words >> action;
    action = vb::LCase(action);
    if (action == "reload") return roads.ReloadDisplay();
    if (action == "levchk") return !roads.btnLevChk_Click().empty();
    if (action == "reset") return roads.CompleteRoadReset(), true;
    if (action == "tab") return roads.SSTab1_Click(RowArgument(words, action)), true;
    static const std::map<std::string, bool (frmRoads::*)()> kRowButtons{
        {"vrtnextstart", &frmRoads::btnVrtNextStart_Click},
        {"vrtchains", &frmRoads::btnVrtChains_Click},
        {"vrtlevs", &frmRoads::btnVrtLevs_Click}};
    const auto button = kRowButtons.find(action);
    if (button == kRowButtons.end())
        throw std::invalid_argument("roads: no editor action \"" + action + "\"");
    return OnVerticalRow(roads, RowArgument(words, action), button->second);
}

void RegisterRoadCommands(vn::CommandKeywordTable& table, frmRoads& roads) {
    auto command = [&roads](const std::string& argument) {
        if (argument.empty()) return roads.ShowRoadsBar();
        if (!roads.Visible) roads.ShowRoadsBar();
        roads.LastProblem.clear();
        if (RunRoadAction(roads, argument)) return;
        throw std::runtime_error(roads.LastProblem.empty() ? "roads " + argument + " did not complete"
                                                           : roads.LastProblem);
    };
    table.Register("roads", vn::UndoClass::Undoable, command);
    table.Register("toolroadsfly", vn::UndoClass::Reset, command);
}

} // namespace vn::roads
