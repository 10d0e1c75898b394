#pragma once
// The CAD control's logic without a screen: the project drawing and the hidden
// scratch document, undo, line and text styles, the members that make, read
// and delete entities by handle, views and view undo, selection and the
// selection functions, paper space and title blocks and the plot and screen
// grids. The layers (ControlLayers.h), the drawing files (ControlFiles.h) and
// the geometric edits (ControlEdits.h) are classes of their own that the
// control holds and hands its port calls to. It implements the interface the rest of the program calls
// (core/hosts/CADctrl.h) except what needs a person at the screen (picks, rubber bands, interactive drawing
// commands, menus, dialogs and painting): that stays abstract here, or behind a protected hook, and the
// widget (cad/ui/CADctrlWidget.h) implements it. The screen is reached through a port (ControlScreen.h).
// Tests drive this class with no Qt linked (cad_control_tests).
#include "ControlEdits.h"
#include "ControlFiles.h"
#include "ControlLayers.h"
#include "ControlScreen.h"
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

    // ---- views and view undo (CADcontrolViews.cpp) ----
    void Redraw() final;                                 // draws again from the document
    void Regen() final;                                  // the same
    void Refresh() final;                                // shows the kept picture and the overlays again
    std::int32_t SETREDRAW(bool on) final;               // false: the screen keeps its picture
    void ZoomCentre(double x, double y, double z) final; // z only counts in a 3D view
    void ZoomPrevious() final;
    void ZoomWindow(double x1, double y1, double x2, double y2) final;
    void GETEXTENTS(double& llx, double& lly, double& urx, double& ury) final;
    void GetExtentsZ(double& zLow, double& zHigh) final;
    std::string GetExtentsString() final;
    void GetScreenExtents(double& llx, double& lly, double& urx, double& ury) final;
    void SetScreenExtents(double llx, double lly, double urx, double ury) final;
    // -1 zooms to the extents, below -1 to the display scale 1:-f, else by
    // the factor (above 1 in); an undoable step of the open group.
    void ZoomFactor(double f) final;
    void Pan(std::int16_t direction) final; // an eighth of the view; another number redraws
    void LookAt(const std::vector<double>& camera, const std::vector<double>& target) final;
    void Go3D(std::int16_t mode) final;
    void GoView(std::int16_t view) final;
    // The interactive 3D rotation ("VROT") that ends every change into or
    // within 3D; Rotate3DActive while it runs, so OKtoQuit refuses. Error 1314.
    void Permanent3dRotate();
    bool Rotate3DActive = false;
    void FixedZoom(double n); // the display scale 1:n
    // Keeps only what lies over the plan window; -1 for both x clears the planes.
    void CreateClipWindow(double x1, double y1, double x2, double y2);
    // The plan window kept on the way into 3D, shown again on the way back.
    const Window2D& Saved2DView() const { return saved2DView_; }
    int ViewWidthPixels() const;
    int ViewHeightPixels() const;
    // Undo and redo of every row of the application's id, then a regen.
    void Undo(std::int32_t id) final;
    void Redo(std::int32_t id) final;
    // Entities on the invisible line type (120): 1 hidden when plotted, 0 shown,
    // -1 deleted; every polyline gets the continuous-pattern flag.
    void SetInvisibleLines(int mode);
    void AlignTextsToView(double x, double y, double z);
    // After every new or opened drawing (CADcontrolFrame.cpp): point display,
    // drawing kind from the project file's folder, grid, snap, limits,
    // colours, layers, styles, the layer box and the plan view.
    void AfterOpenReInit();

