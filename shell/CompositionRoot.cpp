// The composition root (see the header for the order of start-up).
#include "CompositionRoot.h"
#include "SurveyCadHooks.h"
#include "drawing/ReprocessStages.h"

#include "AlphaShellServices.h"
#include "ClickModes.h"
#include "CommandLog.h"
#include "ConstructionTicks.h"
#include "DefaultLibrary.h"
#include "HelpCommands.h"
#include "LibraryFiles.h"
#include "LinkedProjects.h"
#include "ProgressBarPort.h"
#include "ProjectLifecycle.h"
#include "ProjectMerge.h"
#include "ReservedCommands.h"
#include "Resources.h"
#include "SurfaceControlHost.h"
#include "TestSuite.h"
#include "cad/CadCommands.h"
#include "cad/ContourLabels.h"
#include "cad/DrawingInput.h"
#include "cad/DrawingPictures.h"
#include "cad/LayerStyleEdits.h"
#include "cad/PaperSpaceCommands.h"
#include "cad/SelectionEdits.h"
#include "cad/Styles.h"
#include "cad/SurfaceDisplayCommands.h"
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/ColorDialog.h"
#include "cad/ui/DrawingEditCommands.h"
#include "cad/ui/InteractiveCommands.h"
#include "compute/ComputationsRun.h"
#include "compute/ui/CoordinateCommands.h"
#include "compute/ui/frmComputations.h"
#include "compute/ui/frmComputationsTolFailures.h"
#include "compute/ui/frmExternalCoordsPane.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/ProgressSteps.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/ui/InputBox.h"
#include "drawing/ConstructionPoints.h"
#include "drawing/DrawingCommands.h"
#include "drawing/SurveyDrawing.h"
#include "drawing/ui/BackdropCommands.h"
#include "drawing/ui/DrawingCommandWindows.h"
#include "exchange/ImportSequence.h"
#include "exchange/ui/ProfileExportViews.h"
#include "exchange/ui/frmIEView.h"
#include "exchange/ui/frmPrintView.h"
#include "frmAlpha.h"
#include "frmStatus.h"
#include "platform/grid/GridFile.h"
#include "platform/headless/PickQueue.h"
#include "shell/DrawingToolbar.h"
#include "shell/ui/AtsWiring.h"
#include "shell/ui/CadWindowsWiring.h"
#include "shell/ui/DrawingEditWiring.h"
#include "shell/ui/DrawingPicture.h"
#include "shell/ui/FileDialogView.h"
#include "shell/ui/GuideViewer.h"
#include "shell/ui/HookWiring.h"
#include "shell/ui/ImportWiring.h"
#include "shell/ui/InteractiveWiring.h"
#include "shell/ui/LinkedProjectsWiring.h"
#include "shell/ui/OptionsWiring.h"
#include "shell/ui/PopupList.h"
#include "shell/ui/SurveyEditDialogsView.h"
#include "shell/ui/ToolsHookWiring.h"
#include "shell/ui/frmAlphaView.h"
#include "survey/DocumentViewer.h"
#include "survey/ShotSelection.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyEditCommands.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "survey/ui/SurveyWindows.h"
#include "survey/ui/frmGridsView.h"
#include "tools/elevation/ui/frmElevationView.h"
#include "tools/rail/ui/frmDiamondView.h"
#include "tools/roads/RoadCommands.h"
#include "tools/roads/RoadTemplates.h"
#include "tools/roads/frmRoads.h"
#include "tools/sections/frmSections.h"
#include "tools/sections/ui/SectionsOnScreen.h"
#include "tools/setout/ui/SetoutWindowsQt.h"
#include "tools/surface/SurfaceCommands.h"
#include "tools/surface/ui/SurfaceWindows.h"
#include "undo/CurrentStyleUndo.h"
#include "undo/DrawingAndGridUndo.h"
#include "undo/LibraryFileUndo.h"
#include "undo/SelectionUndo.h"
#include "undo/SettingsUndo.h"
#include "undo/UndoRecorderTable.h"
#include "undo/WorkFilesUndo.h"

#include <QDesktopServices>
#include <QUrl>

#include <sstream>

// Without a screen no desktop program is started for a file the survey data
// shows: the command feedback names it instead.
class CompositionRoot::FeedbackViewer final : public DocumentViewer {
public:
    explicit FeedbackViewer(frmStatus& status) : status_(status) {}
    void OpenDocument(const std::string& path) override { status_.AddFeedBack("Written: " + path); }
    void ShowTextFile(const std::string& path) override { status_.AddFeedBack("Written: " + path); }

private:
    frmStatus& status_;
};

namespace {

// The style boxes' choice, which what is drawn and new survey strings take.
cad::DrawingStyle CurrentDrawingStyle(const vn::shell::ClickModes& clicks) {
    const vn::shell::EditState& s = clicks.State;
    return {s.CurrentLayer, s.CurrentColour, s.CurrentLineStyle, s.CurrentTextStyle};
}

// The string under the feature table's cursor (a point's string is its
// parent): its live points in plan and its row; -1 off a string.
int CurrentStringPoints(const frmGrids& grids, drawing::StringPoints& strings,
                        std::vector<Qivutils::pt2d>& points) {
    const OrlithGrid& feat = grids.gridFeat;
    int row = feat.Row();
    if (row > 0 && feat.RowOutlineLevel(row) == drawing::kPointLevel)
        row = feat.GetNodeRow(row, vn::grid::NodeParent);
    if (row <= 0 || feat.RowOutlineLevel(row) != drawing::kStringLevel) return -1;
    drawing::PointArray pts;
    const int count = strings.GetFeatureString(row, pts, drawing::kLivePointsOnly);
    for (int i = 0; i < count && i < static_cast<int>(pts.size()); ++i)
        points.push_back({pts[i][0], pts[i][1]});
    return row;
}

} // namespace

CompositionRoot::CompositionRoot(Shell shell) : shell_(shell) {
    CreateSubsystems();
    SetSharedReferences();
    LoadLibraries();
    RegisterCommands();
    DockWindows();
    WireProgramHooks({shell_.cad, gridsView_, *surveyWindows_, *clicks_});
}

