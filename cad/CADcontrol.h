#pragma once
// The CAD control's logic without a screen: it owns the project drawing and
// the hidden scratch document and the undo, makes, reads and deletes entities
// by handle, and holds one class per concern, each implementing its role port
// (core/hosts/Cad*Port.h): the layers (ControlLayers.h), the styles
// (ControlStyles.h), the selection (ControlSelection.h) and the functions on
// it (ControlFunctions.h), the views (ControlViews.h), paper space
// (ControlPaperSpace.h), the drawing files (ControlFiles.h), the geometric
// edits (ControlEdits.h) and the displays drawn over the drawing (the surface
// model, its contour labels, the construction display). It implements the
// whole interface the program calls (core/hosts/CADctrl.h) and hands the
// concerns out. What needs a person at the screen is reached through ports
// handed in at construction (ControlPorts): the view (ControlScreen.h), the
// screen's hooks (ControlScreenHooks.h), the frame's utility object and
// progress bar (ControlFrame.h) and the picks and interactive drawing
// commands (ScreenInput.h). The widget (cad/ui/CADctrlWidget.h) holds a
// control and implements those ports; tests drive this class with no Qt
// linked (cad_control_tests).
#include "ConstructionDisplay.h"
#include "ContourLabels.h"
#include "ControlEdits.h"
#include "ControlFiles.h"
#include "ControlFrame.h"
#include "ControlFunctions.h"
#include "ControlLayers.h"
#include "ControlPaperSpace.h"
#include "ControlScreen.h"
#include "ControlScreenHooks.h"
#include "ControlSelection.h"
#include "ControlStyles.h"
#include "ControlViews.h"
#include "CoordinateGrids.h"
#include "DynamicShape.h"
#include "PaperSpace.h"
#include "ProgressRelay.h"
#include "ScreenInput.h"
#include "Styles.h"
#include "SurfaceDisplay.h"
#include "TextPosition.h"
#include "UndoGroups.h"
#include "ViewRules.h"
#include "cad/hosts/ControlKeywordsHost.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/OffsetFormulas.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cad {

// A CADDocument over an engine document.
class EngineDocument final : public CADDocument {
public:
    void SetSupportPath(const std::string& folders) override { supportPath = folders; }
    cadengine::Document* Engine() override { return &document; }
    bool HasLayer(const std::string& name) override { return document.Layers().Find(name) != nullptr; }
    cadengine::Document document;
    std::string supportPath;
};

// The ports a control reaches its screen through. The screen, its hooks and
// the frame are needed; without a screen input nothing is picked and the
// interactive drawing commands draw nothing.
struct ControlPorts {
    ControlScreen& screen;
    ControlScreenHooks& hooks;
    ControlFrame& frame;
    ScreenInput* input = nullptr;
};

class CADcontrol : public CADctrl, public ControlKeywordsHost {
public:
    // The ports are only kept here: they may be set up after the control.
    explicit CADcontrol(const ControlPorts& ports);

    cadengine::Document& Drawing() final { return main_.document; }
    cadengine::Document& Scratch() { return scratch_.document; }
    CADDocument* GetVD() final { return &main_; }
    CADDocument* GetVDTemp() final { return &scratch_; }
    // The size of one screen pixel in drawing units (negative text heights
    // are given in pixels).
    double PixelSize() const { return Screen().PixelSize(); }
    // The screen the drawing is shown on (the widget's, or a test's).
    ControlScreen& Screen() { return *screen_; }
    const ControlScreen& Screen() const { return *screen_; }

    // ---- undo ----
    void StartUndoGroup(std::int32_t& id) final { undo_.StartUndoGroup(id); }
    void ResetUndo() final { undo_.ResetUndo(); }
    bool CannotUndo() final { return undo_.CannotUndo(); }
    bool UndoGroupOpen() final { return undo_.UndoGroupOpen(); }
    void UndoGroupBegin() final { undo_.ReopenEngineGroup(); }
    std::int32_t LastUndoID() final { return undo_.LastUndoID(); }
    UndoGroups& UndoStack() { return undo_; }

