#include "VN51Program.h"

#include "DrawingPicture.h"
#include "FileDialogView.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/Cp1252Text.h"
#include "core/Messages.h"
#include "core/NumberLocale.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/ui/InputBox.h"
#include "frmAboutView.h"
#include "frmAlphaView.h"
#include "frmStatusView.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/CompositionRoot.h"
#include "shell/DefaultLibrary.h"
#include "shell/MainWindowView.h"
#include "shell/ProjectLifecycle.h"
#include "shell/ReservedCommands.h"
#include "shell/WorkFolders.h"
#include "shell/frmAlpha.h"
#include "shell/undo/UndoRecorder.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "survey/ui/frmGridsView.h"

#include "shell/SessionBus.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

// The main window's services without a screen: files from --answers, no
// placement, no sound; unloading ends the run.
class HeadlessWindow final : public MainWindowView {
public:
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void SavePlacement() override {}
    void LoadPlacement() override {}
    std::string SelectFile(const std::string& question, const std::string& filter,
                           const std::string& startFolder, bool open) override {
        return ChooseFile(nullptr, question, filter, startFolder, open);
    }
    void Beep() override {}
    void StartGeneralTimer() override {}
    void UnloadAllForms() override {}

private:
    std::string caption_;
};

VN51Program::VN51Program(bool onScreen) {
    if (onScreen) {
        window_ = std::make_unique<frmAlphaView>();
        cad_ = new cad::CADctrlWidget(window_.get());
        statusPane_ = new frmStatusView(status_, window_.get());
        alpha_ = std::make_unique<frmAlpha>(cad_->Control(), status_, *window_);
        window_->Attach(*alpha_, *cad_, *statusPane_);
        cad_->Coordinates().coordinatesShown = [this](const std::string& text) {
            window_->ShowCoordinates(text);
        };
        cad_->progressShown = [this](bool visible, double position) {
            window_->ShowProgress(visible, position);
        };
    } else {
        headless_ = std::make_unique<HeadlessWindow>();
        headlessCad_ = std::make_unique<cad::CADctrlWidget>();
        cad_ = headlessCad_.get();
        alpha_ = std::make_unique<frmAlpha>(cad_->Control(), status_, *headless_);
    }
    root_ = std::make_unique<CompositionRoot>(CompositionRoot::Shell{*alpha_, status_, *cad_, window_.get()});
}

VN51Program::~VN51Program() {
    // The grid window's views let go of their grids as they close: the window
    // goes before the subsystems whose data it shows.
    window_.reset();
    root_.reset();
}

cad::CADcontrol& VN51Program::CAD() {
    return cad_->Control();
}

frmLib& VN51Program::Library() {
    return root_->Library();
}
frmGrids& VN51Program::Grids() {
    return root_->Grids();
}
frmGridsView* VN51Program::GridsView() {
    return root_->GridsView();
}
ProjectLifecycle& VN51Program::Project() {
    return root_->Project();
}

