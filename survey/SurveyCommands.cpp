#include "SurveyCommands.h"

#include "FieldCodeSelfTest.h"
#include "LibraryEditor.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmGrids.h"
#include "frmLib.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace survey {

namespace {

void Feedback(const std::string& text) {
    if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack(text);
}

CADctrl& Drawing() {
    if (CADctrl* cad = vn::App().pCAD) return *cad;
    throw std::runtime_error("there is no drawing to select in");
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool IsWholeNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsSurveyFunction(const std::string& function) {
    return function == "FEAT" || function == "SINFEAT" || function == "FEATBYHANDLE" ||
           function == "PNTBYHANDLE";
}

void Select(frmGrids& grids, const std::string& argument) {
    ShellServices* shell = vn::App().pShell;
    if (argument.empty() && shell && shell->OpenSelectionWindow()) return;
    if (argument.empty())
        return Feedback(
            "select needs a function: select FEAT|SINFEAT|FEATBYHANDLE|PNTBYHANDLE <value>, "
            "select CLR|WINDOW|JUSTWINDOW|XWINDOW|INVERSE|ALL|ALLBARTEXT|LAYER|ENTTYPES [argument] "
            "or select <selection function number> [arguments]");
    const std::size_t blank = argument.find(' ');
    const std::string function = Upper(argument.substr(0, blank));
    const std::string value = blank == std::string::npos ? std::string() : argument.substr(blank + 1);
    if (IsSurveyFunction(function))
        return Feedback(std::to_string(grids.doSelect(function, value, true)) + " points selected");
    if (IsWholeNumber(function)) return Drawing().Selection().doSelectionFunction(std::stoi(function), value);
    Feedback(std::to_string(Drawing().Selection().doSelect(function, value)) + " entities selected");
}

void RunSelfTest() {
    using namespace modMyGetFeature;
    const int cases = static_cast<int>(SelfTestSettings().size() * SelfTestCases().size());
    const int differing = ZebTestGetFeature();
    Feedback(differing == 0 ? "Field code self-test passed: " + std::to_string(cases) + " cases"
                            : "Field code self-test failed: " + std::to_string(differing) + " of " +
                                  std::to_string(cases) + " cases differ");
}

// "radivovavovida": walks the rail features of the feature grid (those whose
// name holds "RAIL") and reports what it found; nothing changes.
void WalkRailFeatures(frmGrids& grids) {
    constexpr int kFeatureLevel = 1, kStringLevel = 2, kPointLevel = 3;
    const OrlithGrid& feat = grids.gridFeat;
    int features = 0, strings = 0, points = 0;
    bool inRail = false;
    for (int row = 1; row < feat.Rows(); ++row) {
        const int level = feat.RowOutlineLevel(row);
        if (level == kFeatureLevel) {
            inRail = Upper(feat.TextMatrix(row, 0)).find("RAIL") != std::string::npos;
            features += inRail;
        } else if (inRail) {
            strings += level == kStringLevel;
            points += level == kPointLevel;
        }
    }
    Feedback("Rail features: " + std::to_string(features) + ", " + std::to_string(strings) + " strings, " +
             std::to_string(points) + " points; nothing changed");
}

} // namespace

void RegisterSurveyCommands(vn::CommandKeywordTable& table, frmGrids& grids,
                            std::function<void()> afterComputations) {
    table.Register("importstn", vn::UndoClass::Reset, [&grids](const std::string& file) {
        const StationFileRun run = grids.Stations().ImportStns(Qivutils::PathArgument(file));
        if (run.path.empty()) throw vn::CommandRefused(vn::kInputRefused, run.why + ": no stations imported");
        Feedback("Stations imported from " + run.path + ": " + std::to_string(run.stations) + " (" +
                 std::to_string(run.added) + " new, " + std::to_string(run.stations - run.added) +
                 " already in the survey)");
    });
    table.Register("exportstn", vn::UndoClass::Undoable, [&grids](const std::string&) {
        const StationFileRun run = grids.Stations().ExportStns();
        if (run.path.empty()) throw vn::CommandRefused(vn::kInputRefused, run.why + ": no stations exported");
        Feedback("Stations exported to " + run.path + ": " + std::to_string(run.stations));
    });
    table.Register("zebtestgetfeature", vn::UndoClass::Undoable, [](const std::string&) { RunSelfTest(); });
    table.Register("aslong", vn::UndoClass::Undoable,
                   [&grids](const std::string&) { grids.handlestolongs(); });
    table.Register("select", vn::UndoClass::Undoable, [&grids](const std::string& a) { Select(grids, a); });
    // The control computations on the raw grid, then what follows a run (the
    // accepted control moves the detail shots only when they are reprocessed).
    auto computations = [&grids, afterComputations](const std::string&) {
        if (grids.ExternalComps(true) && afterComputations) afterComputations();
    };
    table.Register("comps", vn::UndoClass::Undoable, computations);
    table.Register("trav", vn::UndoClass::Reset, computations);
    table.Register("radivovavovida", vn::UndoClass::Reset,
                   [&grids](const std::string&) { WalkRailFeatures(grids); });
}

void RegisterLibraryCommands(vn::CommandKeywordTable& table, LibraryEditor& editor,
                             std::function<bool()> showWindow) {
    auto open = [&editor, showWindow](const std::string&) {
        if (showWindow && showWindow()) return;
        editor.StartShow();
        int features = 0;
        const vn::grid::Grid& lib = editor.Library().gridLib;
        for (int row = 1; row < lib.Rows(); ++row) features += lib.Outline().Level(row) == 1;
        Feedback("Feature Library " + vn::App().strLocalLib + ": " + std::to_string(features) + " features");
        editor.btnAccept_Click();
    };
    table.Register("lib", vn::UndoClass::Undoable, open);
    table.Register("featlib", vn::UndoClass::NoUndo, open);
}

} // namespace survey
