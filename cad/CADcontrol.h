#pragma once
// The CAD control's logic without a screen: the project drawing and the hidden
// scratch document, the drawing side of undo, layers and the layer box, line
// and text styles, and the members that make, read and delete entities by
// handle. It implements that part of the interface the rest of the program
// calls (core/hosts/CADctrl.h); the rest (views and picks over the screen, and
// for now selection, the selection functions, drawing files, paper space and
// geometric edits) stays abstract here and the widget (cad/ui/CADctrlWidget.h)
// implements it. Tests drive this class with no Qt linked (cad_control_tests).
#include "ControlScreen.h"
#include "CoordinateGrids.h"
#include "Styles.h"
#include "TextPosition.h"
#include "UndoGroups.h"
#include "ViewRules.h"
#include "cad/hosts/ControlKeywordsHost.h"
#include "core/hosts/CADctrl.h"

#include "Document.h"
#include "Entities.h"

#include <functional>
#include <memory>
#include <string>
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
    virtual double PixelSize() const = 0;
    // The screen the drawing is shown on (set by the widget, or by a test).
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

    // ---- layers (CADcontrolLayers.cpp) ----
    std::string SafeLayer(const std::string& name) final;
    bool setLayer(const std::string& keyword, const std::string& layer, std::string& value) final;
    void EraseLayer(const std::string& name) final;
    void DeleteLayer(const std::string& name) final;
    void visibleLayerToggle(const std::string& handle, const std::string& filter) final;
    void LayerControl(bool show) final;
    void UpdateLayerDropDown() final;
    void SafeActiveLayer(const std::string& name);
    void SafeRenameLayer(const std::string& oldName, const std::string& newName);
    // The main window's layer box: its entries and current entry.
    const std::vector<std::string>& LayerBox() const { return layerBox_; }
    const std::string& LayerBoxCurrent() const { return layerBoxCurrent_; }
    std::function<void(const std::vector<std::string>& names, const std::string& current)> layerBoxChanged;
    // The other dependants of an entity's master (the depends table), for the
    // hiding of labels; none when not registered.
    std::function<std::vector<std::string>(const std::string& handle)> siblingsOf;
    // Shows (or only loads) the layer window.
    std::function<void(bool show)> layerWindow;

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
    // once the draw pass has run, and no paper layout counts as last shown.
    virtual void ReInitialised() = 0;
    void OpenViewUndoGroup(); // a drawing undo group under the last id
    // Runs a view change as an undoable step of the open group.
    void ViewStep(const std::function<void()>& change);
    // Ends an interactive input that waits for a pick (the plan view ends it).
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
    virtual const std::string& LastLayoutName() const = 0; // on the widget until its concern moves

protected:
    // From now on the screen grid is drawn after every draw pass while it is on.
    virtual void DrawScreenGridAfterEachPass() = 0;

public:
    // ---- selection (CADcontrolSelection.cpp) ----
    // (members of this concern go here)

    // ---- selection functions (CADcontrolFunctions.cpp) ----
    // (members of this concern go here)

    // ---- geometric edits and intersections (CADcontrolEdits.cpp) ----
    // (members of this concern go here)

    // ---- layouts, title blocks and paper space (CADcontrolPaperSpace.cpp) ----
    // (members of this concern go here)

    // ---- drawing files and export preparation (CADcontrolFiles.cpp) ----
    // (members of this concern go here)

protected:
    void SetScreen(ControlScreen& screen) { screen_ = &screen; }
    cadengine::Entity* Place(std::unique_ptr<cadengine::Entity> e, const std::string& layer,
                             std::int16_t colour);
    std::string Created(cadengine::Entity* e);
    void DeleteHandle(const char* member, const std::string& handle);
    cadengine::Entity* Lookup(const char* member, const std::string& handle);
    void SetLayerBox(std::vector<std::string> names, bool resetCurrent);

    EngineDocument main_;
    EngineDocument scratch_;
    UndoGroups undo_{main_.document};
    double printScale_ = 500.0;

private:
    ControlScreen* screen_ = nullptr;
    std::vector<std::string> textStyleBox_;
    void HideLabel(cadengine::Entity& e, int hiddenColour);
    void ShowLabel(cadengine::Entity& e);
    void MoveToLayer(cadengine::Entity& e, const std::string& layer);
    std::vector<cadengine::Entity*> Siblings(const cadengine::Entity& e);
    void SelectLayerAndErase(const std::string& setName, const std::string& layer);

    std::vector<std::string> layerBox_;
    std::string layerBoxCurrent_;
    bool markSet_ = false;                     // the temporary-graphics mark
    std::vector<cadengine::Handle> sinceMark_; // entities made through the control since the mark
};

} // namespace cad
