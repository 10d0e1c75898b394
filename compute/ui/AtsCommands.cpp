#include "AtsCommands.h"

#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "core/hosts/ShellServices.h"
#include "frmATSWindow.h"
#include "platform/headless/AnswerQueue.h"

namespace vn::compute {

namespace {

void Tell(const std::string& text) {
    if (ShellServices* shell = App().pShell) shell->AddFeedBack(text);
}

void RunHeadless(AtsRecorderHost host, AtsFiles files) {
    frmATS ats(std::move(host), std::move(files));
    ats.Form_Load();
    ats.CheckTriggers();
    int recorded = 0;
    while (!ats.Closed() && !ats.SimulationAtEnd()) {
        const std::string before = ats.caption;
        ats.ReadSimulation();
        if (ats.caption != before && ats.caption.find_first_not_of("0123456789") == std::string::npos)
            ++recorded;
    }
    if (!ats.Closed()) ats.CheckTriggers();
    const std::string saved = ats.savedProject;
    if (!ats.Closed()) ats.Unload();
    Tell("ATS: " + std::to_string(recorded) + " points recorded" +
         (saved.empty() ? "" : ", saved as " + saved));
}

} // namespace

AtsFiles AtsFilesFromSettings() {
    AtsFiles files;
    const std::string root = App().strMyData;
    const std::string folder = VN5::VN5GetINI("ATS", "CALFOLDER");
    files.triggerFolder = folder.empty() ? root + "/DM-cal" : folder;
    files.simulationFile = root + "/sample.xyz";
    files.workFolder = App().strWorkFolder;
    files.dataRoot = root;
    files.simulate = VN5::VN5GetINI("ATS", "SIM") == "1";
    return files;
}

void RegisterAtsCommands(CommandKeywordTable& table, AtsProgram program, QWidget* owner) {
    table.Register("startats", [program, owner](const std::string&) {
        if (program.newSurvey) program.newSurvey();
        AtsRecorderHost host = program.recorderHost ? program.recorderHost() : AtsRecorderHost{};
        if (owner && !vn::ui::IsHeadless()) {
            auto* window = new frmATSWindow(std::move(host), AtsFilesFromSettings(), owner);
            window->showMinimized();
            return;
        }
        RunHeadless(std::move(host), AtsFilesFromSettings());
    });
}

} // namespace vn::compute
