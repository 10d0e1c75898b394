// "batters": the batter intercepts window on screen; headless its words.
#include "DisplayCommands.h"
#include "SurfaceErrors.h"
#include "SurfaceFiles.h"
#include "SurfaceModelTools.h"
#include "core/AppGlobals.h"
#include "core/CommandWords.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "frmBatters.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace vn::surface {

std::string PickSourceString(SurfaceModelTools& tools) {
    CADUtility* input = tools.Cad().GetVDUtility();
    std::vector<double> p;
    while (input && input->GetPoint("Select Batter String", p)) {
        tools.Cad().Selection().doSelect("CLR", "");
        if (tools.Cad().Selection().cadSelect(p, "VDPOLYLINE") > 0)
            return tools.Cad().Selection().GetSelectionInfo("HANDLE");
    }
    return {};
}

namespace {

void ReportLine(SurfaceModelTools& tools, const char* side, const std::string& handle) {
    if (handle.empty()) return;
    const std::vector<std::vector<double>> points = PolylineVertices(tools.Cad(), handle);
    std::string text = std::string("Batter ") + side + ": " + std::to_string(points.size()) + " points";
    for (const auto& p : points)
        text += " (" + vb::FormatFixed(p[0], 3) + "," + vb::FormatFixed(p[1], 3) + "," +
                vb::FormatFixed(p[2], 3) + ")";
    tools.Feedback(text);
}

void ReportLines(frmBatters& batters, SurfaceModelTools& tools) {
    ReportLine(tools, "right", batters.previewRight);
    ReportLine(tools, "left", batters.previewLeft);
}

// "&Accept": the preview first when there is none, then the question.
void AcceptWithQuestion(frmBatters& batters, SurfaceModelTools& tools) {
    if (batters.previewLeft.empty() && batters.previewRight.empty())
        batters.PreviewBatterString(batters.txtStr);
    const int answer = VN5::ShowMessage(batters.AcceptQuestion(), vb::YesNoCancel);
    batters.Accept(answer);
    if (answer == vb::Yes && !batters.convertPolyToSurvey)
        tools.Feedback("The batter lines stay in the drawing on layer CAD: no survey strings are made here");
}

} // namespace

void ConnectBatters(frmBatters& batters, SurfaceModelTools& tools) {
    const SurfaceHosts& hosts = tools.Hosts();
    batters.loadReferenceModels = hosts.linkedProjects;
    batters.loadStringFeatures = hosts.stringFeatures;
    batters.linkedModel = [&tools](const std::string& project) { return tools.ExtractDTMFiles(project); };
    batters.adjustSurveyLevels = hosts.adjustStringLevels;
    batters.convertPolyToSurvey = hosts.convertPolyToSurvey;
}

namespace {

const std::map<std::string, int> kCornerMethods = {{"standard", 0}, {"filleted", 1}, {"rounded", 2}};

// Why a word cannot be taken, "" when it can: every word is read whole before
// anything is picked, previewed or accepted.
std::string BatterWordFault(const frmBatters& batters, const std::string& word) {
    const CommandWord split = SplitCommandWord(word);
    const std::string &key = split.name, &value = split.value;
    if (key == "cut" || key == "fill") {
        return frmBatters::RatioFault(key == "cut" ? frmBatters::Ratio::Cut : frmBatters::Ratio::Fill, value);
    } else if (key == "left" || key == "right") {
        if (value != "on" && value != "off") return key + ": \"" + value + "\" is neither on nor off";
    } else if (key == "corners") {
        if (!kCornerMethods.count(value))
            return "corners: \"" + value + "\" is not standard, filleted or rounded";
    } else if (key == "level") {
        if (!vb::ParseNumber(value)) return "level: \"" + value + "\" is not a number";
    } else if (key == "feature") {
        const auto& list = batters.batterFeatures;
        if (std::find(list.begin(), list.end(), value) == list.end())
            return "feature: \"" + value + "\" is not a string feature of the library";
    } else if (key != "vol" && key != "accept") {
        return "batters: unknown word " + word;
    }
    return {};
}

} // namespace

void CheckBatterWords(const frmBatters& batters, const std::string& words) {
    std::istringstream in(words);
    for (std::string word; in >> word;)
        if (const std::string refused = BatterWordFault(batters, word); !refused.empty())
            RefuseInput(refused, kErrBatterWords, "batters");
}

void RunBatterWords(frmBatters& batters, const std::string& words, SurfaceModelTools& tools) {
    CheckBatterWords(batters, words);
    std::istringstream in(words);
    bool previewed = false, reported = false;
    for (std::string word; in >> word;) {
        const CommandWord split = SplitCommandWord(word);
        const std::string &key = split.name, &value = split.value;
        if (key == "cut")
            batters.SetRatio(frmBatters::Ratio::Cut, value);
        else if (key == "fill")
            batters.SetRatio(frmBatters::Ratio::Fill, value);
        else if (key == "left")
            batters.chkLeft = value == "on";
        else if (key == "right")
            batters.chkRight = value == "on";
        else if (key == "corners")
            batters.cboMethod = kCornerMethods.at(value);
        else if (key == "level")
            batters.AdjustLevelBy(value);
        else if (key == "feature") {
            const auto& list = batters.batterFeatures;
            batters.cboBatterFeats =
                static_cast<int>(std::find(list.begin(), list.end(), value) - list.begin());
        } else if (key == "vol") {
            batters.PreviewBatterString(batters.txtStr);
            previewed = true;
            double v = 0;
            if (!batters.QuickVolume(v)) tools.Feedback("Quick Vol needs exactly one batter side");
        } else if (key == "accept") {
            // Listed before the accept turns the lines into survey strings.
            if (batters.previewLeft.empty() && batters.previewRight.empty())
                batters.PreviewBatterString(batters.txtStr);
            ReportLines(batters, tools);
            AcceptWithQuestion(batters, tools);
            reported = previewed = true;
        }
    }
    if (!previewed) batters.PreviewBatterString(batters.txtStr);
    if (!reported) ReportLines(batters, tools);
}

void RegisterBatterCommands(CommandKeywordTable& table, const std::shared_ptr<SurfaceModelTools>& tools,
                            BattersWindowOpener window) {
    table.Register("batters", [tools, window](const std::string& words) {
        auto batters = std::make_shared<frmBatters>(*tools);
        ConnectBatters(*batters, *tools);
        batters->Load();
        if (window) return window(batters);
        CheckBatterWords(*batters, words);
        batters->txtStr = PickSourceString(*tools);
        if (batters->txtStr.empty())
            RefuseInput("No batter string picked: nothing was made", kErrBatterWords, "batters");
        RunBatterWords(*batters, words, *tools);
        batters->Unload();
    });
}

} // namespace vn::surface
