// Start-up and shut-down of the main window, the caption and the version lines.
#include "frmAlpha.h"

#include "CommandLog.h"
#include "MainWindowView.h"
#include "ProjectFiles.h"
#include "ReservedCommands.h"
#include "WorkFolders.h"
#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/ProgramSettings.h"
#include "core/ProgramVersion.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "frmStatus.h"
#include "platform/profile/FileContents.h"
#include "platform/registry/RegistrySettings.h"

#include "platform/headless/AnswerQueue.h"
#include "survey/OrlithGrid.h"

#include <unistd.h>

namespace {

void Log(std::string_view text) {
    INIutils::WriteLog(text);
}

} // namespace

frmAlpha::frmAlpha(CADctrl& cad, frmStatus& status, MainWindowView& view)
    : cad_(cad), entities_(cad), status_(status), view_(view) {
    status_.SetLastCommandMenu(&LastCommands);
    status_.runCommandLine = [this] { doCommandLine(); };
    // Esc in the command line: a pick that waits is cancelled (the user types
    // coordinates there while it waits), and the click mode ends.
    status_.endClickMode = [this] {
        if (drawingCommandActive && drawingCommandActive()) cad_.InteruptGetPoint("CANCEL");
        if (SetClickMode) SetClickMode(99);
    };
    RegisterShellCommands();
    RegisterDrawingViewCommands();
    RegisterToolbarCommands();
    commandUndo_.toolCaption = [this](const std::string& name) {
        const vn::shell::Tool* tool = Layout.findtool(name);
        return tool ? vn::shell::CaptionWords(tool->caption) : std::string();
    };
    commandUndo_.changed = [this] { RefreshUndoTools(); };
}

std::string frmAlpha::VersionLine() const {
    return "Orlith Varnel " + std::to_string(vn::kVersionMajor) + "." + std::to_string(vn::kVersionMinor) +
           " Build " + std::to_string(vn::kVersionRevision);
}

std::string frmAlpha::EngineLine() const {
    return "CAD Engine " + cad_.Version() + " Grid Version " + std::to_string(OrlithGrid::kVersion);
}

std::string frmAlpha::GetUserInfo() {
    return vn::Guarded("GetUserInfo", 1451, [&] {
        return "Version " + std::to_string(vn::kVersionMajor) + "." + std::to_string(vn::kVersionMinor) +
               " Build " + std::to_string(vn::kVersionRevision) + "\r\n" + EngineLine() + "\r\n";
    });
}

bool frmAlpha::InitialLoad() {
    return vn::Guarded("InitialLoad", 968, [&] {
        vn::AppGlobals& app = vn::App();
        INIutils::SetRegistryApp("debugger", false);
        const std::string trace = INIutils::GetAppRegValue("txtbox");
        if (!trace.empty() && std::atol(trace.c_str()) > 0) app.hTraceWnd = std::atol(trace.c_str());
        Log("INITIAL LOAD");
        vn::settings::ModifyIniFilepaths();
        vn::settings::LoadSettings();
        app.iVersion = vn::kVersionMajor * 10 + vn::kVersionMinor;
        INIutils::SetRegistryApp("varnel5", false);
        INIutils::SetAppRegValue("userini", vn::Core().strDefaultIni, false);
        INIutils::SetAppRegValue("hVN5", std::to_string(::getpid()), false);
        MakeFolders();
        if (!ChooseMasterLibrary()) {
            bClosing = true;
            view_.UnloadAllForms();
            return false;
        }
        auto& project = app.ProjectSettings;
        project.strMasterTol = VN5::VN5GetINI("FOLDERS", "MASTERTOL");
        if (project.strMasterTol.empty())
            project.strMasterTol = vn::StylesFolder(app.strMyData) + "/Feature.Tol";
        for (const std::string* folder :
             {&app.UserSettings.strSymbolsFolder, &app.UserSettings.strLStylesFolder,
              &app.UserSettings.strTitleBlocksFolder})
            Qivutils::MakeFolder(*folder);
        if (provideDefaultFiles) provideDefaultFiles();
        Log("temp:" + app.strWorkFolder);
        app.pCAD = &cad_;
        Log("pCAD set");
        Log("1st Activebar Command");
        Log("1st Activebar Command Complete");
        LoadUserMenu();
        LoadGeneralToolBars();
        if (constructionReset) constructionReset();
        HideorShowRescue();
        status_.AddFeedBack(VersionLine());
        status_.AddFeedBack(EngineLine());
        view_.LoadPlacement();
        LoadMRU();
        Log("menu loaded");
        // The empty project the program starts with, before the general timer runs.
        if (project_) project_->NewSurvey();
        Log("load complete");
        bClosing = false;
        GeneralTimerTag = "1";
        view_.StartGeneralTimer();
        AutoSaveEnabled = true;
        bIsEng = VN5::VN5GetINI("GENERAL", "ISENG") == "1";
        app.ProjectSettings.ModelSettings.bTRI = false;
        app.ProjectSettings.ModelSettings.bCont = false;
        return true;
    });
}

