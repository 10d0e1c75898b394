// "batters": the batter intercepts window on screen; headless its words.
#include "DisplayCommands.h"
#include "SurfaceErrors.h"
#include "SurfaceFiles.h"
#include "SurfaceModelTools.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "frmBatters.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace vn::surface {

namespace {

bool BatterOnOff(const std::string& key, const std::string& value) {
    if (value == "on") return true;
    if (value == "off") return false;
    RefuseInput(key + ": \"" + value + "\" is neither on nor off", kErrBatterWords, "batters");
}

} // namespace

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

void RunBatterWords(frmBatters& batters, const std::string& words, SurfaceModelTools& tools) {
    std::istringstream in(words);
    bool previewed = false, reported = false;
    for (std::string word; in >> word;) {
        const size_t eq = word.find('=');
        const std::string key = word.substr(0, eq),
                          value = eq == std::string::npos ? "" : word.substr(eq + 1);
        std::string refused;
        if (key == "cut")
            refused = batters.SetRatio(frmBatters::Ratio::Cut, value);
        else if (key == "fill")
            refused = batters.SetRatio(frmBatters::Ratio::Fill, value);
        else if (key == "left")
            batters.chkLeft = BatterOnOff(key, value);
        else if (key == "right")
            batters.chkRight = BatterOnOff(key, value);
        else if (key == "corners") {
            const std::map<std::string, int> methods = {{"standard", 0}, {"filleted", 1}, {"rounded", 2}};
            const auto it = methods.find(value);
            if (it == methods.end())
                refused = "corners: \"" + value + "\" is not standard, filleted or rounded";
            else
                batters.cboMethod = it->second;
        } else if (key == "level") {
            if (!vb::ParseNumber(value))
                refused = "level: \"" + value + "\" is not a number";
            else
                batters.AdjustLevelBy(value);
        } else if (key == "feature") {
            const auto& list = batters.batterFeatures;
            const auto it = std::find(list.begin(), list.end(), value);
            if (it == list.end())
                refused = "feature: \"" + value + "\" is not a string feature of the library";
            else
                batters.cboBatterFeats = static_cast<int>(it - list.begin());
        } else if (key == "vol") {
            batters.PreviewBatterString(batters.txtStr);
            previewed = true;
            double v = 0;
            if (!batters.QuickVolume(v)) tools.Feedback("Quick Vol needs exactly one batter side");
            continue;
        } else if (key == "accept") {
            // Listed before the accept turns the lines into survey strings.
            if (batters.previewLeft.empty() && batters.previewRight.empty())
                batters.PreviewBatterString(batters.txtStr);
            ReportLines(batters, tools);
            AcceptWithQuestion(batters, tools);
            reported = previewed = true;
            continue;
        } else {
            refused = "batters: unknown word " + word;
        }
        if (!refused.empty()) RefuseInput(refused, kErrBatterWords, "batters");
    }
    if (!previewed) batters.PreviewBatterString(batters.txtStr);
    if (!reported) ReportLines(batters, tools);
}

void RegisterBatterCommands(CommandKeywordTable& table, const std::shared_ptr<SurfaceModelTools>& tools,
                            BattersWindowOpener window) {
    table.Register("batters", UndoClass::Reset, [tools, window](const std::string& words) {
        auto batters = std::make_shared<frmBatters>(*tools);
        ConnectBatters(*batters, *tools);
        batters->Load();
        if (window) return window(batters);
        batters->txtStr = PickSourceString(*tools);
        if (batters->txtStr.empty()) return tools->Feedback("No batter string picked");
        RunBatterWords(*batters, words, *tools);
        batters->Unload();
    });
}

} // namespace vn::surface
