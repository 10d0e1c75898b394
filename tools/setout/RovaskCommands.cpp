/*
 * Turns the words after a keyword into calls on the room setting-out pane, and builds the
 * callbacks through which that pane reaches the drawing, the raw grid and the shell. The words go
 * through twice: the first pass reads the numbers, so that a bad one refuses the whole text before
 * the pane changes, and the second runs the words from left to right. A word refused in the second
 * pass leaves the effect of the words before it in place. The registered command holds one pane
 * for its lifetime, so a later command goes on from the state the earlier one left.
 */
#include "RovaskCommands.h"

#include "SetoutCommands.h"
#include "SiteControllerLink.h"
#include "core/AppGlobals.h"
#include "core/CommandWords.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmRovask.h"
#include "platform/cadengine/Document.h"
#include "survey/frmGrids.h"

#include <exception>
#include <sstream>

namespace vn::setout {

namespace {

// Pairs each word with the key of the setting it writes. The number check and the run both walk
// this table, so a word added here is checked and carried out without further code.
const std::pair<const char*, const char*> kSettingWords[] = {{"cadtol", "CAD_SurveyTolerance"},
                                                             {"floortol", "FloorLevelTolerance"},
                                                             {"mincorners", "MinNoOfCorners"},
                                                             {"minfloor", "MinNoOfFloorPoints"},
                                                             {"setouttol", "SettingOutTolerance"}};

// Both sides are compared in upper case and the first match wins. Nothing is returned after the
// refusal, so it has to leave by an exception.
int IndexOfName(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (vb::UCase(names[i]) == vb::UCase(name)) return static_cast<int>(i);
    RefuseInput("rovask: \"" + name + "\" is not in the list", kInputRefused, "rovask");
}

// "<row>:<0|1>" as a 0-based row and the tick, each read whole.
std::pair<int, bool> RowTick(const std::string& name, const std::string& value) {
    // "3:1" gives {2, true}. Without a colon the whole text is the row and the tick counts as 0,
    // so "3" gives {2, false}; "3:" has an empty tick and is refused.
    const size_t colon = value.find(':');
    const int row = WholeNumberAbove0(name + ": the row", value.substr(0, colon));
    const std::string tick = colon == std::string::npos ? "0" : value.substr(colon + 1);
    if (tick != "0" && tick != "1") RefuseInput(name + ": the tick \"" + tick + "\" is neither 0 nor 1");
    return {row - 1, tick == "1"};
}

// The words that take a number, read whole before any word runs.
void CheckNumberWords(const std::string& words) {
    // The numbers read here are thrown away: the calls are made only for the refusal they raise on
    // a bad value. The words are read again when they run.
    std::istringstream in(words);
    for (std::string word; in >> word;) {
        const CommandWord split = SplitCommandWord(word);
        for (const auto& [name, key] : kSettingWords)
            if (split.name == name) WordNumber(split);
        if (split.name == "corneruse" || split.name == "flooruse" || split.name == "setoutuse")
            RowTick(split.name, split.value);
    }
}

// Takes the 0-based row from RowTick. A row beyond the list changes nothing and is not refused:
// with three rows, "4:1" arrives as index 3 and is dropped.
void SetTick(std::vector<SetoutRow>& rows, std::pair<int, bool> tick) {
    if (tick.first >= 0 && tick.first < static_cast<int>(rows.size())) rows[tick.first].use = tick.second;
}

// Hands the value on as text, exactly as typed. That it reads as a number was settled by
// CheckNumberWords before the first word ran.
bool RunSettingWord(frmRovask& pane, const std::string& name, const std::string& value) {
    for (const auto& [word, key] : kSettingWords)
        if (name == word) {
            pane.SetSetting(key, value);
            return true;
        }
    return false;
}

// Compares the whole word, so "next" presses the button but "next=1" does not match. The result
// tells RunWord whether the word was taken.
bool RunButtonWord(frmRovask& pane, const std::string& word) {
    const std::pair<const char*, void (frmRovask::*)()> buttons[] = {
        {"start", &frmRovask::Form_Start},           {"settings", &frmRovask::btnSettings_Click},
        {"next", &frmRovask::btnNext_Click},         {"newsite", &frmRovask::btnNewSite_Click},
        {"newwo", &frmRovask::btnNewWO_Click},       {"startscs", &frmRovask::btnStartSCS_Click},
        {"corner", &frmRovask::btnAddCorner_Click},  {"floor", &frmRovask::btnFloor_Click},
        {"other", &frmRovask::btnSurveyOther_Click}, {"explode", &frmRovask::btnExplode_Click},
        {"setout", &frmRovask::btnSetout_Click},     {"send", &frmRovask::btnSendSCS900_Click}};
    for (const auto& [name, handler] : buttons)
        if (word == name) {
            (pane.*handler)();
            return true;
        }
    return false;
}

void RunWord(frmRovask& pane, const std::string& word) {
    // Splits at the first equals sign only, so "code=a=b" sets the code to "a=b". Without one the
    // name is the whole word and the value is empty.
    const size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
    if (RunButtonWord(pane, word) || RunSettingWord(pane, name, value)) return;
    // "site" and "wo" are looked up in the pane's lists as they stand when the word runs, so words
    // that fill those lists have to come earlier in the text.
    if (name == "open")
        pane.btnOpenFiles_Click(value);
    else if (name == "site")
        pane.cmbSite_Click(IndexOfName(pane.cmbSite, value));
    else if (name == "wo")
        pane.cmbWorkOrder_Click(IndexOfName(pane.cmbWorkOrder, value));
    else if (name == "code")
        pane.txtCode = value;
    else if (word == "codemenu")
        pane.txtCode_RightClick();
    else if (name == "corneruse")
        pane.CornerTicked(RowTick(name, value).first, RowTick(name, value).second);
    else if (name == "flooruse")
        pane.FloorTicked(RowTick(name, value).first, RowTick(name, value).second);
    else if (name == "setoutuse")
        SetTick(pane.grdSetout, RowTick(name, value));
    else
        RefuseInput("\"" + word + "\" is no action of the room setting-out wizard", kInputRefused, "rovask");
}

// Looked up on every run of the command, so the pane's path is set anew each time.
std::string BlockListPath() {
    const std::string chosen = VN5::VN5GetINI("Rovask", "BlockListFile");
    return chosen.empty() ? App().strAppPath + "/block list.csv" : chosen;
}

// Does nothing when the keyword is not registered, has no function or is reserved, and does not
// tell the caller. That is why openDrawing below looks at the project file afterwards.
void RunKeyword(CommandKeywordTable& table, const char* keyword, const std::string& argument) {
    const CommandEntry* entry = table.Find(keyword);
    if (entry && entry->run && !entry->reserved) entry->run(argument);
}

// The callbacks keep references to the table and the drawing control, so both must outlive the
// pane built on this host.
frmRovask::Host HostOf(CommandKeywordTable& table, CADctrl& cad, InputBoxFunction inputBox,
                       std::function<std::string()> selectFeature) {
    frmRovask::Host host;
    host.selectFeature = std::move(selectFeature);
    host.drawing = [&cad]() -> cadengine::Document* { return cad.GetVD() ? cad.GetVD()->Engine() : nullptr; };
    host.getPoint = [&cad](const std::string& prompt, cadengine::Point3& picked) {
        std::vector<double> point;
        CADUtility* utility = cad.GetVDUtility();
        // False when there is no utility, the pick fails or fewer than two coordinates come back;
        // picked is then left as it was. A point with two coordinates gets level 0.
        if (!utility || !utility->GetPoint(prompt, point) || point.size() < 2) return false;
        picked = {point[0], point[1], point.size() > 2 ? point[2] : 0.0};
        return true;
    };
    host.inputBox = std::move(inputBox);
    host.openDrawing = [&table](const std::string& requested) {
        std::string path = requested;
        // The file dialog is used only when no path was given and a shell exists. Headless, or
        // with nothing chosen, the empty path goes back and the open keyword is not run.
        if (path.empty() && App().pShell) path = App().pShell->SelectFile("DWG", true, "DWG");
        if (path.empty()) return path;
        RunKeyword(table, "open", path);
        // A drawing that did not open leaves the project's name as it was: the
        // wizard must then not scale the drawing that is still there.
        return App().strProjectFile == path ? path : std::string();
    };
    host.addShot = [&table](const std::string& code, cadengine::Point3 p, const std::string& id) {
        if (!App().pGrids) return;
        std::string pointId = id;
        RawRows::AddShot(App().pGrids->gridRAW, code, {p.x, p.y, p.z}, pointId);
        RunKeyword(table, "reprocess", "12"); // rebuild the features, redraw all
    };
    host.redraw = [&cad] { cad.Redraw(); };
    host.zoomExtents = [&cad] { cad.Views().ZoomFactor(-1); };
    host.debug = [] { return AppGlobals::bInIDE(); };
    return host;
}

// Counts the rows of each list, whether ticked or not.
std::string Summary(const frmRovask& pane) {
    return "Rovask: step " + std::to_string(pane.iStep) + ", " + std::to_string(pane.grdCorners.size()) +
           " corners, " + std::to_string(pane.grdFloor.size()) + " floor points, " +
           std::to_string(pane.grdSetout.size()) + " setting-out points";
}

} // namespace

void RunRovaskWords(frmRovask& pane, const std::string& words) {
    // Must come before the loop: in "next cadtol=abc" the bad number is refused before "next" has
    // moved the wizard.
    CheckNumberWords(words);
    std::istringstream in(words);
    for (std::string word; in >> word;) RunWord(pane, word);
}

void RegisterRovaskCommand(CommandKeywordTable& table, CADctrl& cad, std::shared_ptr<SetoutWindows> windows,
                           InputBoxFunction inputBox, compute::frmExternalCoords* externalCoords,
                           std::function<std::string()> selectFeature) {
    // The pane is built on *link, so the registered function captures the link beside the pane to
    // keep it alive as long.
    auto link = externalCoords ? std::make_shared<SiteControllerLink>(*externalCoords)
                               : std::make_shared<SiteControllerLink>();
    auto pane =
        std::make_shared<frmRovask>(HostOf(table, cad, std::move(inputBox), std::move(selectFeature)), *link);
    table.Register("rovask", [pane, link, windows](const std::string& argument) {
        pane->blockListPath = BlockListPath();
        // A refused word fails the command once the pane is shown; a program
        // fault shows the error box.
        std::exception_ptr refusal;
        GuardedEvent("rovask", [&] {
            try {
                // Only a bare keyword restarts the wizard. With words the pane stays at its
                // present step unless "start" is among them.
                if (argument.empty()) pane->Form_Start();
                RunRovaskWords(*pane, argument);
            } catch (const CommandRefused&) {
                refusal = std::current_exception();
            }
        });
        if (windows) windows->ShowRovask(*pane);
        if (App().pShell) App().pShell->AddFeedBack(Summary(*pane));
        if (refusal) std::rethrow_exception(refusal);
    });
}

} // namespace vn::setout
