#pragma once
// The CAD control's logic without a screen: the project drawing and the hidden
// scratch document, undo, line and text styles, the members that make, read
// and delete entities by handle, the selection functions and the plot and
// screen grids. The layers (ControlLayers.h), the selection
// (ControlSelection.h), the views (ControlViews.h), paper space
// (ControlPaperSpace.h), the drawing files (ControlFiles.h) and the geometric
// edits (ControlEdits.h) are classes of their own that the control holds and
// hands its port calls to. It implements the interface the rest of the
// program calls (core/hosts/CADctrl.h) except what needs a person at the
// screen (picks, rubber bands, interactive drawing commands, menus, dialogs
// and painting): that stays abstract here, or behind a protected hook, and the
// widget (cad/ui/CADctrlWidget.h) implements it. The screen is reached through
// a port (ControlScreen.h). Tests drive this class with no Qt linked
// (cad_control_tests).
#include "ControlEdits.h"
#include "ControlFiles.h"
#include "ControlLayers.h"
#include "ControlPaperSpace.h"
#include "ControlScreen.h"
#include "ControlSelection.h"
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

#include "Document.h"
#include "Entities.h"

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

    // ---- layers (ControlLayers.h) ----
    ControlLayers& Layers() { return layers_; }
    const ControlLayers& Layers() const { return layers_; }
    const std::vector<std::string>& LayerBox() const { return layers_.LayerBox(); }
    std::string SafeLayer(const std::string& name) final { return layers_.SafeLayer(name); }
    bool setLayer(const std::string& keyword, const std::string& layer, std::string& value) final {
        return layers_.setLayer(keyword, layer, value);
    }
    void EraseLayer(const std::string& name) final { layers_.EraseLayer(name); }
    void DeleteLayer(const std::string& name) final { layers_.DeleteLayer(name); }
    void visibleLayerToggle(const std::string& handle, const std::string& filter) final {
        layers_.visibleLayerToggle(handle, filter);
    }
    void LayerControl(bool show) final { layers_.LayerControl(show); }
    void UpdateLayerDropDown() final { layers_.UpdateLayerDropDown(); }
    void SafeActiveLayer(const std::string& name) { layers_.SafeActiveLayer(name); }

    // With a scale other than -1 sets the printing scale denominator (1:scale).
    double SetPrintingScale(double scale) final;
    // The line-style box lives in the program's style toolbar: the host refills it.
    void UpdateLineStyleDropDown() final {
        if (lineStyleDropDownRefill) lineStyleDropDownRefill();
    }
    std::function<void()> lineStyleDropDownRefill;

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

    // ---- line styles, hatches, text styles and colours (CADcontrolStyles.cpp) ----
    // The feature library's line-style and text-style tables, header row first
    // (empty when no library is loaded).
    std::function<StyleRows()> lineStyleRows, textStyleRows;
    void SetStyleTables(std::function<StyleRows()> lineStyles, std::function<StyleRows()> textStyles) final {
        lineStyleRows = std::move(lineStyles);
        textStyleRows = std::move(textStyles);
    }
    bool ApplyVNlinestyle(const std::string& name, cadengine::Entity& figure);
    // A plain style of the table, else the pattern line style of that name.
    void ApplyLStyle(const std::string& ignored, const std::string& name, const std::string& width,
                     const std::string& handle) final;
    void makeInvisible(const std::string& handle);
    void AddFluffToPoly(cadengine::PolylineEntity& polyline, const std::string& name,
                        const std::string& width);
    // Lays a polyline's pattern again (with its stored style when the name is empty).
    void UpdateLStyle(cadengine::PolylineEntity& polyline, const std::string& name);
    void MakeFancy();
    std::string GetHatchList() const { return cad::GetHatchList(main_.document); }
    void UpdateHatch(cadengine::PolylineEntity& polyline, const std::string& name);
    void UpdateHatchs();
    void UpdateLineStyles() { cad::UpdateLineStyles(main_.document); }
    void UpdateTextStyleDropDown();
    // After every new or opened drawing: the invisible line type, the hatch
    // patterns of the settings, the text styles and the style boxes.
    void ReinitStyles();
    bool ApplyVNtextstyle(const std::string& name, cadengine::TextEntity& text);
    bool isTextStyleFixedColor(const std::string& name) const;
    std::string GetTextStyleList() const { return cad::GetTextStyleList(main_.document); }
    std::int32_t GetRGB(std::int16_t index) { return cad::GetRGB(index); }
    std::int16_t GetFromRGB(std::int32_t rgb) { return cad::GetFromRGB(rgb); }
    double PrintScale() const { return printScale_; }
    const std::vector<std::string>& TextStyleBox() const { return textStyleBox_; }
    // The main window's text-style box: entries and current entry.
    std::function<void(const std::vector<std::string>& names, const std::string& current)>
        textStyleBoxChanged;

    // ---- views (ControlViews.h) ----
    ControlViews& Views() { return views_; }
    const ControlViews& Views() const { return views_; }
    void Redraw() final { views_.Redraw(); }
    void Regen() final { views_.Redraw(); }
    void Refresh() final { views_.Refresh(); }
    std::int32_t SETREDRAW(bool on) final { return views_.SETREDRAW(on); }
    void ZoomCentre(double x, double y, double z) final { views_.ZoomCentre(x, y, z); }
    void ZoomPrevious() final { views_.ZoomPrevious(); }
    void ZoomWindow(double x1, double y1, double x2, double y2) final { views_.ZoomWindow(x1, y1, x2, y2); }
    void GETEXTENTS(double& llx, double& lly, double& urx, double& ury) final {
        views_.GETEXTENTS(llx, lly, urx, ury);
    }
    void GetExtentsZ(double& zLow, double& zHigh) final { views_.GetExtentsZ(zLow, zHigh); }
    std::string GetExtentsString() final { return views_.GetExtentsString(); }
    void GetScreenExtents(double& llx, double& lly, double& urx, double& ury) final {
        views_.GetScreenExtents(llx, lly, urx, ury);
    }
    void SetScreenExtents(double llx, double lly, double urx, double ury) final {
        views_.SetScreenExtents(llx, lly, urx, ury);
    }
    void ZoomFactor(double f) final { views_.ZoomFactor(f); }
    void Pan(std::int16_t direction) final { views_.Pan(direction); }
    void LookAt(const std::vector<double>& camera, const std::vector<double>& target) final {
        views_.LookAt(camera, target);
    }
    void Go3D(std::int16_t mode) final { views_.Go3D(mode); }
    void GoView(std::int16_t view) final { views_.GoView(view); }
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

