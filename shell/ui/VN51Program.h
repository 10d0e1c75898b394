#pragma once
// The program's frame: the CAD control, the command-line pane, the main window
// (on screen) or its headless stand-in and the main window's logic. Everything
// else (each subsystem's objects, the shared references, the libraries loaded
// by name, the subsystems' commands and windows) is put together by the
// composition root (shell/CompositionRoot.h). VN5::Main is the program's entry.
#include "shell/ProgramOptions.h"
#include "shell/frmStatus.h"

#include <memory>

namespace cad {
class CADcontrol;
class CADctrlWidget;
} // namespace cad
class CompositionRoot;
class frmAlpha;
class frmGrids;
class frmGridsView;
class frmLib;
class frmAlphaView;
class frmStatusView;
class HeadlessWindow;
class frmSplashView;
class ProjectLifecycle;

class VN51Program {
public:
    explicit VN51Program(bool onScreen);
    ~VN51Program();
    VN51Program(const VN51Program&) = delete;
    VN51Program& operator=(const VN51Program&) = delete;

    frmAlpha& Alpha() { return *alpha_; }
    frmStatus& Status() { return status_; }
    // The drawing control, and the widget that shows it (painting and input).
    cad::CADcontrol& CAD();
    cad::CADctrlWidget& CadWidget() { return *cad_; }
    frmAlphaView* Window() { return window_.get(); }
    frmStatusView* StatusPane() { return statusPane_; }
    // The survey data: the feature library and the project's four grids.
    frmLib& Library();
    frmGrids& Grids();
    // The grid window docked in band "barGrids" (on screen only).
    frmGridsView* GridsView();
    ProjectLifecycle& Project();
    CompositionRoot& Root() { return *root_; }

private:
    frmStatus status_;
    std::unique_ptr<frmAlphaView> window_;
    std::unique_ptr<HeadlessWindow> headless_;
    std::unique_ptr<cad::CADctrlWidget> headlessCad_;
    cad::CADctrlWidget* cad_ = nullptr;
    frmStatusView* statusPane_ = nullptr;
    std::unique_ptr<frmAlpha> alpha_;
    std::unique_ptr<CompositionRoot> root_;
};

namespace VN5 {
// The start routine: log reset, the main window, start-up, the event loop (or,
// headless, the script); returns the process exit status.
int Main(int argc, char** argv);
// The headless run of an already created program: start-up, the project, the
// script; 0 when every command was recognized and none failed. The work
// folder is left for the caller (VN5::Main removes it).
int RunHeadless(VN51Program& program, const vn::shell::ProgramOptions& options);
// The splash window, shown on screen while start-up runs; it deletes itself
// when it closes (after five seconds or a click).
frmSplashView* ShowSplash();
} // namespace VN5