    // ---- the concerns, each a class of its own that implements its port ----
    ControlLayers& Layers() final { return layers_; }
    ControlStyles& Styles() final { return styles_; }
    ControlSelection& Selection() final { return selection_; }
    const ControlSelection& Selection() const { return selection_; }
    ControlFunctions& Functions() { return functions_; }
    ControlViews& Views() final { return views_; }
    ControlFiles& Files() final { return files_; }
    ControlPaperSpace& PaperSpace() final { return paperSpace_; }
    ControlEdits& Edits() { return edits_; }
    // The displays drawn over every redraw: the surface model, its contour
    // labels and the construction display.
    SurfaceDisplay& Surface() { return surface_; }
    ContourLabels& Contours() final { return contours_; }
    ConstructionDisplay& Construction() final { return construction_; }

    // ---- entities by handle (CADcontrolEntities.cpp) ----
    std::string CREATEpoly(const std::vector<std::vector<double>>& points, const std::string& layer,
                           std::int16_t colour, const std::string& style, bool& bclosed,
                           const std::string& hatch) final;
    bool appendPoly(const std::string& handle, const std::vector<double>& point) final;
    std::string CREATEline(const std::vector<double>& p1, const std::vector<double>& p2,
                           const std::string& layer, std::int16_t colour) final;
    std::string CREATEpoint(const std::vector<double>& p, const std::string& layer,
                            std::int16_t colour) final;
    std::string CREATEcircle(const std::vector<double>& centre, double radius, const std::string& layer,
                             std::int16_t colour) final;
    std::string CREATEtext(const std::vector<double>& p, const std::string& text, double& height,
                           double rotation, std::string& position, const std::string& style,
                           const std::string& layer, std::int16_t colour, const std::string& label,
                           bool alignToSheet, const std::string& textOver) final;
    std::string CREATEsymbol(const std::vector<double>& p, const std::string& symbol, double scale,
                             double rotation, double scale2, const std::string& layer, std::int16_t colour,
                             bool alignToSheet) final;
    bool LoadSymbol(const std::string& file, bool reCentre) final;
    void DeleteSymbolDef(const std::string& name) final;
    void CREATExref(const std::string& file, double x, double y, double z, const std::string& layer) final;
    void DeletebyHandle(const std::string& handle) final { DeleteHandle("DeletebyHandle", handle); }
    void REMOVEhandle(const std::string& handle) final { DeleteHandle("REMOVEhandle", handle); }
    std::string GetXYZbyhandle(const std::string& handle) final;
    std::int32_t GetPolyListByHandle(const std::string& handle,
                                     std::vector<std::vector<double>>& nodes) final;
    std::string EntityInfo(std::int16_t what, const std::string& handle) final;
    void group(std::int16_t function) final;
    // Applies a text position code to the text of a handle (property "POS").
    bool reCalcTextOrigin(std::string& code, const std::string& handle);
    // Makes the block from the selection "Click": its insertion point becomes
    // the block's origin when asked; the selected entities are deleted when asked.
    bool CREATEsymboldef(const std::string& name, bool deleteOriginals, bool withOrigin);
    // The "@" size formulas of text positions (the feature grid's formulas);
    // plain numbers when not registered.
    SizeFormula sizeFormula;

