#pragma once
// The CAD control's logic without a screen: it owns the project drawing and
// the hidden scratch document and the undo, makes, reads and deletes entities
// by handle, and holds one class per concern, each implementing its role port
// (core/hosts/Cad*Port.h): the layers (ControlLayers.h), the styles
// (ControlStyles.h), the selection (ControlSelection.h) and the functions on
// it (ControlFunctions.h), the views (ControlViews.h), paper space
// (ControlPaperSpace.h), the drawing files (ControlFiles.h) and the geometric
// edits (ControlEdits.h). It implements the rest of the interface the program
// calls (core/hosts/CADctrl.h) and hands the concerns out, except what needs
// a person at the screen (picks, rubber bands, interactive drawing commands,
// menus, dialogs and painting): that stays abstract here, or behind a
// port, and the widget (cad/ui/CADctrlWidget.h) implements it. The screen is
// reached through two ports: the view (ControlScreen.h) and the widget's hooks
// (ControlScreenHooks.h). Tests drive this class
// with no Qt linked (cad_control_tests).
#include "ContourLabels.h"
#include "ControlEdits.h"
#include "ControlFiles.h"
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
#include "Styles.h"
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

class CADcontrol : public CADctrl, public ControlKeywordsHost {
public:
    cadengine::Document& Drawing() final { return main_.document; }
    cadengine::Document& Scratch() { return scratch_.document; }
    CADDocument* GetVD() final { return &main_; }
    CADDocument* GetVDTemp() final { return &scratch_; }
    // The size of one screen pixel in drawing units (negative text heights
    // are given in pixels).
    double PixelSize() const { return Screen().PixelSize(); }
    // The screen the drawing is shown on (set by the widget, or by a test).
    ControlScreen& Screen() {
        assert(screen_ && "the widget or test sets the screen first");
        return *screen_;
    }
    const ControlScreen& Screen() const {
        assert(screen_ && "the widget or test sets the screen first");
        return *screen_;
    }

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
    void AddTag(const std::string& handle, const std::string& tag);
    // The first print scale of the setting "DefaultPrintScales" ("General") not
    // below the scale (title-block placement).
    double Rescale(double scale);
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
    // The widget and the shell's right-click erase call it by name.
    void ClearSelection(bool redraw) { selection_.ClearSelection(redraw); }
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

protected:
    // The "User Variables" window itself (the widget's); here only the
    // layout's texts are filled.
    virtual void RunUserVariablesWindow();

    void SetScreen(ControlScreen& screen) { screen_ = &screen; }
    // The widget's hooks (or a test's), set once with the screen.
    void SetScreenHooks(ControlScreenHooks& hooks) { hooks_ = &hooks; }
    ControlScreenHooks& Hooks() {
        assert(hooks_ && "the widget or test sets the screen hooks first");
        return *hooks_;
    }
    cadengine::Entity* Place(std::unique_ptr<cadengine::Entity> e, const std::string& layer,
                             std::int16_t colour);
    std::string Created(cadengine::Entity* e);
    void DeleteHandle(const char* member, const std::string& handle);
    cadengine::Entity* Lookup(const char* member, const std::string& handle);

    EngineDocument main_;
    EngineDocument scratch_;
    UndoGroups undo_{main_.document};

private:
    std::string symbolFile(const std::string& symbol);

    ControlScreen* screen_ = nullptr;
    ControlScreenHooks* hooks_ = nullptr;
    std::unordered_map<std::string, std::string> symbolFiles_; // a symbol's file as named -> as found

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
    ControlViews views_{main_.document, screen_, undo_, *this, [this] { Hooks().EndInteractiveInput(); }};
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
};

} // namespace cad
