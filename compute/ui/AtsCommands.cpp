/*
 * Runs the station recorder from a typed command, either in a window or straight through without a
 * screen. The command handler first decides which way applies, then without a screen looks for a
 * reason to refuse, starts the new project, obtains the recorder's host and hands over. The file
 * locations are read from the settings anew at each use, so a changed setting takes effect with
 * the next command.
 */
#include "AtsCommands.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/hosts/ShellServices.h"
#include "frmATSWindow.h"
#include "platform/headless/AnswerQueue.h"

namespace vn::compute {

namespace {

void Tell(const std::string& text) {
    if (ShellServices* shell = App().pShell) shell->AddFeedBack(text);
}

// Headless there is no serial link: the recorder reads its simulation, and
// records from the start trigger on. Why nothing would be recorded, "" when
// something can be.
std::string WhyNothingToRecord(const AtsFiles& files) {
    // The checks run in this order and only the first failure is reported. The trigger that saves
    // the run is not among them, since points can be recorded without it.
    if (!files.simulate)
        return "no instrument is linked: without a screen the automatic total station records only its "
               "simulation ([ATS] SIM=1 in the settings, with sample.xyz in the data folder)";
    if (!Qivutils::FileHasData(files.simulationFile))
        return "the simulation file " + files.simulationFile + " is missing or empty";
    if (!Qivutils::FileHasData(files.triggerFolder + "/Start.txt"))
        return "the start trigger " + files.triggerFolder + "/Start.txt is not there";
    return {};
}

// Plays the simulation to its end, or until the recorder closes itself, so each later step first
// asks whether it is still open.
void RunHeadless(AtsRecorderHost host, AtsFiles files) {
    frmATS ats(std::move(host), std::move(files));
    ats.Form_Load();
    ats.CheckTriggers();
    int recorded = 0;
    while (!ats.Closed() && !ats.SimulationAtEnd()) {
        const std::string before = ats.caption;
        ats.ReadSimulation();
        // A reading counts as a point when the caption changes to digits only, as from "4" to "5";
        // a caption with other text is a message and is not counted.
        if (ats.caption != before && ats.caption.find_first_not_of("0123456789") == std::string::npos)
            ++recorded;
    }
    if (!ats.Closed()) ats.CheckTriggers();
    const std::string saved = ats.savedProject;
    if (!ats.Closed()) ats.Unload();
    if (recorded == 0) vn::RefuseNothingGiven("ATS: 0 points recorded: the simulation gave no position");
    Tell("ATS: " + std::to_string(recorded) + " points recorded" +
         (saved.empty() ? "" : ", saved as " + saved));
}

} // namespace

AtsFiles AtsFilesFromSettings() {
    AtsFiles files;
    const std::string root = App().strMyData;
    const std::string folder = VN5::VN5GetINI("ATS", "CALFOLDER");
    files.triggerFolder = folder.empty() ? root + "/DM-cal" : folder;
    // Set whether or not simulation is on; the simulate flag alone decides if it is used.
    files.simulationFile = root + "/sample.xyz";
    files.workFolder = App().strWorkFolder;
    files.dataRoot = root;
    files.simulate = VN5::VN5GetINI("ATS", "SIM") == "1";
    return files;
}

void RegisterAtsCommands(CommandKeywordTable& table, AtsProgram program, QWidget* owner) {
    // The handler keeps its own copy of program but only the pointer to owner, so owner must
    // outlive the registered command.
    table.Register("startats", [program, owner](const std::string&) {
        const bool onScreen = owner && !vn::ui::IsHeadless();
        // Refused before the new project replaces the one open.
        if (const std::string why = onScreen ? std::string() : WhyNothingToRecord(AtsFilesFromSettings());
            !why.empty())
            vn::RefuseInput("ATS: 0 points recorded: " + why + "; no new project was started");
        if (program.newSurvey) program.newSurvey();
        // Both callbacks are optional: without recorderHost the recorder gets a default host.
        AtsRecorderHost host = program.recorderHost ? program.recorderHost() : AtsRecorderHost{};
        if (onScreen) {
            auto* window = new frmATSWindow(std::move(host), AtsFilesFromSettings(), owner);
            window->showMinimized();
            return;
        }
        RunHeadless(std::move(host), AtsFilesFromSettings());
    });
}

} // namespace vn::compute