    // ---- redraws (ControlViews.h) ----
    void Redraw() final { views_.Redraw(); }
    void Regen() final { views_.Redraw(); }
    void Refresh() final { views_.Refresh(); }
    std::int32_t SETREDRAW(bool on) final { return views_.SETREDRAW(on); }
    // Undo and redo of every row of the application's id, then a regen.
    void Undo(std::int32_t id) final {
        undo_.Undo(id);
        Regen();
    }
    void Redo(std::int32_t id) final {
        undo_.Redo(id);
        Regen();
    }
    // After every new or opened drawing (CADcontrolFrame.cpp): point display,
    // drawing kind from the project file's folder, grid, snap, limits,
    // colours, layers, styles, the layer box and the plan view.
    void AfterOpenReInit();

public:
    // ---- plot grid and screen grid (CADcontrolGrids.cpp) ----
    // Toggles the plot grid of the sheet outline first in the selection "Click".
    PlotGridResult PlotGrid() final;
    // The caption of the "Plot Grid" item for the first selected outline.
    std::string PlotGridCaption();
    void ToggleScreenGrid() final; // the command "grid"
    bool ScreenGridOn = false;

public:
    // ---- selection (ControlSelection.h) ----
    cadengine::SelectionSet& Click() final { return selection_.Click(); }
    // The feedback hook when set, else the shell's feedback.
    void Feedback(const std::string& line) final;
    // The feedback log of the main window.
    std::function<void(const std::string& line)> feedback;

public:
    // One property of an entity or of the selection (ControlFunctions.h).
    void ChangeProperty(const std::string& handle, const std::string& change, const std::string& value,
                        bool additionDependancy) final {
        functions_.ChangeProperty(handle, change, value, additionDependancy);
    }

private:
    // Reached through the entities port, as a change no undo step holds.
    void OutsideTheUndo(const std::function<void()>& change) final { undo_.OutsideTheHistory(change); }
    // ---- the frame (ControlFrame.h) ----
    CADUtility* GetVDUtility() final { return frame_.Utility(); }
    std::int32_t VdColorIndexToRGB(std::int16_t index) final;
    std::string Version() final { return "Varnel drawing engine 1.0"; }
    void ProgressBarMax(double steps) final { progress_.SetMax(steps); }
    void ProgressBarPercent(double step) final { progress_.SetStep(step); }
    void EnableProgressBar(bool on) final { frame_.ProgressBarVisible(on); }

    // ---- the displays over the drawing ----
    // 1, 2 and 99 capture the surface display (99 the construction labels too)
    // in one pass over the view; -1 erases the captured triangles and contours.
    void Explode(std::int16_t what, const std::string& argument) final;
    void TempHideConstruction() final { construction_.TempHideConstruction(); }
    void TempRestoreConstruction() final { construction_.TempRestoreConstruction(); }