protected:
    // The drawing was set up anew: the screen shows its first picture again
    // once the draw pass has run.
    virtual void ReInitialised() = 0;
    // Ends an interactive input that waits for a pick (the plan view and a new
    // selection end it).
    virtual void EndInteractiveInput() = 0;

public:
    // ---- plot grid and screen grid (CADcontrolGrids.cpp) ----
    // Toggles the plot grid of the sheet outline first in the selection "Click".
    PlotGridResult PlotGrid() final;
    // The caption of the "Plot Grid" item for the first selected outline.
    std::string PlotGridCaption();
    void ToggleScreenGrid() final; // the command "grid"
    bool ScreenGridOn = false;

protected:
    // From now on the screen grid is drawn after every draw pass while it is on.
    virtual void DrawScreenGridAfterEachPass() = 0;

public:
    // ---- selection (ControlSelection.h) ----
    ControlSelection& Selection() { return selection_; }
    const ControlSelection& Selection() const { return selection_; }
    std::int32_t doSelect(const std::string& keyword, const std::string& param) final {
        return selection_.doSelect(keyword, param);
    }
    std::int32_t cadSelect(const std::vector<double>& p, const std::string& filter) final {
        return selection_.cadSelect(p, filter);
    }
    void AddToSelection(std::int16_t what, const std::string& id) final {
        selection_.AddToSelection(what, id);
    }
    void AcadSelect() final { selection_.AcadSelect(); }
    bool SelectTwoStrings(const std::string& handle1, const std::string& handle2) final {
        return selection_.SelectTwoStrings(handle1, handle2);
    }
    void MatchVDGridSelection() final { selection_.MatchVDGridSelection(); }
    std::string GetSelectionInfo(const std::string& keyword) final {
        return selection_.GetSelectionInfo(keyword);
    }
    bool GetSelectionInsertionPoint(std::vector<double>& point) final {
        return selection_.GetSelectionInsertionPoint(point);
    }
    cadengine::SelectionSet& Click() final { return selection_.Click(); }
    // The widget and the shell's right-click erase call it by name.
    void ClearSelection(bool redraw) { selection_.ClearSelection(redraw); }
    // The feedback hook when set, else the shell's feedback.
    void Feedback(const std::string& line) final;
    // The feedback log of the main window.
    std::function<void(const std::string& line)> feedback;