CompositionRoot::~CompositionRoot() {
    undoRecorders_.reset(); // before the recorders themselves
    vn::AppGlobals& app = vn::App();
    if (cadWidget_ && shell_.cad.Control().Construction().source == constructionPoints_.get())
        shell_.cad.Control().Construction().source = nullptr;
    if (cadWidget_) shell_.cad.Control().Construction().flagsChanged = nullptr;
    if (cadWidget_) shell_.cad.Control().Surface().shownChanged = nullptr;
    if (cadWidget_ && surveyDrawing_ && shell_.cad.Control().surveyUpkeep == &surveyDrawing_->Upkeep())
        shell_.cad.Control().surveyUpkeep = nullptr;
    if (sharedCad_ && app.pCAD == sharedCad_) app.pCAD = nullptr;
    if (app.pGrids == grids_.get()) app.pGrids = nullptr;
    if (app.pComps == computations_.get()) app.pComps = nullptr;
    if (surface_ && app.Tessel == surface_->Host()) app.Tessel = nullptr;
    if (app.pShell == services_.get()) app.pShell = nullptr;
    if (progress_ && vn::ProgressBar() == progress_.get()) vn::SetProgressBar(nullptr);
    if (shell_.alpha.Project() == project_.get()) shell_.alpha.SetProject(nullptr);
}

// ---- 1. each subsystem's objects ----

void CompositionRoot::CreateSubsystems() {
    WireSelectionUndo();
    WireDrawing();
    services_ = std::make_unique<AlphaShellServices>(shell_.alpha, shell_.status);
    library_ = std::make_unique<frmLib>();
    grids_ = std::make_unique<frmGrids>(*library_);
    if (!shell_.window) {
        headlessViewer_ = std::make_unique<FeedbackViewer>(shell_.status);
        grids_->SetViewer(headlessViewer_.get());
    }
    OrlithGrid* grids[] = {&grids_->gridRAW, &grids_->gridFeat, &grids_->gridDepends,
                           &grids_->gridFeatDepends};
    for (std::size_t i = 0; i < gridUndo_.size(); ++i)
        gridUndo_[i] = std::make_unique<GridUndoRecorder>(*grids[i]);
    WireStyleUndo();
    RegisterUndoRecorders();
    // An edit outside a command: an undo entry of its own, counted as a change
    // (inside a running command it is the command's).
    grids_->outsideEdit.host = [this](const std::string& caption, const OutsideEditPort::Edit& edit) {
        if (shell_.alpha.CommandDepth > 0) return edit();
        if (shell_.alpha.Undo().RecordEdit(caption, edit)) shell_.alpha.CountChange();
    };
    shell_.alpha.createDefaultLibrary = [this] { return vn::shell::CreateDefaultLibrary(*library_); };
    shell_.alpha.provideDefaultFiles = [this] {
        try {
            vn::roads::ProvideDefaultTemplate(vn::roads::TemplateFolder());
        } catch (const vn::grid::GridFileError& failure) {
            shell_.status.AddFeedBack(failure.what());
        }
        std::string error;
        if (!vn::shell::ProvideShippedSymbols(vn::App().UserSettings.strSymbolsFolder, error))
            shell_.status.AddFeedBack(error);
    };
    WireSurveyDrawing();
    WireSurfaceDisplay();
    WireProject();
    roads_ = std::make_unique<vn::roads::RoadEditor>(shell_.cad.Control());
    // The committed road replaces the survey: what the undo list held can no
    // longer be undone, so the history goes, as after "loadcad".
    roads_->Logic().hosts.turnDrawingIntoFeatures = [this] {
        drawing::DrawingToSurvey& toSurvey = surveyDrawing_->ToSurvey();
        toSurvey.loadCADasFeatures(false);
        shell_.alpha.Undo().ResetAllUndo("the road committed became the survey");
        surveyWindows_->SurveyPropertiesOfANewProject(); // nothing of the survey replaced stays shown
        return toSurvey.SurveyDrawn();
    };
    CreateComputations();
    surface_ = std::make_unique<SurfaceControlHost>(shell_.cad);
    shell_.cad.Control().PaperSpace().openTitleBlockDialog = [window = shell_.window] {
        return vn::exchange::OpenTitleBlockDialog(window);
    };
}

// The undo's recorders, in the order the undo list calls them.
void CompositionRoot::RegisterUndoRecorders() {
    std::vector<UndoRecorderTable::Row> rows{
        {&selectionUndo_->Look(), "the selection is looked at before the drawing replays"},
        {drawingUndo_.get(), "the drawing first: the grids' groups follow the commands after it"},
        {libraryUndo_.get(),
         "the library's working copy is written when a command changed the library, before the files are "
         "looked at, so it goes back with its command"},
        {filesUndo_.get(), "the work folder's files, the library's copy among them"},
        {settingsUndo_.get(), "the project's settings, which no other recorder holds"}};
    for (auto& grid : gridUndo_) rows.push_back({grid.get(), "the four survey grids, after the drawing"});
    rows.push_back(
        {selectionUndo_.get(), "after the grids: it puts the selection back on the rows they gave back"});
    rows.push_back(
        {styleUndo_.get(), "the toolbar's current style, whatever the drawing's replay made current"});
    undoRecorders_ = std::make_unique<UndoRecorderTable>(shell_.alpha.Undo(), std::move(rows));
}

// The user's selection, kept by shot through the undo: it looks before the
// drawing replays and puts a selection back after the grids have.
void CompositionRoot::WireSelectionUndo() {
    cad::CADcontrol& cad = shell_.cad.Control();
    const auto shots = [this, &cad] {
        return survey::ShotSelection(grids_->gridRAW, grids_->gridFeat, cad.Selection());
    };
    CommandUndo& undo = shell_.alpha.Undo();
    selectionUndo_ = std::make_unique<SelectionUndoRecorder>(SelectionUndoRecorder::Access{
        [shots](const SelectionUndoRecorder::Shots& seen) { return shots().Settle(seen); },
        [shots](const SelectionUndoRecorder::Shots& rawRows) { shots().Put(rawRows); },
        [&undo] {
            return std::any_of(undo.Entries().begin(), undo.Entries().end(),
                               [](const UndoEntry& entry) { return !entry.visible; });
        }});
}

