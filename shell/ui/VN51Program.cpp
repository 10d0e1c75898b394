#include "VN51Program.h"

#include "AlphaShellServices.h"
#include "AnswerQueue.h"
#include "AppGlobals.h"
#include "CADctrlWidget.h"
#include "DefaultLibrary.h"
#include "InputBox.h"
#include "MainWindowView.h"
#include "MessageBoxRoutine.h"
#include "PickQueue.h"
#include "ProgramLog.h"
#include "DrawingPicture.h"
#include "FileDialogView.h"
#include "SettingsStore.h"
#include "ProjectLifecycle.h"
#include "QivFiles.h"
#include "UndoRecorders.h"
#include "VbNumber.h"
#include "WorkFolders.h"
#include "frmAlpha.h"
#include "frmAlphaView.h"
#include "frmGrids.h"
#include "frmGridsView.h"
#include "frmLib.h"
#include "frmStatusView.h"

#include <QApplication>
#include <cstdio>
#include <filesystem>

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
        alpha_ = std::make_unique<frmAlpha>(*cad_, status_, *window_);
        window_->Attach(*alpha_, *cad_, *statusPane_);
    } else {
        headless_ = std::make_unique<HeadlessWindow>();
        headlessCad_ = std::make_unique<cad::CADctrlWidget>();
        cad_ = headlessCad_.get();
        alpha_ = std::make_unique<frmAlpha>(*cad_, status_, *headless_);
    }
    Wire();
    WireSurvey();
    WireProject();
}

VN51Program::~VN51Program() {
    alpha_->Undo().RemoveRecorder(drawingUndo_.get());
    for (auto& recorder : gridUndo_) alpha_->Undo().RemoveRecorder(recorder.get());
    if (vn::App().pCAD == cad_) vn::App().pCAD = nullptr;
    if (vn::App().pShell == services_.get()) vn::App().pShell = nullptr;
    // The grid window's views let go of their grids as they close: the window
    // goes before the grids it shows.
    gridsView_ = nullptr;
    window_.reset();
}

// The survey side: the shell's services for it, the feature library and the
// grids, whose undo groups follow the commands after the drawing's.
void VN51Program::WireSurvey() {
    services_ = std::make_unique<AlphaShellServices>(*alpha_, status_);
    vn::App().pShell = services_.get();
    library_ = std::make_unique<frmLib>();
    grids_ = std::make_unique<frmGrids>(*library_);
    OrlithGrid* grids[] = {&grids_->gridRAW, &grids_->gridFeat, &grids_->gridDepends,
                           &grids_->gridFeatDepends};
    for (std::size_t i = 0; i < gridUndo_.size(); ++i) {
        gridUndo_[i] = std::make_unique<GridUndoRecorder>(*grids[i]);
        alpha_->Undo().AddRecorder(gridUndo_[i].get());
    }
    alpha_->createDefaultLibrary = [this] { return vn::shell::CreateDefaultLibrary(*library_); };
    alpha_->Keywords().Register("dcopy", vn::UndoClass::NoUndo, [this](const std::string&) {
        GridsWindow::Copy(*grids_, gridsView_ ? gridsView_->CurrentTab() : GridsWindow::TabRaw);
    });
    // "printscale [scale]": without a scale the user is asked. The drawing
    // takes the new scale and is redrawn.
    alpha_->Keywords().Register(
        "printscale", vn::UndoClass::NoUndo, [this](const std::string& argument) {
            const double scale = argument.empty() ? -1 : vb::Val(argument);
            auto ask = [](const std::string& prompt, std::string& defaultText) {
                return VN5::myInputBox(prompt, defaultText, false);
            };
            GridsWindow::SetPrintScale(scale, cad_->SetPrintingScale(-1), ask, [this](double newScale) {
                cad_->SetPrintingScale(newScale);
                cad_->Redraw();
            });
        });
    if (!window_) return;
    gridsView_ = new frmGridsView(*grids_, window_.get());
    window_->resizeDocks({window_->AddPane("barGrids", "Grids", *gridsView_, Qt::LeftDockWidgetArea)}, {320},
                         Qt::Horizontal);
    gridsView_->Form_Start();
}

// The project operations over the grids, the drawing and the library; the
// drawing control re-initialises after every new or opened drawing.
void VN51Program::WireProject() {
    project_ = std::make_unique<ProjectLifecycle>(*alpha_, *grids_);
    alpha_->SetProject(project_.get());
    cad::CADctrlWidget* cad = cad_;
    project_->drawingReplaced = [cad] {
        cad->AfterOpenReInit();
        cad->ZoomFactor(-1);
    };
    // The DWG export dialog: the export settings below the file list.
    project_->selectDrawingExport = [this](const std::string& filter) {
        FileDialogRequest request{"Save File", filter, VN5::VN5GetINI("FOLDERS", "DWG"), {}, 1, false,
                                  vn::shell::PlacesBarFromSettings()};
        vn::shell::ExtraDialogActions actions;
        actions.showOptions = [this](const std::string& page) {
            status_.AddFeedBack("The options window (page " + page + ") is not available yet");
        };
        int filterIndex = 1;
        const std::string chosen = RunFileDialog(window_.get(), request, filterIndex, vn::shell::ExtraDialog::ExportDwg,
                                                 actions);
        if (!chosen.empty())
            VN5::VN5SetINI("FOLDERS", "DWG", Qivutils::GetFolder(chosen), VN5::SystemLevel);
        return chosen;
    };
    project_->savePicture = [cad](const std::string& path, std::string& error) {
        return vn::shell::SaveDrawingPicture(cad->Drawing(), path, error);
    };
}

void VN51Program::Wire() {
    cad::CADctrlWidget* cad = cad_;
    drawingUndo_ = std::make_unique<CadUndoRecorder>(*cad_);
    alpha_->Undo().AddRecorder(drawingUndo_.get());
    alpha_->drawingCommandActive = [cad] { return cad->View().Input().Waiting(); };
    alpha_->typedCoordinates = [this, cad](const std::string& text) {
        vn::ui::Pick pick;
        if (!cad->View().Input().Waiting()) return status_.AddFeedBack("No point is asked for: XYZ:" + text);
        if (!vn::ui::ParsePick(text, pick)) return status_.AddFeedBack("Not a point: " + text);
        cad->View().Input().SupplyPoint({pick.x, pick.y, pick.z});
    };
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

int RunOnScreen(const vn::shell::ProgramOptions& options) {
    StartLog();
    INIutils::WriteLog(std::string_view("Splash ON"));
    VN51Program program(true);
    INIutils::WriteLog(std::string_view("Alpha Load Event"));
    // A failing start-up step shows the error box; the window still opens.
    bool libraryChosen = true;
    vn::GuardedEvent("Form_Load", [&] { libraryChosen = program.Alpha().InitialLoad(); });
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
        if (!alpha.InitialLoad()) {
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

int Main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    vn::shell::ProgramOptions options;
    std::string error;
    if (!vn::shell::ParseProgramOptions(arguments, options, error)) {
        std::fprintf(stderr, "VN51: %s\n%s", error.c_str(), vn::shell::kUsage);
        return 2;
    }
    if (options.headless) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!options.headless) return RunOnScreen(options);
    vn::ui::SetHeadless(true);
    if (!LoadQueues(options)) return 2;
    StartLog();
    VN51Program program(false);
    program.Status().echo = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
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
    return status;
}

} // namespace VN5