protected:
    // The menu of survey points: the 1-based number of the chosen text (the
    // first when the menu is dismissed).
    virtual std::size_t ChooseSurveyPoint(const std::vector<std::string>& texts) = 0;

public:
    // ---- selection functions (CADcontrolFunctions.cpp) ----
    void doSelectionFunction(std::int32_t function, const std::string& arg) final;
    void ChangeProperty(const std::string& handle, const std::string& change, const std::string& value,
                        bool additionDependancy) final;
    void MoveSelection(double dx, double dy) final;
    // Makes a block of the selection under a name from the time of day.
    void Copy(bool cut) final;
    // Inserts the last copied block at a point the user gives.
    void Paste(const std::string& layer, bool explode) final;
    void ToBack(bool back) final;
    void ChangeSelectionProperties(cadengine::SelectionSet& set, const std::string& what,
                                   const std::string& value);
    const std::string& ClipboardBlockName() const { return clipboardBlock_; }
    // What the survey side provides: a material's colour (code 4), a text
    // formula's value for the point behind a handle ("TXT", "$Z" refresh), a
    // size formula ("SIZE"; -1 for none), a string's vertices from its survey
    // points ("MOVE" on a polyline), and the triangle contours to erase (code 1).
    std::function<int(int material)> materialColour;
    std::function<std::string(const std::string& handle, const std::string& formula)> textFormula;
    std::function<double(const std::string& handle, const std::string& formula)> sizeOfFormula;
    std::function<std::vector<cadengine::Point3>(const std::string& handle)> stringVertices;
    std::function<void(const std::string& triangle)> eraseTriangleContours;

protected:
    void ApplyFunction(std::int32_t function, const std::string& arg, cadengine::Entity& e);
    void ChangeOne(cadengine::Entity& e, const std::string& handle, const std::string& change,
                   const std::string& value, bool follow);
    void RefreshDollarZ(cadengine::TextEntity& text);
    std::string clipboardBlock_;

public:
    // ---- geometric edits and intersections (ControlEdits.h) ----
    ControlEdits& Edits() { return edits_; }
    std::int32_t TrimEnts(const std::vector<double>& p1) override { return edits_.TrimEnts(p1); }
    std::int32_t ExtendEnts(const std::vector<double>& p1) override { return edits_.ExtendEnts(p1); }
    void NiceExplode(const std::string& insertHandle, bool keep) override {
        edits_.NiceExplode(insertHandle, keep);
    }
    // Resolves offset formulas on the survey strings (set at start-up and by
    // tests); null: only numbers move a parallel.
    OffsetFormulaSource* offsetFormulas = nullptr;
    bool doExtendConstruction(const std::string& strhandle1, double dDist,
                              std::vector<double>& ptCloseTo) override {
        return edits_.doExtendConstruction(strhandle1, dDist, ptCloseTo);
    }
    bool doIntersectionConstruction(const std::string& strhandle1, const std::string& strhandle2,
                                    std::vector<double>& ptCloseTo) override {
        return edits_.doIntersectionConstruction(strhandle1, strhandle2, ptCloseTo);
    }

protected:
    // The user's typed answer to a prompt; empty when cancelled (the input box).
    virtual std::string InputText(const std::string& prompt) = 0;
    // The shell's command line.
    virtual void CommandLine(const std::string& text) = 0;