// The current style the toolbar's boxes hold (a layer made current by
// "clayer") goes back and forth with the undo and the redo of the command
// that chose it, whatever the drawing's replay made of its own current layer.
void CompositionRoot::WireStyleUndo() {
    CommandUndo& undo = shell_.alpha.Undo();
    styleUndo_ = std::make_unique<CurrentStyleUndoRecorder>(CurrentStyleUndoRecorder::Access{
        [this] {
            const vn::shell::EditState& s = clicks_->State;
            return CurrentStyleUndoRecorder::Style{s.CurrentLayer, s.CurrentLineStyle, s.CurrentTextStyle,
                                                   std::to_string(s.CurrentColour)};
        },
        [this](const CurrentStyleUndoRecorder::Style& style) {
            vn::shell::DrawingToolbar boxes(shell_.cad.Control(), clicks_->State, shell_.alpha.Layout);
            boxes.SetLayerBox(style[0]);
            boxes.SetStyleBox(style[1]);
            boxes.SetTextStyleBox(style[2]);
            boxes.SetColorBox(std::stoi(style[3]));
            if (shell_.alpha.toolStatesChanged) shell_.alpha.toolStatesChanged();
        },
        [&undo] { return undo.RedoToolEnabled(); }});
}

// Files an undo or redo put back: the library and the road editor read theirs again.
void CompositionRoot::FilesRestored(const std::vector<std::string>& written) {
    const auto named = [&](const std::string& path) {
        return std::any_of(written.begin(), written.end(), [&](const std::string& file) {
            return std::filesystem::path(file) == std::filesystem::path(path);
        });
    };
    if (library_ && !vn::App().strLocalLib.empty() && named(vn::App().strLocalLib)) library_->Reset();
    const bool roadFiles = std::any_of(written.begin(), written.end(), [](const std::string& file) {
        return file.find("/" + std::string(vn::project::kRoadsFolder) + "/") != std::string::npos;
    });
    if (roads_ && roadFiles) roads_->Logic().FilesRestored();
}

// The control computations over the open project's raw grid. On screen the
// report of a run opens in the desktop's browser (until the computations
// window shows it).
void CompositionRoot::CreateComputations() {
    computations_ = std::make_unique<vn::compute::ComputationsRun>(
        [this]() -> vn::grid::Grid& { return grids_->gridRAW.VSFlexgrid(); },
        vn::shell::LibraryFile("Mensor"), vn::shell::LibraryFile("Netadj"));
    frmStatus* status = &shell_.status;
    const bool onScreen = shell_.window != nullptr;
    computations_->reportWritten = [status, onScreen](const std::string& report) {
        status->AddFeedBack("Computations report: " + report);
        if (onScreen) Qivutils::ShellOpen(report);
    };
    if (onScreen) {
        vn::compute::InstallComputationsWindow(*computations_, shell_.window);
        vn::compute::InstallTolFailuresDialog(*computations_, shell_.window);
    }
    grids_->SetComputations(computations_.get());
}

// The drawing's undo, the pick that is waiting and typed coordinates.
void CompositionRoot::WireDrawing() {
    cad::CADctrlWidget* cad = &shell_.cad;
    frmStatus* status = &shell_.status;
    // A view step (a zoom) is no change of the drawing: a command that only
    // zoomed leaves no entry, and a waiting redo waits on.
    drawingUndo_ = std::make_unique<CadUndoRecorder>(
        cad->Control(), [cad] { return cad->Control().UndoStack().UndoChangeCount(); },
        [cad] { return cad->Control().UndoStack().RedoWaits(); },
        [cad] { cad->Control().UndoStack().EndUndoGroup(); });
    shell_.alpha.Undo().told = [status](const std::string& line) { status->AddFeedBack(line); };
    // The library's working copy, written when a command changed the library.
    libraryUndo_ = std::make_unique<LibraryFileUndo>([this] { return library_.get(); });
    // The project's files (the surface models, the road editor's, the
    // settings, the library's copy) go back with the command that changed
    // them; the windows that read them read them again.
    filesUndo_ = std::make_unique<WorkFilesUndoRecorder>(
        WorkFilesUndoRecorder::Sources{[] { return vn::App().strWorkFolder; },
                                       [] { return vn::App().ProjectSettings.ModelSettings.strModelFile; }},
        [this, cad](const std::vector<std::string>& written) {
            FilesRestored(written), cad->Control().Redraw();
        });
    // The project's settings (the surface shown, its contours) go back with the command that changed them.
    settingsUndo_ = std::make_unique<SettingsUndoRecorder>(
        []() -> vn::ProjectSettings& { return vn::App().ProjectSettings; },
        [cad] { cad->Control().Redraw(); });
    shell_.alpha.drawingCommandActive = [cad] { return cad->View().Input().Waiting(); };
    shell_.status.pickWaiting = [cad] { return cad->View().Input().Waiting(); };
    // "x,y[,z]", "R10", "d2.5" ...: the waiting pick reads them (CADctrl::commandline).
    CadInputPort* input = &cad->Control();
    shell_.alpha.typedCoordinates = [cad, input, status](const std::string& text) {
        if (!cad->PickActive()) return status->AddFeedBack("No point is asked for: XYZ:" + text);
        input->commandline(text);
    };
}

void CompositionRoot::WireSurfaceDisplay() {
    constructionPoints_ = std::make_unique<drawing::ConstructionPoints>(*grids_);
    cadWidget_ = &shell_.cad;
    frmStatus* status = &shell_.status;
    if (!shell_.cad.Control().feedback)
        shell_.cad.Control().feedback = [status](const std::string& line) { status->AddFeedBack(line); };
    shell_.cad.Control().Construction().source = constructionPoints_.get();
    // The "Construction Display" menu's ticks follow the display's flags.
    shell_.cad.Control().Construction().flagsChanged = [this] {
        vn::shell::TickConstructionTools(shell_.alpha.Layout,
                                         shell_.cad.Control().Construction().ConstructionFlags);
        if (shell_.alpha.toolStatesChanged) shell_.alpha.toolStatesChanged();
    };
    shell_.alpha.constructionReset = [this] {
        vn::shell::ConstructionReset(shell_.cad.Control().Construction(), shell_.alpha.Layout);
    };
    frmLib* library = library_.get();
    cad::SurfaceDisplay& surface = shell_.cad.Control().Surface();
    surface.materialRows = [library] { return library->grdMaterials.Rows(); };
    surface.materialCell = [library](int row, int column) {
        return std::string(library->grdMaterials.TextView(row, column));
    };
    // "Show Triangles" and "Show Contours" stay ticked as the display is,
    // whichever command or window switched it.
    surface.shownChanged = [this] { shell_.alpha.UpdateIconStatuses(); };
}