void frmAlpha::HideorShowRescue() {
    vn::Guarded("HideorShowRescue", 857, [&] {
        if (!vn::shell::RescueArchiveToOffer(vn::App().strWorkFolder).empty()) return;
        vn::shell::Tool* tool = Layout.findtool("rescue");
        if (!tool || !tool->visible) return;
        tool->visible = false;
        Layout.UpdateToolCaptionAndVisibility(*tool);
        if (layoutChanged) layoutChanged();
    });
}

void frmAlpha::timerAutoSave_Timer() {
    if (!AutoSaveEnabled || !project_) return;
    vn::GuardedEvent("timerAutoSave_Timer", [&] {
        std::string interval = VN5::VN5GetINI("Autosave", "Interval");
        if (interval.empty()) interval = "1";
        const double ticks = vb::Val(interval);
        if (ticks <= 0) return;
        if (autoSaveRunning_) return; // a tick while the save itself runs
        if (++autoSaveTicks_ < ticks) return;
        if (CommandDepth > 0 || view_.InWorkTurn()) {
            autoSaveWaiting_ = true;
            return;
        }
        AutoSaveNow();
    });
}

void frmAlpha::RunWaitingAutoSave() {
    if (!autoSaveWaiting_ || CommandDepth > 0) return;
    autoSaveWaiting_ = false;
    if (AutoSaveEnabled && project_) vn::GuardedEvent("timerAutoSave_Timer", [&] { AutoSaveNow(); });
}

void frmAlpha::AutoSaveNow() {
    autoSaveWaiting_ = false;
    if (CommandsSinceAutoSave <= 0) {
        status_.AddFeedBack("AutoSave Not Required");
    } else {
        // The save lets the timer tick (ProgressPort): a tick meanwhile waits.
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(autoSaveRunning_);
        status_.AddFeedBack("AutoSaving..");
        project_->AutoSave("1");
        status_.AddFeedBack("AutoSave Complete");
    }
    CommandsSinceAutoSave = 0;
    autoSaveTicks_ = 0;
}

// The data root, its TEMP folder and this run's own work folder; work folders
// left by programs that have ended are removed, and so are the temporary files
// of their writes killed half-way (marked in TEMP, wherever they were written).
void frmAlpha::MakeFolders() {
    vn::AppGlobals& app = vn::App();
    const std::string temp = app.strMyData + "/TEMP";
    Qivutils::MakeFolder(app.strMyData);
    Qivutils::MakeFolder(temp);
    vn::shell::RemoveAbandonedWorkFolders(temp);
    vn::files::MarkWritesIn(temp);
    vn::files::RemoveAbandonedWrites();
    app.strWorkFolder = vn::shell::MakeWorkFolder(temp);
    app.strSurfaceFile = app.strWorkFolder + "/SURFACE1.TRI";
    app.UserSettings.strSymbolsFolder = app.strMyData + "/Symbols";
    app.UserSettings.strLStylesFolder = app.strMyData + "/LStyles";
    app.UserSettings.strTitleBlocksFolder = app.strMyData + "/TitleBlocks";
}

// Asks for a master feature library while the one of the settings is missing
// or empty; false when the user declines to choose one. Each round offers the
// default library (the one a run without a screen makes), so that a first start
// on a fresh machine always has a way on. A run without a screen that has none
// configured at all takes the default library without asking.
bool frmAlpha::ChooseMasterLibrary() {
    vn::ProjectSettings& project = vn::App().ProjectSettings;
    project.strMasterLib = VN5::VN5GetINI("FOLDERS", "MASTERLIB");
    if (Qivutils::FileHasData(project.strMasterLib)) return true;
    if (project.strMasterLib.empty() && vn::ui::IsHeadless() && createDefaultLibrary) {
        UseDefaultLibrary();
        return true;
    }
    // Headless, the default answers decline and end the program instead of
    // asking forever.
    const int headlessDefault = vn::ui::IsHeadless() ? vb::DefaultButton2 : 0;
    while (!Qivutils::FileHasData(project.strMasterLib)) {
        if (createDefaultLibrary &&
            VN5::ShowMessage("There is no default library file selected\r\n"
                             "Do you want to create the default feature library and use it?\r\n"
                             "(No: select a feature library)",
                             vb::YesNo | vb::Question | headlessDefault) == vb::Yes) {
            UseDefaultLibrary();
            return true;
        }
        const std::string chosen = SelectFile("LIB", true, vn::StylesFolder(vn::App().strMyData));
        if (!chosen.empty()) {
            project.strMasterLib = chosen;
            VN5::VN5SetINI("FOLDERS", "MASTERLIB", chosen, VN5::SystemLevel);
            continue;
        }
        if (VN5::ShowMessage("You MUST choose a feature library before the program can continue.  \r\n"
                             "Do you wish to continue?",
                             vb::YesNo | headlessDefault) == vb::No)
            return false;
    }
    return true;
}

