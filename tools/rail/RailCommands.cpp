/*
 * Connects the rail trolley window and the calibration picks to typed commands. The "diamond"
 * command builds the window on first use, runs the words typed after it and passes the status
 * lines they added on as feedback. Window and calibration sit in one state object shared by the
 * command handlers, so both carry over from one command to the next. What the window needs from
 * the rest of the program reaches it through the host filled in here.
 */
#include "RailCommands.h"

#include "DiamondCalibration.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmDiamond.h"
#include "survey/frmGrids.h"
#include "survey/hosts/DrawingGeneration.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace vn::rail {

namespace {

void Feedback(const std::string& text) {
    if (App().pShell) App().pShell->AddFeedBack(text);
}

// The survey reprocess of the project's grids: the drawing generation's
// pipeline, or the shots' coordinates alone where there is none.
void Reprocess(std::int32_t stages) {
    frmGrids* grids = App().pGrids;
    if (!grids) return;
    if (DrawingGeneration* drawing = grids->Drawing()) {
        ReprocessStage stage;
        drawing->Reprocess(stages, stage);
    } else {
        // The stages play no part on this path.
        grids->Shots().DoCoordinateShotsNow(0, false);
    }
}

// The host keeps plain pointers to the grids, the CAD control and the road queries, so these must
// outlive the window built with it.
DiamondHost HostFor(CADctrl& cad, vn::roads::AlignmentQueries& roads, bool onScreen) {
    DiamondHost host;
    host.grids = App().pGrids;
    host.cad = &cad;
    host.roads = &roads;
    // A function rather than a copied string, so that the folder is looked up at the time of use.
    host.workFolder = [] { return App().strWorkFolder; };
    host.showTextFile = [onScreen](const std::string& path) {
        if (onScreen)
            VN5::myNotepad(path);
        else
            Feedback("Written: " + path);
    };
    host.reprocess = Reprocess;
    return host;
}

// The status lines a command added, for the command feedback.
void ReportNewStatus(const frmDiamond& window, std::size_t before) {
    // The argument before is the length of the status text when the command began. If 4 characters
    // stood there and "B2" with a line end was added, only "B2" is reported; a text now shorter
    // than before is reported whole.
    const std::string added =
        before <= window.txtStatus.size() ? window.txtStatus.substr(before) : window.txtStatus;
    std::istringstream lines(added);
    for (std::string line; std::getline(lines, line);) {
        // getline cuts at the line feed and leaves the carriage return of a CR LF pair on the
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) Feedback(line);
    }
}

// A mistyped word is the user's: told with the word, and the command refused.
[[noreturn]] void Refused(const std::string& word) {
    vn::RefuseInput("\"" + word + "\" is no action of the rail trolley window", vn::kInputRefused,
                    "RunDiamondWords");
}

void RunCalibration(CADctrl& cad, DiamondCalibration& calibration) {
    cad.Selection().doSelectionFunction(11, "");
    frmGrids* grids = App().pGrids;
    CADUtility* utility = cad.GetVDUtility();
    if (!grids || !utility) return;
    // No survey point taken refuses the command: it calibrated nothing.
    int taken = 0;
    // Goes round until GetPoint fails or gives fewer than two numbers; a full set of four shows
    // its message and the picking goes on. Picks are kept when the loop ends, so after two of them
    // the next run begins by asking for the first traditional line.
    for (;; ++taken) {
        std::vector<double> point;
        if (!utility->GetPoint(calibration.NextPrompt(), point) || point.size() < 2) break;
        const int row = NearestFeatureRow(*grids, point[0], point[1]);
        if (row == 0) {
            // The command is refused only if this run took no pick; after an earlier one the user
            // just gets the feedback.
            if (taken == 0) RefuseNothingGiven("No survey point to pick; nothing calibrated");
            return Feedback("No survey point to pick");
        }
        if (const auto rows = calibration.DoDiamondCalibration(row)) VN5::ShowMessage(*rows);
    }
    if (taken == 0) RefuseNothingGiven("No survey point was picked; nothing calibrated");
}

} // namespace

// Runs the words from left to right and returns false only for "close", which tells the caller to
// drop the window. Words after "close" are checked but not run: in "reload close cad" nothing is
// copied to the CAD.
bool RunDiamondWords(frmDiamond& window, const std::string& text) {
    static const char* const kWords[] = {"railpts", "addpoints", "cad",  "winalc",
                                         "shuffle", "reload",    "close"};
    std::vector<std::string> words;
    std::istringstream in(text);
    // Lower case here makes the words match however they were typed, in the check as well as in
    // the run.
    for (std::string word; in >> word;) words.push_back(vb::LCase(word));
    // Every word is checked before the first runs: a mistyped one changes nothing.
    for (const std::string& word : words)
        if (std::find(std::begin(kWords), std::end(kWords), word) == std::end(kWords)) Refused(word);
    for (const std::string& word : words) {
        if (word == "railpts")
            window.btnGenerateRailPts_Click();
        else if (word == "addpoints")
            Feedback("Rail points added: " + std::to_string(window.btnAddPoints_Click()));
        else if (word == "cad")
            window.btnCopyToCad_Click();
        else if (word == "winalc")
            window.btnGenerateWinALC_Click();
        else if (word == "shuffle")
            window.btnShuffle_Click();
        else if (word == "reload")
            window.Form_Load();
        else if (word == "close")
            return false;
    }
    return true;
}

void RegisterRailCommands(CommandKeywordTable& table, CADctrl& cad, vn::roads::AlignmentQueries& roads,
                          std::shared_ptr<RailWindows> windows) {
    struct State {
        std::unique_ptr<frmDiamond> window;
        DiamondCalibration calibration;
    };
    // Each handler that needs the state holds a share of it, so it lives as long as they do. The
    // CAD control and the road queries are captured by reference and must outlive the table's
    // handlers.
    auto state = std::make_shared<State>();
    table.Register("diamond", [state, windows, &cad, &roads](const std::string& argument) {
        if (!state->window) {
            // A null windows means that nothing is on screen, and written files are then named in
            // the feedback instead of being opened.
            state->window = std::make_unique<frmDiamond>(HostFor(cad, roads, windows != nullptr));
            state->window->Form_Load();
            Feedback("Rail trolley: " + std::to_string(state->window->DataRows()) + " points, " +
                     std::to_string(state->window->rowsWithoutRailPoints) + " without rail points");
            // Reports from the start, because all the text of a new window is new. The length is
            // taken only after this, so these lines are not reported twice.
            ReportNewStatus(*state->window, 0);
        }
        frmDiamond& window = *state->window;
        const std::size_t before = window.txtStatus.size();
        const bool open = RunDiamondWords(window, argument);
        // A word may leave the status text shorter than it was; all of it then counts as new.
        ReportNewStatus(window, window.txtStatus.size() < before ? 0 : before);
        if (!open) {
            // The on-screen side is closed while the window object still exists; the reset after
            // it makes the next "diamond" build and load a new one.
            if (windows) windows->CloseDiamond();
            state->window.reset();
            return;
        }
        if (windows) windows->ShowDiamond(window);
    });
    table.Register("diamondcalibration",
                   [state, &cad](const std::string&) { RunCalibration(cad, state->calibration); });
    table.Register("calibdiamond", [](const std::string&) {
        RefuseNothingGiven("There is no trolley calibration to apply; nothing changed");
    });
}

} // namespace vn::rail