// The drawing generation over the grids, the library and the drawing control.
void CompositionRoot::WireSurveyDrawing() {
    surveyDrawing_ = std::make_unique<drawing::SurveyDrawing>(*grids_, *library_, shell_.cad.Control());
    grids_->SetDrawing(surveyDrawing_.get());
    drawing::SurveyDrawing* drawing = surveyDrawing_.get();
    shell_.cad.Control().surveyUpkeep = &drawing->Upkeep();
    drawing->undoHistoryCleared = [this] {
        shell_.alpha.Undo().ResetAllUndo("the survey's features and drawing were made again");
    };
    shell_.cad.Control().patternPainter = &drawing->Paint();
    // Parallels of line rows: laid by the drawing control, formulas resolved on the strings.
    shell_.cad.Control().Edits().offsetFormulas = &drawing->Parallels();
    cad::CADctrlWidget* cad = &shell_.cad;
    drawing->Walk().offsetPoly = [cad](const std::string& h, const std::string& o, const std::string& m) {
        cad->Control().Edits().offsetPoly(h, o, m);
    };
    shell_.cad.Control().Functions().survey.textFormula =
        [drawing](const std::string& h, const std::string& f) { return drawing->TextFormulaByHandle(h, f); };
    shell_.cad.Control().Functions().survey.sizeOfFormula =
        [drawing](const std::string& h, const std::string& f) { return drawing->ReSpecifySize(h, f); };
    WireSurveyCadHooks(shell_.cad.Control(), *grids_, *library_, *drawing);
}

// The project operations over the grids, the drawing and the library; the
// drawing control re-initialises after every new or opened drawing.
void CompositionRoot::WireProject() {
    project_ = std::make_unique<ProjectLifecycle>(shell_.alpha, *grids_);
    shell_.alpha.SetProject(project_.get());
    cad::CADctrlWidget* cad = &shell_.cad;
    // Switching to paper space saves a rescue copy first.
    shell_.cad.Control().PaperSpace().autoSave = [project = project_.get()] { project->AutoSave("1"); };
    project_->drawingReplaced = [cad] {
        cad->Control().AfterOpenReInit();
        cad->Control().Views().ZoomOnOpening();
    };
    project_->undoHistoryLost = [this] {
        shell_.alpha.Undo().ResetAllUndo("the drawing's history did not survive its writing");
    };
    // An autosave writes a library drawing as it stands.
    cad->Control().Files().autoSaving = [project = project_.get()] { return project->bAutoSaving; };
    // The DWG export dialog: the export settings below the file list.
    project_->selectDrawingExport = [this](const std::string& filter) {
        // The export options first, unless the user asked not to see them; Cancel stops.
        if (VN5::VN5GetINI("DWGExportOptions", "bDontShowDialog") != "1" &&
            !vn::shell::ShowOptions(shell_.window, shell_.status, grids_.get(), "DWG Export"))
            return std::string();
        FileDialogRequest request{"Save File", filter, VN5::VN5GetINI("FOLDERS", "DWG"),  {},
                                  1,           false,  vn::shell::PlacesBarFromSettings()};
        vn::shell::ExtraDialogActions actions;
        actions.showOptions = [this](const std::string& page) {
            vn::shell::ShowOptions(shell_.window, shell_.status, grids_.get(), page);
        };
        int filterIndex = 1;
        const std::string chosen = WithFilterExtension(
            RunFileDialog(shell_.window, request, filterIndex, vn::shell::ExtraDialog::ExportDwg, actions),
            filter, filterIndex);
        if (!chosen.empty()) VN5::VN5SetINI("FOLDERS", "DWG", Qivutils::GetFolder(chosen), VN5::SystemLevel);
        return chosen;
    };
    // A DWG or DXF export moves each layer's entities where the feature library says.
    frmLib* library = library_.get();
    cad->Control().Files().layerOverrides = [library](const std::string& layer) {
        return library->GetLayerOverrides(layer);
    };
    project_->currentLayer = [this] { return clicks_ ? clicks_->State.CurrentLayer : std::string("0"); };
    project_->savePicture = [cad](const std::string& path, std::string& error) {
        return vn::shell::SaveDrawingPicture(cad->Control().Drawing(), path, error);
    };
}

// ---- 2. the shared references ----

void CompositionRoot::SetSharedReferences() {
    vn::AppGlobals& app = vn::App();
    app.pCAD = sharedCad_ = &shell_.cad.Control();
    app.pGrids = grids_.get();
    app.pComps = computations_.get();
    app.pShell = services_.get();
    // Long operations move the window's bar; headless they report nowhere.
    if (shell_.window) {
        frmAlphaView* window = shell_.window;
        cad::CADctrlWidget* drawing = &shell_.cad;
        progress_ = std::make_unique<CadProgressBar>(
            shell_.cad.Control(), [window] { window->KeepAlive(); },
            [window](const std::string& caption) { window->ShowStage(caption); },
            [drawing](bool on) { drawing->View().SetWorking(on); });
        vn::SetProgressBar(progress_.get());
    }
}

// ---- 3. libraries loaded by name ----

// Without the surface control the program still runs; the log says why.
void CompositionRoot::LoadLibraries() {
    if (surface_->Load(vn::shell::LibraryFile("Tessel")))
        vn::App().Tessel = surface_->Host();
    else
        INIutils::WriteLog(std::string_view(surface_->Error()));
}

// ---- 4. each subsystem's commands ----

// One call per subsystem, in the order their objects need one another: the
// tools' hooks reach the survey windows, the shell's click modes the tools.
void CompositionRoot::RegisterCommands() {
    vn::CommandKeywordTable& table = shell_.alpha.Keywords();
    RegisterSurveyCommands(table);
    RegisterCadCommands(table);
    RegisterToolCommands(table);
    RegisterDrawingCommands(table);
    RegisterComputeCommands(table);
    RegisterExchangeCommands(table);
    RegisterShellCommands(table);
    // Last: what nobody registered is reserved and answers "not available yet";
    // a keyword that takes no word refuses one typed after it.
    vn::shell::ReserveCommandKeywords(table);
    vn::shell::RefuseWordsWhereNoneIsTaken(table);
}