namespace VN5 {

namespace {

bool LoadQueues(const vn::shell::ProgramOptions& options) {
    std::string error;
    if (!options.answers.empty() && !vn::ui::AnswerQueue::Instance().Load(options.answers, error)) {
        std::fprintf(stderr, "VN51: %s\n", error.c_str());
        return false;
    }
    if (!options.picks.empty() && !vn::ui::PickQueue::Instance().Load(options.picks, error)) {
        std::fprintf(stderr, "VN51: %s\n", error.c_str());
        return false;
    }
    return true;
}

void StartLog() {
    INIutils::InstallProgramLog();
    std::string reset = "RESET";
    INIutils::WriteLog(reset);
    vn::ui::InstallMessageRoutine();
}

// Without a screen every message box's text also goes to standard error, one
// line a box, so that a script's user reads what the program said without
// opening the log; the answer still comes from --answers.
class HeadlessMessages final : public vn::MessageRoutine {
public:
    int ShowMessage(const std::string& prompt, int buttons, const std::string& title,
                    const std::string& helpFile, long helpContext) override {
        std::string text = prompt;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
            text.replace(at, 2, " / ");
        std::replace(text.begin(), text.end(), '\n', ' ');
        // The program's text is Windows-1252 (file names UTF-8); the terminal reads UTF-8.
        std::fprintf(stderr, "VN51: message [%s]: %s\n", cp1252::ShownAsUtf8(title).c_str(),
                     cp1252::ShownAsUtf8(text).c_str());
        std::fflush(stderr);
        return boxes_.ShowMessage(prompt, buttons, title, helpFile, helpContext);
    }

private:
    vn::ui::MessageBoxRoutine boxes_;
};

void EchoMessagesToStandardError() {
    static HeadlessMessages routine;
    vn::SetMessageRoutine(&routine);
}

// Prints the keywords of the vocabulary that no subsystem registered, one a
// line, sorted: what a user still hears "not available yet" for.
// With registered set, the keywords that run a handler instead (what the
// user's guide may name).
int ListKeywords(bool registered) {
    vn::ui::SetHeadless(true);
    VN51Program program(false);
    const vn::CommandKeywordTable& table = program.Alpha().Keywords();
    for (const std::string& keyword : table.Keywords())
        if (table.Find(keyword)->reserved != registered) std::printf("%s\n", keyword.c_str());
    return 0;
}

int RunOnScreen(const vn::shell::ProgramOptions& options, const std::string& withoutBus) {
    StartLog();
    if (!withoutBus.empty()) INIutils::WriteLog("Without the session bus: " + withoutBus);
    ShowSplash();
    INIutils::WriteLog(std::string_view("Splash ON"));
    QApplication::processEvents(); // the splash paints before the long start-up
    VN51Program program(true);
    INIutils::WriteLog(std::string_view("Alpha Load Event"));
    // A failing start-up step shows the error box; the window still opens.
    bool libraryChosen = true;
    vn::GuardedEvent("Form_Load", [&] {
        const vn::profile::WriteBatch settingsWrittenOnce;
        libraryChosen = program.Alpha().InitialLoad();
    });
    if (!libraryChosen) return 1;
    INIutils::WriteLog(std::string_view("Alpha Loaded"));
    program.Alpha().ProgramCommandLine = options.project;
    program.Window()->show();
    INIutils::WriteLog(std::string_view("Alpha Shown"));
    return QApplication::exec();
}

} // namespace

int RunHeadless(VN51Program& program, const vn::shell::ProgramOptions& options) {
    frmAlpha& alpha = program.Alpha();
    if (Qivutils::GetFileLen(options.script) < 0) {
        std::fprintf(stderr, "VN51: cannot read the script %s\n", options.script.c_str());
        return 2;
    }
    try {
        bool libraryChosen = false;
        {
            const vn::profile::WriteBatch settingsWrittenOnce;
            libraryChosen = alpha.InitialLoad();
        }
        if (!libraryChosen) {
            std::fprintf(stderr, "VN51: start-up ended: no master feature library\n");
            return 3;
        }
        if (!options.project.empty() && !alpha.Project()->OpenProject(options.project))
            ++alpha.CommandsFailed;
        std::string script = options.script;
        alpha.RunScript(script);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "VN51: %s\n", failure.what());
        std::fflush(stdout);
        return 4;
    }
    std::fflush(stdout);
    return alpha.CommandsFailed > 0 ? 1 : 0;
}

frmSplashView* ShowSplash() {
    auto* splash = new frmSplashView;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    return splash;
}

int Main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    vn::shell::ProgramOptions options;
    std::string error;
    if (!vn::shell::ParseProgramOptions(arguments, options, error)) {
        std::fprintf(stderr, "VN51: %s\n%s", error.c_str(), vn::shell::kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(vn::shell::kUsage, stdout);
        return 0;
    }
    const bool listing = options.listUnbuilt || options.listKeywords;
    if (options.headless || listing) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string withoutBus = vn::shell::KeepStartFromWaitingOnTheSessionBus();
    auto application = std::make_unique<QApplication>(argc, argv);
    vn::KeepNumbersInCForm(); // Qt took the user's locale: numbers go back to the C form
    if (listing) return ListKeywords(options.listKeywords);
    if (!options.headless) return RunOnScreen(options, withoutBus);
    vn::ui::SetHeadless(true);
    if (!LoadQueues(options)) return 2;
    StartLog();
    EchoMessagesToStandardError();
    VN51Program program(false);
    program.Status().echo = [](const std::string& line) {
        // Converted at the edge: "m\xB3" reaches the terminal as "m³", a file
        // name's UTF-8 as it is.
        const std::string text = cp1252::ShownAsUtf8(line);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    };
    const int status = RunHeadless(program, options);
    if (!program.Alpha().bClosing) {
        // A run that ended normally takes its rescue and undo archives with it.
        std::error_code ec;
        std::filesystem::remove(vn::shell::RescueArchivePath(vn::App().strWorkFolder), ec);
        std::filesystem::remove(vn::shell::UndoArchivePath(vn::App().strWorkFolder), ec);
        vn::shell::RemoveWorkFolder(vn::App().strWorkFolder);
    }
    // The application object is left to the process's exit: taking it down would
    // load the font configuration for fonts a headless run never needed. The
    // address-checking build takes it down, so that its leak check stays exact.
#if !defined(__SANITIZE_ADDRESS__)
    (void)application.release();
#endif
    return status;
}

} // namespace VN5
