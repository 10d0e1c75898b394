#pragma once
// The composition root: the one place where start-up puts the program together.
// VN51Program (ui/VN51Program.cpp) makes the main window (or its headless
// stand-in), the drawing control, the command-line pane and the main window's
// logic, and hands them here. The root then, in this order:
//   1. creates each subsystem's objects (CreateSubsystems): the feature library,
//      the survey grids, the project operations, the undo recorders, the
//      computations, the surface control's host;
//   2. sets the application's shared references in vn::App() (SetSharedReferences):
//      pCAD, pGrids, Tessel, pComps, pShell; the root clears them when it goes
//      (the message routine is installed with the program log, before the root,
//      so that tests can put their own in its place);
//   3. loads the libraries that live as long as the program by name
//      (LoadLibraries: the surface control); Mensor and Netadj load at each
//      computation run, the converter and the importer where they are used,
//      all found through LibraryFiles.h;
//   4. calls each subsystem's Register<Area>Commands(table, ...) in turn
//      (RegisterCommands), then reserves what nobody registered: those keywords
//      answer "<keyword> is not available yet" (`VN51 --list-unbuilt` lists them);
//   5. docks the subsystems' windows (DockWindows, on screen only).
// A new subsystem, command family or window is hooked in here and nowhere else:
// its object in CreateSubsystems, one Register<Area>Commands call in its
// subsystem's part of RegisterCommands, its pane in DockWindows.
#include "core/CommandKeywordTable.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "tools/roads/ui/RoadEditor.h"

class AlphaShellServices;
class CadProgressBar;
class CADctrl;
class frmAlpha;
class frmAlphaView;
class frmGrids;
class frmGridsView;
class SurveyWindows;
class frmLib;
class frmStatus;
class ProjectLifecycle;
class SurfaceControlHost;
class SelectionUndoRecorder;
class UndoRecorder;
class UndoRecorderTable;
class SurveyEditDialogs;
namespace survey {
class SurveyEditCommands;
}
namespace vn::compute {
class ComputationsRun;
class frmExternalCoords;
} // namespace vn::compute
namespace cad {
class CADctrlWidget;
}
namespace vn::setout {
struct SetoutShellHooks;
}
namespace vn::surface {
struct SurfaceHosts;
}
namespace drawing {
class BackdropDraw;
class SurveyDrawing;
class ConstructionPoints;
} // namespace drawing
namespace vn::exchange {
class ImportSequence;
}
namespace vn::shell {
class ClickModes;
class HelpDesk;
class Sidebar;
} // namespace vn::shell

class CompositionRoot {
public:
    // What start-up made before the subsystems: the main window's logic, the
    // command-line pane, the drawing control and (on screen) the main window.
    struct Shell {
        frmAlpha& alpha;
        frmStatus& status;
        cad::CADctrlWidget& cad;
        frmAlphaView* window; // null when headless
    };
    explicit CompositionRoot(Shell shell);
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    frmLib& Library() { return *library_; }
    frmGrids& Grids() { return *grids_; }
    vn::roads::RoadEditor& Roads() { return *roads_; }
    // The library editor and the survey properties pane.
    SurveyWindows& SurveyPanes() { return *surveyWindows_; }
    ProjectLifecycle& Project() { return *project_; }
    frmGridsView* GridsView() { return gridsView_; }
    vn::compute::ComputationsRun& Computations() { return *computations_; }
    SurfaceControlHost& Surface() { return *surface_; }
    vn::shell::ClickModes& Clicks() { return *clicks_; }
    // What opens the user's guide ("helphelp", "helponline").
    vn::shell::HelpDesk& Help() { return *help_; }

private:
    void CreateSubsystems();
    void SetSharedReferences();
    void LoadLibraries();
    void RegisterCommands();
    void RegisterSurveyCommands(vn::CommandKeywordTable& table);
    void RegisterSurveyEditCommands(vn::CommandKeywordTable& table);
    void RegisterCadCommands(vn::CommandKeywordTable& table);
    void RegisterDrawingInputCommands(vn::CommandKeywordTable& table);
    void RegisterToolCommands(vn::CommandKeywordTable& table);
    void RegisterDrawingCommands(vn::CommandKeywordTable& table);
    void RegisterComputeCommands(vn::CommandKeywordTable& table);
    void RegisterExchangeCommands(vn::CommandKeywordTable& table);
    void RegisterShellCommands(vn::CommandKeywordTable& table);
    void RegisterDrawingEditCommands(vn::CommandKeywordTable& table);
    // What the surface tools use of the program (tools/surface/SurfaceModelTools.h).
    vn::surface::SurfaceHosts SurfaceToolHosts();
    // What the setting-out windows use of the shell (tools/setout/SetoutCommands.h).
    vn::setout::SetoutShellHooks SetoutHooks();
    void WireToolPicks(vn::shell::ClickModes& clicks);
    void RegisterGridsWindowCommands(vn::CommandKeywordTable& table);
    void RegisterHelp(vn::CommandKeywordTable& table);
    void CreateComputations();
    void WireSelectionUndo();
    void RegisterUndoRecorders();
    void DockWindows();
    void WireDrawing();
    void FilesRestored(const std::vector<std::string>& written);
    void WireSurveyDrawing();
    void WireSurfaceDisplay(); // the surface and construction display's survey and library
    void WireProject();