void CompositionRoot::RegisterSurveyCommands(vn::CommandKeywordTable& table) {
    survey::RegisterSurveyCommands(table, *grids_, [this] {
        if (reprocessAfterComputations_) reprocessAfterComputations_();
    });
    surveyWindows_ = std::make_unique<SurveyWindows>(*grids_, shell_.window);
    survey::RegisterLibraryCommands(table, surveyWindows_->Editor(),
                                    [this] { return surveyWindows_->ShowLibrary(); });
    RegisterSurveyWindowCommands(table, *surveyWindows_);
    services_->surveyProperties = [this] { surveyWindows_->RefreshSurveyProperties(); };
    // The survey properties pane shows the point as an undo or redo left it.
    std::function<void()> replayed = shell_.alpha.Undo().replayed;
    shell_.alpha.Undo().replayed = [this, replayed] {
        if (replayed) replayed();
        surveyWindows_->RereadSurveyProperties();
    };
    // "Suppress Symbol" and "Suppress Annotation" hide or show the point's drawn symbols and texts.
    surveyWindows_->Properties().hooks.toggleVisLayer = [this](const std::string& handle,
                                                               const std::string& types, bool visible) {
        surveyDrawing_->Depends().ShowDependants(handle, types, visible);
    };
    RegisterSurveyEditCommands(table);
}

// The survey edits ask through the main window's dialogs and draw with the
// click modes' current style (the click modes are made with the shell's
// commands, before any command runs).
void CompositionRoot::RegisterSurveyEditCommands(vn::CommandKeywordTable& table) {
    auto tell = [this](const std::string& line) { shell_.status.AddFeedBack(line); };
    surveyDialogs_ = std::make_unique<vn::shell::SurveyEditDialogsView>(shell_.window, tell);
    survey::SurveyEditPorts ports{shell_.cad.Control(),
                                  shell_.cad.Control(),
                                  shell_.cad.Control().Selection(),
                                  *surveyDialogs_,
                                  tell,
                                  [this] { return CurrentDrawingStyle(*clicks_); },
                                  [this] { return clicks_ && clicks_->ClickMode == vn::shell::kCadSelect; }};
    surveyEdits_ = std::make_shared<survey::SurveyEditCommands>(
        *grids_, std::move(ports), [](const std::string& line) { VN5::QA(line); });
    survey::RegisterSurveyEditCommands(table, surveyEdits_);
}

void CompositionRoot::RegisterCadCommands(vn::CommandKeywordTable& table) {
    cad::RegisterCadCommands(
        table, shell_.cad.Control(),
        [this] { return clicks_ && clicks_->ClickMode != vn::shell::kCadSelect; },
        [this] { return CurrentDrawingStyle(*clicks_); });
    cad::RegisterInteractiveCommands(table, shell_.cad.Control(),
                                     [this] { return CurrentDrawingStyle(*clicks_); });
    cad::RegisterSurfaceDisplayCommands(table, shell_.cad.Control());
    WireCadWindows(table, shell_.alpha, *grids_, shell_.cad, shell_.window);
    cad::RegisterPaperSpaceCommands(
        table, shell_.cad.Control(), [this] { return cad::StyleRowsOf(library_->grdLineStyles); },
        [this] { return cad::StyleRowsOf(library_->grdTextStyles); });
    cad::RegisterDrawingEditCommands(table, shell_.cad);
    RegisterDrawingInputCommands(table);
}

// Lines, rectangles and construction points, drawn in the click modes' current
// style (the click modes are made with the shell's commands, before any
// command runs).
void CompositionRoot::RegisterDrawingInputCommands(vn::CommandKeywordTable& table) {
    cad::DrawingInputPorts ports{shell_.cad.Control(), shell_.cad.Control(),
                                 [this](const std::string& line) { shell_.status.AddFeedBack(line); },
                                 [this] { return CurrentDrawingStyle(*clicks_); },
                                 [](const std::string& prompt) {
                                     std::string typed;
                                     return VN5::myInputBox(prompt, typed, true);
                                 }};
    cad::RegisterDrawingInputCommands(table, std::make_shared<cad::DrawingInput>(std::move(ports)));
}

// Sections, setting-out, the surface tools, roads, rail and elevations.
void CompositionRoot::RegisterToolCommands(vn::CommandKeywordTable& table) {
    const vn::shell::ToolHookParts toolHooks{
        *services_,    *library_,
        *grids_,       shell_.cad.Control(),
        shell_.window, [this](const std::string& line) { shell_.alpha.RunCommand(line); }};
    const auto sectionButtons = vn::sections::RegisterSectionCommands(
        table, shell_.cad.Control(),
        shell_.window ? vn::sections::DockSectionsPane([this](QWidget& pane) {
            return shell_.window->AddPane("barSections", "Sections View", pane, Qt::BottomDockWidgetArea);
        })
                      : nullptr,
        shell_.window,
        [this](const std::string& filter, int& filterIndex) {
            const FileDialogRequest request{
                "Save File", filter, {}, {}, filterIndex, false, vn::shell::PlacesBarFromSettings()};
            return RunFileDialog(shell_.window, request, filterIndex);
        },
        [this](const std::string& line) { shell_.alpha.RunCommand(line); });
    externalCoords_ = std::make_unique<vn::compute::frmExternalCoords>();
    const auto closeSetoutOrder = vn::setout::RegisterSetoutCommands(
        table, shell_.cad.Control(), shell_.window, externalCoords_.get(),
        [this] {
            return vn::shell::SelectFeature(*library_, -1, shell_.window, [this](const std::string& line) {
                shell_.status.AddFeedBack(line);
            });
        },
        vn::shell::PlanTextHook(toolHooks), &shell_.cad.Overlays(), SetoutHooks());
    vn::surface::SurfaceHosts surfaceHosts = SurfaceToolHosts();
    vn::shell::WireSurfaceToolHooks(surfaceHosts, toolHooks);
    auto surfaceTools = vn::surface::RegisterSurfaceCommands(
        table, std::move(surfaceHosts),
        vn::surface::SurfaceWindowsFor(shell_.window,
                                       [this](const std::string& caption, const std::function<bool()>& edit) {
                                           shell_.alpha.RunPaneEdit(caption, edit);
                                       }));
    vn::shell::WireSectionHooks(*sectionButtons, toolHooks, surfaceTools);
    adjustSmoothness_ = [surfaceTools] { surfaceTools->AdjustSmoothness(); };
    grids_->SetSurfaceTools(surfaceTools.get());
    surface_->OnProgress([tools = surfaceTools](const std::string& text) { tools->ControlProgress(text); });
    surveyDrawing_->ToSurvey().Hooks().modelLevel = [surfaceTools](double x, double y) {
        return surfaceTools->CalcModelZ(x, y);
    };
    shell_.cad.Coordinates().modelLevel =
        surveyDrawing_->ToSurvey().Hooks().modelLevel; // "DTM" levels of picks
    vn::roads::RegisterRoadCommands(table, roads_->Logic());
    project_->projectClosed = [closeSetoutOrder, &roads = roads_->Logic(), &cad = shell_.cad.Control(),
                               sectionButtons] {
        closeSetoutOrder();
        roads.ProjectClosed();
        static_cast<CadInputPort&>(cad).ResetAllGrips(); // the closed project's selection grips
        sectionButtons->Sections().ProjectClosed();
    };
    // The sections follow an undo or a redo of the commands that set them up or closed them.
    shell_.alpha.Undo().replayed = [replayed = shell_.alpha.Undo().replayed, sectionButtons] {
        if (replayed) replayed();
        sectionButtons->Sections().FollowTheDrawing();
    };
    // A new or opened project replaces the drawing without a close: the
    // sections and the road of the one before go with it. An opened project's
    // own road shows once its work folder is in place.
    project_->drawingReplaced = [replaced = project_->drawingReplaced, sectionButtons,
                                 &roads = roads_->Logic(), survey = surveyWindows_.get()] {
        if (replaced) replaced();
        sectionButtons->Sections().ProjectClosed();
        roads.ProjectClosed();
        survey->SurveyPropertiesOfANewProject(); // the grids are the new project's
    };
    project_->projectOpened = [opened = project_->projectOpened, &roads = roads_->Logic(),
                               survey = surveyWindows_.get()] {
        if (opened) opened();
        if (roads.Visible) roads.Start_Form();
        survey->SurveyPropertiesOfANewProject();
    };
    vn::rail::RegisterRailCommands(table, shell_.cad.Control(), roads_->Queries(), shell_.window);
    vn::shell::WireChainageReadOut(shell_.cad.Coordinates().CoordDisplay(), roads_->Queries());
    vn::elevation::RegisterElevationCommands(
        table, shell_.cad, *grids_,
        {[this](int mode) { project_->TempSave(mode); },
         [this](const std::string& path) { return project_->SaveCopy(path); },
         [this](const std::string& path) {
             if (shell_.window) Qivutils::ShellOpen(path);
         }},
        shell_.window ? vn::elevation::DockElevationPane([this](QWidget& pane) {
            return shell_.window->AddPane("barElevation", "Elevations", pane, Qt::BottomDockWidgetArea);
        })
                      : nullptr,
        shell_.window, [this](const std::string& line) { shell_.alpha.RunCommand(line); });
}