protected:
    // The drawing was set up anew: the screen shows its first picture again
    // once the draw pass has run.
    virtual void ReInitialised() = 0;
    void OpenViewUndoGroup(); // a drawing undo group under the last id
    // Runs a view change as an undoable step of the open group.
    void ViewStep(const std::function<void()>& change);
    // Ends an interactive input that waits for a pick (the plan view and a new
    // selection end it).
    virtual void EndInteractiveInput() = 0;
    Window2D saved2DView_;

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
    // ---- selection (CADcontrolSelection.cpp) ----
    std::int32_t doSelect(const std::string& keyword, const std::string& param) final;
    std::int32_t cadSelect(const std::vector<double>& p, const std::string& filter) final;
    void AddToSelection(std::int16_t what, const std::string& id) final;
    void AcadSelect() final;
    bool SelectTwoStrings(const std::string& handle1, const std::string& handle2) final;
    void MatchVDGridSelection() final;
    std::string GetSelectionInfo(const std::string& keyword) final;
    bool GetSelectionInsertionPoint(std::vector<double>& point) final;
    void ClearSelection(bool redraw);
    void CopySelection(cadengine::SelectionSet& set, bool toClick);
    void ReduceSelection(cadengine::SelectionSet& set, const std::string& mode, const std::string& window);
    void FurtherFilter(cadengine::SelectionSet& a, const cadengine::SelectionSet& b);
    bool isinSelection(const cadengine::SelectionSet& set, const cadengine::Entity& e) const;
    // Lets the user choose one of several survey points (ChooseSurveyPoint);
    // the set keeps only the chosen one.
    void MultiSelectMenu(cadengine::SelectionSet& set);
    // Removes, last member first, every member that is not a point entity.
    static void RemoveAllNonSurveyPoints(cadengine::SelectionSet& set);
    void AcceptSingleObject(cadengine::SelectionSet& set);
    void ListSelection(const cadengine::SelectionSet& set);
    cadengine::SelectionSet& Click() final; // found or made
    // The feedback hook when set, else the shell's feedback.
    void Feedback(const std::string& line) final;
    bool HasSelectedTriangles = false;
    bool cadSelectMode = false; // the click mode is a CAD selection mode
    // The feature grid's point id and menu text for a point entity's handle
    // ("" when it has no node), and the matching of grid rows to a handle.
    std::function<std::string(const std::string&handle)> surveyNodeText, surveyNodeDescription;
    std::function<void(const std::string& handle)> selectGridRow;
    // The feedback log of the main window.
    std::function<void(const std::string& line)> feedback;

protected:
    void ShowSelection(); // highlight and grips of "Click", and a redraw
    // The menu of survey points: the 1-based number of the chosen text (the
    // first when the menu is dismissed).
    virtual std::size_t ChooseSurveyPoint(const std::vector<std::string>& texts) = 0;
    bool inverseRunning_ = false;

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
    // ---- layouts, title blocks and paper space (CADcontrolPaperSpace.cpp) ----
    bool goPaper(bool& paper, std::string& layoutName) override;
    bool AddTitleBlock() override;
    std::string UpdateUserVars(const std::string& layoutName);
    cadengine::ViewportEntity* GetBiggestViewportOnLayout(cadengine::Layout& layout) {
        return cad::GetBiggestViewportOnLayout(layout);
    }
    void AddAllLayoutsToDropdown();
    const std::string& LastLayoutName() const { return lastLayoutName_; }
    bool InPaperSpace() const override { return &main_.document.ActiveLayout() != &main_.document.Model(); }
    // The main window's layout list: adds a name made unique, returns it.
    std::function<std::string(const std::string& name)> addPaperSpaceDropDown;
    // The "User Variables" window, shown modally when a layout lacks a value
    // (with no screen: a line in the log); OK stores the values and fills again.
    void ShowUserVariables();
    std::function<void()> showUserVariables; // optional: replaces the window when set
    bool userVariablesVisible = false;
    // Autosaves the project to "RESCUE.VN5" before switching to paper space.
    std::function<void()> autoSave;
    // The main window's paper-space tool follows the state.
    std::function<void(bool paper)> paperToolChanged;
    // The drawing extents as text when the last title block was added.
    std::string TitleBlockExtents;

protected:
    // The window itself (the widget's); here only the layout's texts are filled.
    virtual void RunUserVariablesWindow();
    // The rubber-band shape a title-block sheet is placed with (the widget's input).
    virtual bool SetupDynamic(std::int16_t kind, const std::string& text) = 0;
    virtual DynamicShape& Shape() = 0;
    bool PlaceTitleBlockSheets(TitleBlockDialog& dialog, double& scale, std::string& firstLayout);
    std::string PlaceOneSheet(TitleBlockDialog& dialog, cadengine::Point3 at, double scale,
                              const std::string& folder, const std::string& archive);
    std::string lastLayoutName_;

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
                                  [this](int mode) { SetInvisibleLines(mode); },
                                  [this](const std::string& line) { Feedback(line); }}};
};

} // namespace cad