void frmAlpha::UseDefaultLibrary() {
    vn::ProjectSettings& project = vn::App().ProjectSettings;
    project.strMasterLib = createDefaultLibrary();
    status_.AddFeedBack("No master feature library was configured: using " + project.strMasterLib);
}

void frmAlpha::TimerGeneral_Timer() {
    if (GeneralTimerTag != "1") return;
    vn::GuardedEvent("TimerGeneral_Timer", [&] {
        Log("Start Timer Config");
        GeneralTimerTag.clear();
        status_.SetCommandFocus(true);
        Log("Focus Set");
        std::string path = ProgramCommandLine;
        if (!path.empty()) {
            // A quoted path loses its quotes; one missing its closing quote keeps its last character.
            if (path.front() == '"')
                path =
                    path.size() > 1 && path.back() == '"' ? path.substr(1, path.size() - 2) : path.substr(1);
            OpenStartupFile(path);
            RunAnyScript(path);
        } else {
            OfferRescue();
        }
        Log("timer finished");
    });
}

// The file named on the program's command line; a failure is reported and the
// start-up script is still looked for.
void frmAlpha::OpenStartupFile(const std::string& path) {
    vn::GuardedEvent("OpenProject", [&] {
        if (project_) project_->OpenProject(path);
    });
}

// A session that ended without its close (killed, crashed) left its rescue
// archive: the start offers to open it. Headless, where nobody answers, the
// feedback only says where it is.
void frmAlpha::OfferRescue() {
    vn::GuardedEvent("RescueProject", [&] {
        // Only a session that did not close is offered: this program's own
        // archive is its autosave (one may be written before this runs).
        const std::string rescue = vn::shell::RescueArchiveLeftBehind(vn::App().strWorkFolder);
        if (rescue.empty() || !project_) return;
        status_.AddFeedBack("A session that did not close left a rescue archive: " + rescue);
        if (vn::ui::IsHeadless()) return;
        // Answered, it is not offered again: opened, it stays until its project
        // is saved or discarded; declined, it goes now.
        if (VN5::ShowMessage("Varnel did not close normally last time.\r\nOpen the project it rescued?\r\n" +
                                 rescue,
                             vb::YesNo) == vb::Yes)
            project_->OpenProject(rescue); // the archive offered, not this program's own autosave
        else if (vn::shell::DiscardRescueLeftBehind(rescue, vn::App().strWorkFolder))
            HideorShowRescue(); // the tool goes with the last archive
    });
}

bool frmAlpha::FullClosedown() {
    return vn::Guarded("FullClosedown", 851, [&] {
        if (drawingCommandActive && drawingCommandActive()) {
            view_.Beep();
            status_.AddFeedBack("command still active!");
            return false;
        }
        if (project_ && !project_->CloseSurvey(true)) return false;
        view_.SavePlacement();
        vn::shell::RemoveWorkFolder(vn::App().strWorkFolder);
        return true;
    });
}

bool frmAlpha::activebar_QueryUnload() {
    bool cancel = false;
    vn::GuardedEvent("activebar_QueryUnload", [&] {
        bUnloadRefused = false;
        if (!FullClosedown()) {
            cancel = true;
            bUnloadRefused = true;
        } else if (!bClosing) {
            bClosing = true;
            view_.UnloadAllForms();
        }
    });
    return cancel;
}

void frmAlpha::UpdateFormCaption(bool saved) {
    vn::Guarded("UpdateFormCaption", 869, [&] {
        view_.SetCaption(Qivutils::GetFileName(vn::App().strProjectFile) + " - Varnel 5.1");
        if (!saved) return;
        CommandsSinceAutoSave = 0;
        iTotalCommandsRun = 0;
    });
}