void CompositionRoot::RegisterDrawingCommands(vn::CommandKeywordTable& table) {
    drawing::DrawingCommandWindows drawingWindows = drawing::DrawingCommandWindowsFor(
        shell_.window, [this](const std::string& line) { shell_.alpha.RunCommand(line); });
    drawingWindows.setClickMode = [this](int mode) { clicks_->SetClickMode(mode); };
    // The computations end with the reprocess wizard preset to re-coordinate
    // the shots and redraw them: shown on screen; headless its Go's command
    // line ("reprocess <stages>") runs at once.
    reprocessAfterComputations_ = [this, windows = drawingWindows] {
        drawing::ShowReprocessAfterComputations(
            *surveyDrawing_, windows, [this](const std::string& line) { shell_.alpha.RunCommand(line); });
    };
    drawing::RegisterDrawingCommands(table, *surveyDrawing_, std::move(drawingWindows));
    backdrop_ = drawing::RegisterBackdropCommands(table, shell_.cad,
                                                  {[this](const std::string& name) {
                                                       vn::shell::Tool* tool =
                                                           shell_.alpha.Layout.findtool(name);
                                                       return tool ? &tool->ticked : nullptr;
                                                   },
                                                   [this] {
                                                       if (shell_.alpha.toolStatesChanged)
                                                           shell_.alpha.toolStatesChanged();
                                                   }});
}

void CompositionRoot::RegisterComputeCommands(vn::CommandKeywordTable& table) {
    vn::compute::RegisterCoordinateCommands(
        table, shell_.cad, [this](const std::string& line) { shell_.alpha.RunCommand(line); }, shell_.window,
        {[this]() -> vn::grid::Grid& { return grids_->gridRAW.VSFlexgrid(); },
         [this](const std::string& handle) {
             const std::optional<OrlithNode> node = grids_->GetSurveyNode(handle);
             return node ? static_cast<int>(
                               vb::Val(grids_->gridFeat.TextMatrix(node->Row(), FieldOrder.FeatRaw)))
                         : 0;
         },
         [this](std::vector<Qivutils::pt2d>& points) {
             return CurrentStringPoints(*grids_, surveyDrawing_->Walk().Strings(), points);
         },
         [this](const std::vector<int>& rawRows) { grids_->Shots().PassPlacesToModel(rawRows); }});
}

// Imports, the survey file transfers, profile exports and the 3D scene.
void CompositionRoot::RegisterExchangeCommands(vn::CommandKeywordTable& table) {
    import_ = WireImport(shell_.alpha, *grids_, *project_, shell_.cad.Control(), shell_.window);
    WireAts(table, *grids_, *project_, shell_.cad, shell_.window);
    vn::exchange::RegisterProfileExportCommands(
        table, *grids_,
        {[this] { return roads_->Queries().IsHzLoaded(); },
         [this](double x, double y, double& c, double& o, bool extendEnds) {
             double z = vn::roads::kNotWanted;
             return roads_->Queries().QuickGetChnOff(x, y, c, o, z, extendEnds);
         },
         [this](const std::string& handle) { return roads_->Logic().GenerateHRZGeomtry(handle); }},
        vn::exchange::ProfileExportWindowsFor(shell_.window));
    vn::exchange::RegisterSceneCommands(
        table, shell_.cad.Control(),
        vn::exchange::SceneSourcesFor(*library_,
                                      [this] {
                                          frmLinkFiles links(shell_.cad.Control());
                                          links.Start();
                                          return links.LinkedProjects();
                                      }),
        vn::exchange::ScenePaneFor(shell_.window ? vn::exchange::DockScenePane([this](QWidget& pane) {
                                       return shell_.window->AddPane("barIE", "3D View", pane,
                                                                     Qt::RightDockWidgetArea);
                                   })
                                                 : nullptr,
                                   shell_.cad.Control()));
}

