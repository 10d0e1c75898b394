#include "SurveyCommands.h"

#include "FieldCodeSelfTest.h"
#include "LibraryEditor.h"
#include "SelectionSync.h"
#include "ShotPlaces.h"
#include "ShotSelection.h"
#include "SurveyControl.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "survey/hosts/DrawingGeneration.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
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

constexpr const char* kSelectUsage =
    "select FEAT|SINFEAT|FEATBYHANDLE|PNTBYHANDLE <value>, "
    "select CLR|WINDOW|JUSTWINDOW|XWINDOW|INVERSE|ALL|ALLBARTEXT|LAYER|ENTTYPES [argument] "
    "or select <selection function number> [arguments]";

// A drawing selection function and its argument as the drawing reads them: an
// unknown function, or a field that must be a number and is not wholly one, is
// refused naming it, before the selection is touched.
int CheckedSelectionFunction(const std::string& function, const std::string& value) {
    const std::optional<double> number = vb::ParseNumber(function);
    const auto* row = std::find_if(std::begin(kSelectionFunctions), std::end(kSelectionFunctions),
                                   [&](const SelectionFunctionNumbers& f) { return number == f.function; });
    if (row == std::end(kSelectionFunctions))
        vn::RefuseInput("select " + function + ": there is no selection function " + function);
    const std::string field = "select " + function;
    if (row->numbers < 0) vn::TypedNumber(field, value);
    for (int i = 0; i < row->numbers; ++i)
        if (const std::string text = vb::Trim(Qivutils::GetCommaField(i, value)); !text.empty())
            vn::TypedNumber(field + ", field " + std::to_string(i + 1), text);
    return row->function;
}

// A drawing selection keyword, its window read whole (corners in fields 0, 1
// and 3, 4; the levels, fields 2 and 5, may be empty).
void CheckSelectKeyword(const std::string& function, const std::string& value) {
    if (std::find(std::begin(kSelectKeywords), std::end(kSelectKeywords), function) ==
        std::end(kSelectKeywords))
        vn::RefuseInput("select: \"" + function + "\" is no selection function: " + kSelectUsage);
    if (function != "WINDOW" && function != "JUSTWINDOW" && function != "XWINDOW") return;
    for (int i = 0; i < 6; ++i) {
        const std::string text = vb::Trim(Qivutils::GetCommaField(i, value));
        if ((i == 2 || i == 5) && text.empty()) continue;
        if (!vb::ParseNumber(text))
            vn::RefuseInput("select " + function + ": the window \"" + value +
                            "\" is not six numbers (x1,y1,z1,x2,y2,z2): field " + std::to_string(i + 1) +
                            " is \"" + text + "\"");
    }
}

bool IsSurveyFunction(const std::string& function) {
    return function == "FEAT" || function == "SINFEAT" || function == "FEATBYHANDLE" ||
           function == "PNTBYHANDLE";
}

void Select(frmGrids& grids, const std::string& argument) {
    ShellServices* shell = vn::App().pShell;
    if (argument.empty() && shell && shell->OpenSelectionWindow()) return;
    if (argument.empty()) vn::RefuseInput(std::string("select needs a function: ") + kSelectUsage);
    const std::size_t blank = argument.find(' ');
    const std::string function = Upper(argument.substr(0, blank));
    const std::string value = blank == std::string::npos ? std::string() : argument.substr(blank + 1);
    if (IsSurveyFunction(function))
        return Feedback(std::to_string(grids.doSelect(function, value, true)) + " points selected");
    if (IsWholeNumber(function))
        return Drawing().Selection().doSelectionFunction(CheckedSelectionFunction(function, value), value);
    CheckSelectKeyword(function, value);
    CadSelectionPort& selection = Drawing().Selection();
    Feedback(std::to_string(selection.doSelect(function, value)) + " entities selected");
    // The grids select the survey points chosen, so that what follows (an
    // export, a listing) takes them, not rows an earlier command selected.
    survey::ShotSelection(grids.gridRAW, grids.gridFeat, selection).GridsFollow();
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

// Whether the survey is drawn: a row of its feature tree names a drawing entity.
bool SurveyIsDrawn(const OrlithGrid& feat) {
    for (int row = 1; FieldOrder.FeatHandle >= 0 && row < feat.Rows(); ++row)
        if (!feat.TextMatrix(row, FieldOrder.FeatHandle).empty()) return true;
    return false;
}

// The stations of those raw rows drawn again where they now stand (a new one
// drawn, a moved one moved), the user's selection kept.
void DrawStations(frmGrids& grids, const std::vector<int>& rawRows) {
    DrawingGeneration* drawing = grids.Drawing();
    if (!drawing || rawRows.empty()) return;
    OrlithGrid &raw = grids.gridRAW, &feat = grids.gridFeat;
    const KeptSelection kept(raw, feat);
    SelectionSync::ClearSelection(raw);
    SelectionSync::ClearSelection(feat);
    const std::set<int> rows(rawRows.begin(), rawRows.end());
    for (int row : rows)
        if (row > 0 && row < raw.Rows()) raw.SetIsSelected(row, true);
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.RowOutlineLevel(row) == 3 &&
            rows.count(vb::ClampedInt(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)))))
            feat.SetIsSelected(row, true);
    drawing->FullReprocessSelected();
}

} // namespace

