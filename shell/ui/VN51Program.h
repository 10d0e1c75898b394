#pragma once
// The program put together: the CAD control, the command-line pane, the main
// window (on screen) or its headless stand-in, the main window's logic and the
// project operations, wired to one another. VN5Main is the program's entry.
#include "ProgramOptions.h"
#include "frmStatus.h"

#include <array>
#include <memory>

namespace cad {
class CADctrlWidget;
}
class AlphaShellServices;
class frmAlpha;
class frmGrids;
class frmGridsView;
class frmLib;
class frmAlphaView;
class frmStatusView;
class HeadlessWindow;
class ProjectLifecycle;
class UndoRecorder;

class VN51Program {
public:
    explicit VN51Program(bool onScreen);
    ~VN51Program();
    VN51Program(const VN51Program&) = delete;
    VN51Program& operator=(const VN51Program&) = delete;

    frmAlpha& Alpha() { return *alpha_; }
    frmStatus& Status() { return status_; }
    cad::CADctrlWidget& CAD() { return *cad_; }
    frmAlphaView* Window() { return window_.get(); }
    frmStatusView* StatusPane() { return statusPane_; }
    // The survey data: the feature library and the project's four grids.
    frmLib& Library() { return *library_; }
    frmGrids& Grids() { return *grids_; }
    // The grid window docked in band "barGrids" (on screen only).
    frmGridsView* GridsView() { return gridsView_; }
    ProjectLifecycle& Project() { return *project_; }

private:
    void Wire();
    void WireSurvey();
    void WireProject();

    frmStatus status_;
    std::unique_ptr<frmAlphaView> window_;
    std::unique_ptr<HeadlessWindow> headless_;
    std::unique_ptr<cad::CADctrlWidget> headlessCad_;
    cad::CADctrlWidget* cad_ = nullptr;
    frmStatusView* statusPane_ = nullptr;
    std::unique_ptr<frmAlpha> alpha_;
    std::unique_ptr<ProjectLifecycle> project_;
    std::unique_ptr<UndoRecorder> drawingUndo_;
    std::unique_ptr<frmLib> library_;
    std::unique_ptr<frmGrids> grids_;
    std::array<std::unique_ptr<UndoRecorder>, 4> gridUndo_;
    std::unique_ptr<AlphaShellServices> services_;
    frmGridsView* gridsView_ = nullptr;
};

namespace VN5 {
// The start routine: log reset, the main window, start-up, the event loop (or,
// headless, the script); returns the process exit status.
int Main(int argc, char** argv);
// The headless run of an already created program: start-up, the project, the
// script; 0 when every command was recognized and none failed. The work
// folder is left for the caller (VN5::Main removes it).
int RunHeadless(VN51Program& program, const vn::shell::ProgramOptions& options);
} // namespace VN5