// The shell's own keywords: tests, merges, linked projects, the grid window,
// help, options, the click modes and the drawing edits typed at the command line.
void CompositionRoot::RegisterShellCommands(vn::CommandKeywordTable& table) {
    vn::shell::RegisterTestSuiteCommands(table, *grids_, *project_);
    vn::shell::RegisterProjectMergeCommands(table, *project_);
    WireLinkedProjects(table, shell_.alpha, *grids_, *project_, shell_.window);
    RegisterGridsWindowCommands(table);
    RegisterHelp(table);
    sidebar_ = std::make_unique<vn::shell::Sidebar>(shell_.alpha, shell_.window);
    vn::shell::RegisterOptionsCommands(table, shell_.alpha, *grids_, *sidebar_, shell_.window);
    clicks_ =
        vn::shell::WireClickModes(table, shell_.alpha, *grids_, shell_.cad, shell_.window, *surveyEdits_);
    RegisterDrawingEditCommands(table);
    WireToolPicks(*clicks_);
}

// The CAD control's edits typed at the command line, with the steps the main
// window's drawing menus and the survey grids take in them.
void CompositionRoot::RegisterDrawingEditCommands(vn::CommandKeywordTable& table) {
    const cad::DrawingEditPorts ports =
        vn::shell::WireDrawingEditMenus(table, shell_.alpha, *grids_, shell_.cad, shell_.window, clicks_);
    cad::RegisterSelectionEditCommands(table, std::make_shared<cad::SelectionEdits>(ports));
    cad::RegisterLayerStyleCommands(table, std::make_shared<cad::LayerStyleEdits>(ports));
    cad::RegisterDrawingPictureCommands(table, std::make_shared<cad::DrawingPictures>(ports));
}

// Picks for the tool windows: the road editor's centre line (mode 28, run as a
// pick command so that a script's picks reach it too), and the survey-properties
// pane on a double click of a survey point.
void CompositionRoot::WireToolPicks(vn::shell::ClickModes& clicks) {
    vn::roads::frmRoads& roads = roads_->Logic();
    roads.hosts.setClickMode = [&clicks](int mode) {
        if (mode == vn::shell::kRoadCentreLine)
            clicks.RunPickCommand(mode);
        else
            clicks.SetClickMode(mode);
    };
    clicks.stringPicked = [&roads](int mode, const std::string& handle, const std::string& stringId) {
        roads.NewClick(mode, handle, stringId);
    };
    shell_.cad.Control().DblClick = [this] { surveyWindows_->ShowSurveyProperties(); };
    // What the drawing's right-click menu runs of the survey and surface tools.
    clicks.showSurveyProperties = [this] { surveyWindows_->ShowSurveyProperties(); };
    clicks.reprocessParallel = [this] { surveyDrawing_->Parallels().AppendParStrs(true); };
    clicks.adjustSmoothness = adjustSmoothness_;
    // A click on the road's centre line reaches the road editor while it shows.
    surveyDrawing_->Upkeep().roadCentreLineClicked = [&roads](double x, double y) {
        if (roads.Visible) roads.SelectionClick(x, y);
    };
}

// The setting-out export's dialog with its four buttons below the file list,
// and the linked projects behind the as-built window's design list.
vn::setout::SetoutShellHooks CompositionRoot::SetoutHooks() {
    vn::setout::SetoutShellHooks hooks;
    hooks.exportDialog = [this](const std::string& filter,
                                const vn::setout::frmSetoutOrder::ExportButtons& buttons) {
        FileDialogRequest request{"Save File", filter, {}, {}, 1, false, vn::shell::PlacesBarFromSettings()};
        vn::shell::ExtraDialogActions actions;
        actions.showOptions = [this](const std::string& page) {
            vn::shell::ShowOptions(shell_.window, shell_.status, grids_.get(), page);
        };
        actions.sendToLinkEngine = buttons.sendToLinkEngine;
        actions.sendToHandheld = buttons.sendToHandheld;
        vn::setout::frmSetoutOrder::ExportChoice chosen;
        chosen.path = RunFileDialog(shell_.window, request, chosen.filterIndex,
                                    vn::shell::ExtraDialog::SetoutExport, actions);
        return chosen;
    };
    hooks.linkedProjects = [this] { return LinkedProjectPaths(shell_.alpha); };
    if (shell_.window)
        hooks.editLinks = [this](std::function<void()> closed) {
            EditLinkedFiles(shell_.alpha, shell_.window, std::move(closed));
        };
    return hooks;
}

vn::surface::SurfaceHosts CompositionRoot::SurfaceToolHosts() {
    vn::surface::SurfaceHosts hosts;
    hosts.cad = &shell_.cad.Control();
    hosts.surface = [this] { return surface_->Control(); };
    hosts.prepareDump = [this] { return surveyDrawing_->Dump().BatchTriangulationPreparation(); };
    hosts.featureRows = [this] { return grids_->gridFeat.Rows(); };
    hosts.placeMarkers = [this] {
        return surveyDrawing_->Control().AddDUPandXBL(
            vn::surface::WithExtension(vn::App().strSurfaceFile, "DUP"));
    };
    hosts.updateTriButtonStatus = [this](int tri, int cont) {
        shell_.alpha.UpdateTriButtonStatus(tri, cont);
    };
    hosts.addContourAnno = [this](const std::vector<double>& p1, const std::vector<double>& p2, bool create) {
        cadengine::CountingPainter render(shell_.cad.View().Transform());
        shell_.cad.Control().Contours().AddContourAnno({p1[0], p1[1], 0}, {p2[0], p2[1], 0}, create, render);
        shell_.cad.Control().Redraw();
    };
    // A prompt cancelled (no reply) ends the tool with nothing done: its command
    // leaves no undo entry unless it changed something after all.
    hosts.inputBox = [this](const std::string& prompt, std::string& text, bool ruler) {
        std::string reply = VN5::myInputBox(prompt, text, ruler);
        if (reply.empty()) shell_.alpha.Undo().CommandCancelled();
        return reply;
    };
    hosts.stringIdOfHandle = [this](const std::string& handle) {
        const auto node = grids_->GetFeatNodeByAnyChildHandle(handle);
        return node ? grids_->mkStringId(node->Row(), false) : std::string();
    };
    // "triclear": no survey point stays selected either (both grids, kept in step).
    hosts.clearFeatureSelection = [this] {
        SelectionSync::ClearSelection(grids_->gridFeat);
        SelectionSync::ClearSelection(grids_->gridRAW);
    };
    hosts.materials = [this] {
        std::vector<std::string> names;
        for (int row = 1; row < library_->grdMaterials.Rows() - 1; ++row)
            names.push_back(library_->grdMaterials.TextMatrix(row, 0));
        return names;
    };
    hosts.toolTick = [this](const std::string& name) {
        vn::shell::Tool* tool = shell_.alpha.Layout.findtool(name);
        return tool ? &tool->ticked : nullptr;
    };
    hosts.toolsChanged = [this] {
        if (shell_.alpha.toolStatesChanged) shell_.alpha.toolStatesChanged();
    };
    hosts.selectLinkedProject = [this] { return ChooseLinkedProject(shell_.alpha, shell_.window); };
    // Accepted batter lines become survey strings of the chosen feature, drawn,
    // not marked as generated.
    hosts.convertPolyToSurvey = [this](const std::string& handle, const std::string& feature) {
        survey::SurveyEdits(*grids_).ConvertPolyToSurvey(handle, feature, false, true, false, "");
    };
    hosts.explodeDisplay = [this] { return vn::shell::ExplodeSurfaceDisplay(shell_.cad); };
    hosts.chooseColour = [this](int index) {
        return cad::GetFromColorDlg(shell_.cad, static_cast<std::int16_t>(index), false, "");
    };
    hosts.stringFeatures = [this] {
        std::vector<std::string> names;
        std::stringstream list(library_->GetFeatureList(99));
        for (std::string name; std::getline(list, name, ',');)
            if (!name.empty()) names.push_back(name);
        return names;
    };
    return hosts;
}