    // ---- the person at the screen (ScreenInput.h; CADcontrolInput.cpp) ----
    bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                 long rubberMode, bool only2D) override;
    bool getPoint(std::vector<double>& point, const std::string& prompt) override;
    bool get3rdPt(const std::vector<double>& p1, const std::vector<double>& p2, std::vector<double>& p3,
                  const std::string& prompt, std::int16_t trail) override;
    std::string gethandleFromPick(const std::string& prompt, std::vector<double>& point) override;
    bool getBearing(double& bearing, const std::string& prompt, bool justify) override;
    void commandline(const std::string& text) override;
    void InteruptGetPoint(const std::string& message) override;
    std::int16_t getLastExitReason() override;
    bool OKtoQuit() override;
    void SetInitialReferencePoint(const std::string& xyz) override;
    std::string SetActiveZ(const std::string& z) override;
    void ShowActiveZDialog() override;
    std::string setSwallowMethod(std::int16_t method) override;
    void SetTrailMode(std::int16_t mode, const std::string& point) override;
    void snap(std::int32_t mode) override;
    void ResetAllGrips() override;
    std::string USERpolyline(const std::string& layer, std::int16_t colour, const std::string& style,
                             bool closed, bool only2D) override;
    void USERpolylineForce(std::int16_t value) override;
    std::int16_t USERarc(std::int16_t mode, const std::string& layer, std::int16_t colour,
                         const std::string& style) override;
    void USERdimension(std::int16_t type, const std::string& layer, std::int16_t colour,
                       const std::string& style) override;
    std::string USERviewport() override;
    std::int16_t USERtext(const std::string& text, std::int16_t colour, const std::string& layer,
                          const std::string& style) override;
    bool EditText(bool fullEdit) override;
    std::int16_t USERtextblock(const std::string& text, std::string& old, const std::string& layer) override;
    bool USERSymbol(std::string& name, const std::string& layer, std::int16_t colour, bool explode,
                    bool reCentre) override;
    std::string USERImage(const std::string& file, std::int32_t w, std::int32_t h) override;
    std::string USERResizeImage() override;
    void USERxref(const std::string& file) override;
    void USERerase(bool cadMode) override;
    void USERunerase() override;
    void DrawCadCircle(std::int16_t mode, const std::string& layer, std::int16_t colour) override;

    // The "User Variables" window, or with no screen shown only the layout's texts.
    void RunUserVariablesWindow();
    // The first print scale of the setting "DefaultPrintScales" ("General") not
    // below the scale (title-block placement).
    double Rescale(double scale);
    ControlScreenHooks& Hooks() { return hooks_; }
    cadengine::Entity* Place(std::unique_ptr<cadengine::Entity> e, const std::string& layer,
                             std::int16_t colour);
    std::string Created(cadengine::Entity* e);
    void DeleteHandle(const char* member, const std::string& handle);
    cadengine::Entity* Lookup(const char* member, const std::string& handle);

    EngineDocument main_;
    EngineDocument scratch_;
    UndoGroups undo_{main_.document};

    std::string symbolFile(const std::string& symbol);

    ControlScreen* screen_; // a pointer: the concerns below keep a reference to it
    ControlScreenHooks& hooks_;
    ControlFrame& frame_;
    ScreenInput* input_;
    ProgressRelay progress_{[this](double position) { frame_.ShowProgress(position); }};
    std::unordered_map<std::string, std::string> symbolFiles_; // a symbol's file as named -> as found

    // The answer of the selection query "HASSELTRIS".
    bool SelectedTrianglesDrawn();
    bool markSet_ = false;                     // the temporary-graphics mark
    std::vector<cadengine::Handle> sinceMark_; // entities made through the control since the mark
    ControlLayers layers_{main_.document, *this};
    ControlStyles styles_{main_.document, *this, [this] { return paperSpace_.PrintScale(); }};
    ControlFunctions functions_{
        main_.document,
        screen_,
        *this,
        *this,
        styles_,
        FunctionSteps{
            [this](std::string& code, const std::string& handle) { return reCalcTextOrigin(code, handle); },
            [this](const std::string& name, bool deleteOriginals, bool withOrigin) {
                return CREATEsymboldef(name, deleteOriginals, withOrigin);
            }}};
    ControlSelection selection_{main_.document, screen_, functions_,
                                SelectionSteps{[this] { Hooks().EndInteractiveInput(); },
                                               [this](const std::vector<std::string>& texts) {
                                                   return Hooks().ChooseSurveyPoint(texts);
                                               },
                                               [this](const std::string& line) { Feedback(line); }}};
    ControlViews views_{main_.document,
                        screen_,
                        undo_,
                        *this,
                        [this] { Hooks().EndInteractiveInput(); },
                        [this](const std::string& line) { Feedback(line); }};
    ControlEdits edits_{main_.document,
                        *this,
                        views_,
                        *this,
                        *this,
                        EditPrompts{[this](const std::string& prompt) { return Hooks().InputText(prompt); },
                                    [this](const std::string& text) { Hooks().CommandLine(text); },
                                    [this](const std::string& line) { Feedback(line); },
                                    [this] { return PixelSize(); }}};
    ControlFiles files_{main_.document,
                        *this,
                        views_,
                        layers_,
                        edits_,
                        FileSteps{[this] { AfterOpenReInit(); },
                                  [this](const std::string& file) { Hooks().SaveJpg(file); },
                                  [this](int mode) { views_.SetInvisibleLines(mode); },
                                  [this](const std::string& line) { Feedback(line); },
                                  [this] { Contours().breakContAnno(); }}};
    ControlPaperSpace paperSpace_{main_.document,
                                  scratch_.document,
                                  screen_,
                                  views_,
                                  *this,
                                  *this,
                                  PaperSteps{[this](std::int16_t kind, const std::string& text) {
                                                 return Hooks().SetupDynamic(kind, text);
                                             },
                                             [this]() -> DynamicShape& { return Hooks().Shape(); },
                                             [this] { RunUserVariablesWindow(); },
                                             [this](double scale) { return Rescale(scale); }}};
    SurfaceDisplay surface_{*this, main_.document};
    ContourLabels contours_{*this, main_.document, surface_};
    ConstructionDisplay construction_{*this, main_.document};
};

} // namespace cad