public:
    // ---- layouts, title blocks and paper space (ControlPaperSpace.h) ----
    ControlPaperSpace& PaperSpace() { return paperSpace_; }
    const ControlPaperSpace& PaperSpace() const { return paperSpace_; }
    bool goPaper(bool& paper, std::string& layoutName) override {
        return paperSpace_.goPaper(paper, layoutName);
    }
    bool AddTitleBlock() override { return paperSpace_.AddTitleBlock(); }
    bool InPaperSpace() const override { return paperSpace_.InPaperSpace(); }

protected:
    // The "User Variables" window itself (the widget's); here only the
    // layout's texts are filled.
    virtual void RunUserVariablesWindow();
    // The rubber-band shape a title-block sheet is placed with (the widget's input).
    virtual bool SetupDynamic(std::int16_t kind, const std::string& text) = 0;
    virtual DynamicShape& Shape() = 0;

public:
    // ---- drawing files and export preparation (ControlFiles.h) ----
    ControlFiles& Files() { return files_; }
    const ControlFiles& Files() const { return files_; }
    void newDWG() final { files_.newDWG(); }
    void openDWG(const std::string& file) final { files_.openDWG(file); }
    void SaveDWG(const std::string& file) final { files_.SaveDWG(file); }
    void WritePart(const std::string& blockName, double originX, double originY,
                   const std::string& file) final {
        files_.WritePart(blockName, originX, originY, file);
    }

protected:
    // The view at 3200 pixels wide, with its world file (rendered by the widget).
    virtual void SaveJpg(const std::string& file) = 0;

protected:
    void SetScreen(ControlScreen& screen) { screen_ = &screen; }
    cadengine::Entity* Place(std::unique_ptr<cadengine::Entity> e, const std::string& layer,
                             std::int16_t colour);
    std::string Created(cadengine::Entity* e);
    void DeleteHandle(const char* member, const std::string& handle);
    cadengine::Entity* Lookup(const char* member, const std::string& handle);

    EngineDocument main_;
    EngineDocument scratch_;
    UndoGroups undo_{main_.document};
    double printScale_ = 500.0;

private:
    std::string symbolFile(const std::string& symbol);

    ControlScreen* screen_ = nullptr;
    std::vector<std::string> textStyleBox_;
    std::unordered_map<std::string, std::string> symbolFiles_; // a symbol's file as named -> as found

    bool markSet_ = false;                     // the temporary-graphics mark
    std::vector<cadengine::Handle> sinceMark_; // entities made through the control since the mark
    ControlLayers layers_{main_.document, *this};
    ControlSelection selection_{
        main_.document, screen_,
        SelectionSteps{[this] { EndInteractiveInput(); },
                       [this](const std::vector<std::string>& texts) { return ChooseSurveyPoint(texts); },
                       [this](const std::string& line) { Feedback(line); }}};
    ControlViews views_{main_.document, screen_, undo_, *this, [this] { EndInteractiveInput(); }};
    ControlEdits edits_{main_.document,
                        *this,
                        *this,
                        *this,
                        offsetFormulas,
                        EditPrompts{[this](const std::string& prompt) { return InputText(prompt); },
                                    [this](const std::string& text) { CommandLine(text); },
                                    [this](const std::string& line) { Feedback(line); },
                                    [this] { return PixelSize(); }}};
    ControlFiles files_{main_.document,
                        *this,
                        *this,
                        layers_,
                        edits_,
                        FileSteps{[this] { AfterOpenReInit(); },
                                  [this](const std::string& file) { SaveJpg(file); },
                                  [this](int mode) { views_.SetInvisibleLines(mode); },
                                  [this](const std::string& line) { Feedback(line); }}};
    ControlPaperSpace paperSpace_{
        main_.document,
        scratch_.document,
        screen_,
        views_,
        *this,
        *this,
        *this,
        PaperSteps{[this](std::int16_t kind, const std::string& text) { return SetupDynamic(kind, text); },
                   [this]() -> DynamicShape& { return Shape(); }, [this] { RunUserVariablesWindow(); },
                   [this](double scale) { return Rescale(scale); }}};
};

} // namespace cad