// The survey grid window's own keywords.
void CompositionRoot::RegisterGridsWindowCommands(vn::CommandKeywordTable& table) {
    cad::CADctrlWidget* cad = &shell_.cad;
    table.Register("dcopy", [this](const std::string&) {
        GridsWindow::Copy(*grids_, gridsView_ ? gridsView_->CurrentTab() : GridsWindow::TabRaw);
    });
    // "printscale [scale]": without a scale the user is asked. The drawing
    // takes the new scale and is drawn again (feature coordinates kept), so
    // that texts and symbols take their printed sizes; then its contour labels
    // take the "Contour" style's height at that scale. The print scale is a
    // setting: while the undo list holds steps (or a redo waits) the drawing
    // waits for the next reprocess, as a redraw of the whole drawing would
    // empty the list, and the user is told so.
    table.Register("printscale", [this, cad](const std::string& argument) {
        const double scale = argument.empty() ? -1 : vn::TypedNumber("printscale", argument);
        if (!argument.empty() && !(scale > 0))
            vn::RefuseInput("A print scale is a number above 0, not " + vb::Trim(argument) +
                            "; the print scale is as it was");
        auto ask = [](const std::string& prompt, std::string& defaultText) {
            return VN5::myInputBox(prompt, defaultText, false);
        };
        const bool changed = GridsWindow::SetPrintScale(
            scale, cad->Control().PaperSpace().SetPrintingScale(-1), ask, [this, cad](double newScale) {
                cad->Control().PaperSpace().SetPrintingScale(newScale);
                if (!shell_.alpha.Undo().Entries().empty()) {
                    shell_.status.AddFeedBack(
                        "Print scale 1:" + vb::NumberText(newScale) +
                        "; the drawing takes it at the next \"reprocess\" or \"rebuild\" (drawn again now, "
                        "it would empty the undo list)");
                    return;
                }
                ReprocessStage stage;
                surveyDrawing_->Reprocess(drawing::RedrawAll | drawing::KeepFeatureCoordinates, stage);
                const cadengine::TextStyle* style =
                    cad->Control().Drawing().Tables().TextStyles().Find("Contour");
                if (style && !style->tag.empty())
                    cad->Control().Contours().UpdateContourLabels(
                        cad::PrintedHeight(Qivutils::GetCommaFieldVal(0, style->tag), newScale));
                cad->Control().Redraw();
            });
        if (!changed)
            vn::RefuseNothingGiven("No print scale above 0 was given; the print scale is as it was");
    });
}

// The guide opens in the desktop's web browser; without one, in the
// program's own guide viewer. Headless its address is written to the feedback.
void CompositionRoot::RegisterHelp(vn::CommandKeywordTable& table) {
    help_ = std::make_shared<vn::shell::HelpDesk>();
    frmStatus* status = &shell_.status;
    help_->tell = [status](const std::string& line) { status->AddFeedBack(line); };
    if (shell_.window) {
        help_->open = [](const std::string& address) {
            const QString text = QString::fromStdString(address);
            const bool path = address.front() == '/';
            // A page of this computer needs a web browser; xdg-open without
            // one would start and fail unseen.
            if ((path || address.rfind("file://", 0) == 0) && !vn::shell::DesktopHasWebBrowser())
                return false;
            return QDesktopServices::openUrl(path ? QUrl::fromLocalFile(text) : QUrl(text));
        };
        help_->view = [window = shell_.window](const std::string& page) {
            vn::shell::ShowGuideViewer(window, page);
        };
    }
    vn::shell::RegisterHelpCommands(
        table, help_, [this]() -> const vn::grid::Grid& { return grids_->gridRAW.VSFlexgrid(); });
}

// ---- 5. the subsystems' windows ----

void CompositionRoot::DockWindows() {
    if (!shell_.window) return;
    gridsView_ = new frmGridsView(*grids_, shell_.window);
    shell_.window->resizeDocks(
        {shell_.window->AddPane("barGrids", "Grids", *gridsView_, Qt::LeftDockWidgetArea)}, {320},
        Qt::Horizontal);
    gridsView_->Form_Start();
    surveyWindows_->Dock(
        *gridsView_,
        [this](QWidget& pane) {
            return shell_.window->AddPane("barSurveyProp", "Survey Properties", pane,
                                          Qt::RightDockWidgetArea);
        },
        [this](const std::string& line) { shell_.alpha.RunCommand(line); });
    project_->showStoredRawView = [this] { return gridsView_->RawScreen().ShowStoredView(); };
    roads_->Dock(
        [this](QWidget& pane) {
            return shell_.window->AddPane("bandRoads", "Roads", pane, Qt::BottomDockWidgetArea);
        },
        [this](const std::string& line) { shell_.alpha.RunCommand(line); });
    shell_.window->AddPane("barExternalCoords", "External Coord Source",
                           *vn::compute::MakeExternalCoordsPane(*externalCoords_, shell_.cad, shell_.window),
                           Qt::RightDockWidgetArea);
}