void RegisterSurveyCommands(vn::CommandKeywordTable& table, frmGrids& grids,
                            std::function<void()> afterComputations) {
    table.Register("importstn", [&grids](const std::string& file) {
        const ShotPlaces before(grids.gridRAW, grids.Shots().HasSurfaceModel());
        const StationFileRun run = grids.Stations().ImportStns(Qivutils::PathArgument(file));
        if (run.path.empty()) throw vn::CommandRefused(vn::kInputRefused, run.why + ": no stations imported");
        Feedback("Stations imported from " + run.path + ": " + std::to_string(run.stations) + " (" +
                 std::to_string(run.added) + " new, " + std::to_string(run.stations - run.added) +
                 " already in the survey)");
        // A survey already drawn shows its stations at once; one not drawn yet
        // draws them with the rest (the import or reprocess that follows). The
        // surface model takes the new places of the rows the file moved (a shot's too).
        if (SurveyIsDrawn(grids.gridFeat)) DrawStations(grids, run.rawRows);
        grids.Shots().PassPlacesToModel(before.Changed(grids.gridRAW));
        // A computed survey's stations moved: it stands on its earlier control until computed again.
        if (const std::vector<std::string> given = SurveyControl(grids.gridRAW).GivenSinceComputed();
            !given.empty() && RawRows::HasKind(grids.gridRAW, kKindSetup)) {
            std::string names;
            for (const std::string& name : given) names += (names.empty() ? "" : ", ") + name;
            Feedback("The survey's control changed (" + names +
                     "): run \"comps\", or \"reprocess\", to compute the survey on it");
        }
    });
    table.Register("exportstn", [&grids](const std::string&) {
        const StationFileRun run = grids.Stations().ExportStns();
        if (run.path.empty()) throw vn::CommandRefused(vn::kInputRefused, run.why + ": no stations exported");
        Feedback("Stations exported to " + run.path + ": " + std::to_string(run.stations));
    });
    table.Register("zebtestgetfeature", [](const std::string&) { RunSelfTest(); });
    table.Register("aslong", [&grids](const std::string&) { grids.handlestolongs(); });
    table.Register("select", [&grids](const std::string& a) { Select(grids, a); });
    // The control computations on the raw grid, then what follows a run (the
    // accepted control moves the detail shots only when they are reprocessed).
    // A run cancelled accepted nothing: the command did nothing and fails,
    // leaving the undo list as it was.
    auto computations = [&grids, afterComputations](const std::string&) {
        if (grids.ExternalComps(true)) {
            if (afterComputations) afterComputations();
            return;
        }
        // Cancelled (or no control to compute): nothing was written.
        if (ShellServices* shell = vn::App().pShell) shell->CommandChangedNothing();
        if (RawRows::HasKind(grids.gridRAW, kKindSetup) || RawRows::HasKind(grids.gridRAW, kKindLevel))
            throw vn::CommandRefused(vn::kInputRefused,
                                     "the computations were cancelled: no coordinates were accepted, nothing "
                                     "changed");
    };
    table.Register("comps", computations);
    table.Register("trav", computations);
    table.Register("radivovavovida", [&grids](const std::string&) { WalkRailFeatures(grids); });
}

void RegisterLibraryCommands(vn::CommandKeywordTable& table, LibraryEditor& editor,
                             std::function<bool()> showWindow) {
    // The project's own library is the one opened: the keywords take no name.
    auto open = [&editor, showWindow](const std::string&) {
        if (showWindow && showWindow()) return;
        editor.StartShow();
        int features = 0;
        const vn::grid::Grid& lib = editor.Library().gridLib;
        for (int row = 1; row < lib.Rows(); ++row) features += lib.Outline().Level(row) == 1;
        Feedback("Feature Library " + vn::App().strLocalLib + ": " + std::to_string(features) + " features");
        editor.btnAccept_Click();
    };
    table.Register("lib", open);
    table.Register("featlib", open);
}

} // namespace survey