    Shell shell_;
    std::unique_ptr<UndoRecorder> drawingUndo_;
    std::unique_ptr<UndoRecorder> libraryUndo_;
    std::unique_ptr<UndoRecorder> filesUndo_;
    std::unique_ptr<UndoRecorder> settingsUndo_;
    std::unique_ptr<frmLib> library_;
    class FeedbackViewer;
    std::unique_ptr<FeedbackViewer> headlessViewer_;
    std::unique_ptr<frmGrids> grids_;
    std::unique_ptr<drawing::SurveyDrawing> surveyDrawing_;
    // The reprocess wizard after "comps" and "trav" (headless: its preset choices at once).
    std::function<void()> reprocessAfterComputations_;
    std::unique_ptr<drawing::ConstructionPoints> constructionPoints_;
    QPointer<QWidget> cadWidget_;  // the drawing control, which a window may delete first
    CADctrl* sharedCad_ = nullptr; // the control the program shares: its address outlives a deleted widget
    std::array<std::unique_ptr<UndoRecorder>, 4> gridUndo_;
    std::unique_ptr<SelectionUndoRecorder> selectionUndo_;
    std::unique_ptr<UndoRecorderTable> undoRecorders_; // registers the recorders above, removes them first
    std::unique_ptr<AlphaShellServices> services_;
    std::unique_ptr<CadProgressBar> progress_; // on screen only
    std::unique_ptr<ProjectLifecycle> project_;
    std::unique_ptr<vn::roads::RoadEditor> roads_;
    std::unique_ptr<vn::compute::ComputationsRun> computations_;
    std::unique_ptr<SurfaceControlHost> surface_;
    frmGridsView* gridsView_ = nullptr;
    std::unique_ptr<vn::exchange::ImportSequence> import_;
    std::unique_ptr<vn::compute::frmExternalCoords> externalCoords_;
    std::unique_ptr<SurveyWindows> surveyWindows_; // the library editor and the survey properties pane
    std::unique_ptr<SurveyEditDialogs> surveyDialogs_;
    std::shared_ptr<survey::SurveyEditCommands> surveyEdits_; // new points and strings, the raw rows' edits
    std::unique_ptr<vn::shell::Sidebar> sidebar_;
    std::shared_ptr<drawing::BackdropDraw> backdrop_;
    std::shared_ptr<vn::shell::ClickModes> clicks_; // the drawing's click modes, shared by its commands
    std::function<void()> adjustSmoothness_;        // the selected triangles' smoothness loop
    std::shared_ptr<vn::shell::HelpDesk> help_;
};
