#pragma once
// The CAD drawing control: the project drawing's view on the main window, a
// hidden scratch document, the utility object (interactive inputs), the
// drawing kind of the open file, the progress bar, layers, views and the
// drawing side of undo. It implements the interface the rest of the program
// calls (core/hosts/CADctrl.h); without a screen it runs on the offscreen platform and
// its inputs take the pick queue.
#include "CADcontrol.h"
#include "CadView.h"
#include "CadViewScreen.h"
#include "ClickRouting.h"
#include "ConstructionDisplay.h"
#include "ContourLabels.h"
#include "CoordinateGrids.h"
#include "DynamicShape.h"
#include "PaperSpace.h"
#include "PointInput.h"
#include "ProgressRelay.h"
#include "Styles.h"
#include "SurfaceDisplay.h"
#include "TextPosition.h"
#include "UndoGroups.h"
#include "ViewRules.h"
#include "cad/hosts/ControlKeywordsHost.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/OffsetFormulas.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace cad {

// The utility object over the view's interactive inputs.
class ViewUtility final : public CADUtility {
public:
    explicit ViewUtility(cadengine::CadView& view) : view_(view) {}
    bool GetPoint(const std::string& prompt, std::vector<double>& point) override;
    bool GetPointFrom(const std::vector<double>& base, const std::string& prompt,
                      std::vector<double>& point) override;
    bool GetCorner(const std::vector<double>& base, const std::string& prompt,
                   std::vector<double>& point) override;
    bool GetDistance(const std::vector<double>& base, const std::string& prompt, double& distance) override;
    cadengine::InputExit LastExit() const { return lastExit_; }

private:
    bool Answer(const cadengine::InputResult& r, std::vector<double>& point);
    cadengine::CadView& view_;
    cadengine::InputExit lastExit_ = cadengine::InputExit::Cancelled;
};

class CADctrlWidget : public QWidget, public CADcontrol {
public:
    explicit CADctrlWidget(QWidget* parent = nullptr); // the start-up sequence
    ~CADctrlWidget() override;

    cadengine::CadView& View() { return *view_; }

    // ---- CADctrl: existing members ----
    bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                 long rubberMode, bool only2D) override;

    // ---- the frame ----
    CADUtility* GetVDUtility() override { return &utility_; }
    std::int32_t VdColorIndexToRGB(std::int16_t index) override;
    std::string Version() override;
    void ProgressBarMax(double steps) override { progress_.SetMax(steps); }
    void ProgressBarPercent(double step) override { progress_.SetStep(step); }
    void EnableProgressBar(bool on) override { view_->SetProgressVisible(on); }
    // The host's status line: the coordinate read-out at each mouse move, the
    // progress bar's position (0 to 1; 0 hides it).
    std::function<void(const std::string& text)> coordinatesShown;
    std::function<void(bool visible, double position)> progressShown;
    bool RedrawFinishedPending() const { return redrawTimer_.isActive(); }
    // Called when the redraw-finished timer has run (after each draw pass).
    std::function<void()> redrawFinished;
    // The coordinate read-out for a cursor position: "x,y" with three decimals;
    // the very first answer is 65 blanks, which sizes the status field.
    std::string CoordinateReadOut(cadengine::Point3 p);

    // ---- the panes and windows over the drawing (CadWindows.h) ----
    // The property pane with the selection "Click" ("CAD P&roperties"), and a
    // visibility set of the layer window run without showing it (hidden texts).
    std::function<void()> showPropertyPane;
    std::function<void(int set, bool on)> layerQuickVis;

    // ---- selection ----
    std::int32_t doSelect(const std::string& keyword, const std::string& param) override;
    std::int32_t cadSelect(const std::vector<double>& p, const std::string& filter) override;
    void AddToSelection(std::int16_t what, const std::string& id) override;
    void AcadSelect() override;
    bool SelectTwoStrings(const std::string& handle1, const std::string& handle2) override;
    void MatchVDGridSelection() override;
    std::string GetSelectionInfo(const std::string& keyword) override;
    bool GetSelectionInsertionPoint(std::vector<double>& point) override;
    void ClearSelection(bool redraw);
    void CopySelection(cadengine::SelectionSet& set, bool toClick);
    void ReduceSelection(cadengine::SelectionSet& set, const std::string& mode, const std::string& window);
    void FurtherFilter(cadengine::SelectionSet& a, const cadengine::SelectionSet& b);
    bool isinSelection(const cadengine::SelectionSet& set, const cadengine::Entity& e) const;
    // Lets the user choose one of several survey points (headless: the answer
    // queue's number, or the first); the set keeps only the chosen one.
    void MultiSelectMenu(cadengine::SelectionSet& set);
    void AcceptSingleObject(cadengine::SelectionSet& set);
    void ListSelection(const cadengine::SelectionSet& set);
    cadengine::SelectionSet& Click() override; // found or made
    bool HasSelectedTriangles = false;
    bool cadSelectMode = false; // the click mode is a CAD selection mode
    // The feature grid's point id and menu text for a point entity's handle
    // ("" when it has no node), and the matching of grid rows to a handle.
    std::function<std::string(const std::string&handle)> surveyNodeText, surveyNodeDescription;
    std::function<void(const std::string& handle)> selectGridRow;
    // The feedback log of the main window.
    std::function<void(const std::string& line)> feedback;

    // ---- selection functions ----
    void doSelectionFunction(std::int32_t function, const std::string& arg) override;
    void ChangeProperty(const std::string& handle, const std::string& change, const std::string& value,
                        bool additionDependancy) override;
    void MoveSelection(double dx, double dy) override;
    void Copy(bool cut) override;
    void Paste(const std::string& layer, bool explode) override;
    void ToBack(bool back) override;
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

    // ---- the surface model and the construction display over every redraw ----
    SurfaceDisplay& Surface() { return surface_; }
    ContourLabels& Contours() override { return contours_; }
    ConstructionDisplay& Construction() override { return construction_; }
    // 1, 2 and 99 capture the surface display (99 the construction labels too)
    // in one pass over the view; -1 erases the captured triangles and contours.
    void Explode(std::int16_t what, const std::string& argument) override;
    void TempHideConstruction() override { construction_.TempHideConstruction(); }
    void TempRestoreConstruction() override { construction_.TempRestoreConstruction(); }
    // Escape during a draw: the surface and construction passes stop.
    void EscapeDrawing();

    // ---- input events and click routing ----
    // The view's mouse events in drawing units (buttons 1 left, 2 right, 4
    // middle; shift 1 Shift, 2 Ctrl).
    void MouseDown(int button, int shift, cadengine::Point3 p);
    void MouseMove(int button, int shift, cadengine::Point3 p);
    void MouseUp(int button, int shift, cadengine::Point3 p);
    void KeyDown(int key, int shift);
    void KeyPress(const std::string& text);
    void VDClick(int shift, double x, double y);
    // Hands a picked point to the receiver of the swallow method; true when consumed.
    bool doSendtoSwallower(cadengine::Point3 p);
    bool isaCADSelectMode() const;
    bool isSegmentSelectionMethod() const;
    // A double click raises DblClick only more than 50 pixels inside every edge
    // of the view, with exactly one point entity selected.
    bool DoubleClickRaisesEvent(cadengine::Point3 p);
    void DragEffect(cadengine::Point3 p);
    // The mode help at the top left of the view; "-" shows the stored text again.
    void ShowModeHelp(const std::string& text);
    std::string ModeHelpShown() const;
    std::string setSwallowMethod(std::int16_t method) override;
    std::int16_t SwallowMethod() const { return swallowMethod_; }
    void snap(std::int32_t mode) override;
    void ResetAllGrips() override;
    bool ZoomDragActive() const { return zoomDragActive_; }
    bool PanActive() const { return panActive_; }
    // The shell's click mode, and the setter Escape uses (mode 99).
    std::function<int()> clickMode;
    std::function<void(int mode)> setClickMode;
    // The tool windows that swallow picks (methods 1 to 4): x, y, z.
    std::function<void(int method, cadengine::Point3 p)> pickReceiver;
    // The shell's command line: "XYZ:" while a pick waits, emptied after.
    std::function<void(const std::string& text)> setCommandLine;

    // ---- point picking ----
    bool myGetPoint(cadengine::Point3& point, long rubberMode, const cadengine::Point3* base, bool crossHairs,
                    bool only2D);
    bool getPoint(std::vector<double>& point, const std::string& prompt) override;
    bool get3rdPt(const std::vector<double>& p1, const std::vector<double>& p2, std::vector<double>& p3,
                  const std::string& prompt, std::int16_t trail) override;
    std::string gethandleFromPick(const std::string& prompt, std::vector<double>& point) override;
    bool getBearing(double& bearing, const std::string& prompt, bool justify) override;
    void commandline(const std::string& text) override;
    void InteruptGetPoint(const std::string& message) override;
    std::int16_t getLastExitReason() override { return exitReason_; }
    bool OKtoQuit() override;
    void SetInitialReferencePoint(const std::string& xyz) override;
    std::string SetActiveZ(const std::string& z) override;
    void ShowActiveZDialog() override;
    double getActiveZ(double x, double y, std::string& zText);
    void ShowCrossHairs(bool on);
    bool PickActive() const { return pickActive_; }
    cadengine::Point3 LastPickedPoint(int i) const { return lastPicked_[i]; }
    // The level of the surface model at a plan position (-9999.9 for none).
    std::function<double(double x, double y)> modelLevel;

    // ---- rubber-band shapes and pixel conversions ----
    bool SetupDynamic(std::int16_t kind, const std::string& text);
    void SetTrailMode(std::int16_t mode, const std::string& point) override;
    DynamicShape& Shape() { return shape_; }
    void drawDynamicShape(double x, double y, bool cross);
    std::string appendDynamicShape(double x, double y, int shapes);
    cadengine::PixelPoint m2pix(cadengine::Point3 p) const { return view_->WorldToPixel(p); }
    double pixel2m(double n) const { return n * view_->PixelSize(); }
    double PixelSize() const override { return view_->PixelSize(); }
    long m2pixel(double length) const;
    bool isPtOnScreen(const std::string& xy) const;

    // ---- interactive drawing commands ----
    std::string USERpolyline(const std::string& layer, std::int16_t colour, const std::string& style,
                             bool closed, bool only2D) override;
    void USERpolylineForce(std::int16_t value) override { polylineForce_ = value; }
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
    void DrawCadCircle(std::int16_t mode) override;
    // The drawing extents as text when the last title block was added.
    std::string TitleBlockExtents;
    // The survey side of erase and unerase: the point entities erased as
    // survey points, and the strings touching the erased or restored entities
    // reprocessed; the survey rows un-erased (true when any was).
    std::function<void(const std::vector<std::string>& handles)> eraseSurveyEntities;
    std::function<bool()> uneraseSurveyRows;
    // Opens the text window with the joined texts of a text block's insert, so
    // that its append button replaces the block (USERtextblock).
    std::function<void(const std::string& text, const std::string& insertHandle)> editTextBlock;

    // ---- geometric edits and intersections (CADctrlEdits.cpp) ----
    std::int32_t TrimEnts(const std::vector<double>& p1) override;
    std::int32_t ExtendEnts(const std::vector<double>& p1) override;
    void NiceExplode(const std::string& insertHandle, bool keep) override;
    // Rewrites the copy of a string as its parallel: a number, one value per
    // vertex each followed by ",", or an offset formula (offsetFormulas).
    void offsetPoly(const std::string& strHandle, const std::string& strOffset,
                    const std::string& strMasterHandle);
    // Resolves offset formulas on the survey strings (set at start-up and by
    // tests); null: only numbers move a parallel.
    OffsetFormulaSource* offsetFormulas = nullptr;
    std::string AddPfig(); // "parfig": a parallel of the first selected polyline
    std::int32_t AddPfigToEnt(const std::string& strHandle, double dOffset);
    bool JoinAllTouchingLines(const std::string& strFilter); // "SELECT": the selection only
    void PolyFiller();
    void Damage();
    void Make2D(cadengine::Entity& fig);
    bool doExtendConstruction(const std::string& strhandle1, double dDist,
                              std::vector<double>& ptCloseTo) override;
    // Rows of x, y, z; empty when none (option bits: 1 extend the first, 2 the second).
    std::vector<std::vector<double>> TwoDPolyLineIntersect(const std::string& poly1, const std::string& poly2,
                                                           std::int32_t intersectOption);
    bool doIntersectionConstruction(const std::string& strhandle1, const std::string& strhandle2,
                                    std::vector<double>& ptCloseTo) override;
    void FindAllIntersects(); // "cadfindint": crossing lines marked on "INTERSECT"
    std::int16_t CaptureMode() const { return surface_.iCaptureMode; }

    // ---- drawing files, export preparation and split (CADctrlFiles.cpp) ----
    void newDWG() override;
    void openDWG(const std::string& file) override;
    void SaveDWG(const std::string& file) override;
    void ToDxf12(const std::string& file);
    void QuickExport(const std::string& projectFile); // the ".XYZ" beside the project file
    void ListEntities();                              // "LIST.TXT" of the selection
    void PrepareDrawingForDWGExport(std::string& target);
    void RelayerForExport();
    // The drawing's images handed over beside an exported drawing, when the
    // user wants them; target moves into their folder.
    void ExportImagesForDWG(std::string& target);
    // fileName becomes its file title.
    void SplitDWG(std::string& fileName, double size);
    void WritePart(const std::string& blockName, double originX, double originY,
                   const std::string& file) override;
    void UniqueissBlockNames(const std::string& block);
    // The feature library's layer overrides of a layer name ("" when none), and
    // the text viewer (default: the user's viewer).
    std::function<std::string(const std::string& layer)> layerOverrides;
    std::function<void(const std::string& path)> showTextFile;
    void ShowText(const std::string& path);

    // ---- the colour dialog (CADctrlStyles.cpp) ----
    // The colour dialog: the chosen index, -1 when none was chosen.
    std::int16_t GetFromColorDlg(std::int16_t defaultIndex, bool extraButtons,
                                 const std::string& byLayerCaption);

    // ---- layouts, title blocks and paper space (CADctrlPaperSpace.cpp) ----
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
    // (headless: a line in the log); OK stores the values and fills again.
    void ShowUserVariables();
    std::function<void()> showUserVariables; // replaces the window when set
    bool userVariablesVisible = false;
    // Autosaves the project to "RESCUE.VN5" before switching to paper space.
    std::function<void()> autoSave;
    // The main window's paper-space tool follows the state.
    std::function<void(bool paper)> paperToolChanged;

    // ---- the screen grid's painting (CADctrlGrids.cpp) ----
    void DisplayGrid(cadengine::Painter& render);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void EndInteractiveInput() override { view_->Input().EndInput(); }
    void DrawScreenGridAfterEachPass() override;
    void ReInitialised() override;

private:
    void Trace(const std::string& text);
    void SaveJpg(const std::string& file);   // the view at 3200 pixels wide, with its world file
    void ExportDxf(const std::string& file); // prepared on a copy; the drawing stays as it was
    void OnRedrawFinished();
    void ShowSelection(); // highlight and grips of "Click", and a redraw
    void Feedback(const std::string& line) override;
    bool inverseRunning_ = false;
    std::string clipboardBlock_;
    void ApplyFunction(std::int32_t function, const std::string& arg, cadengine::Entity& e);
    void ChangeOne(cadengine::Entity& e, const std::string& handle, const std::string& change,
                   const std::string& value, bool follow);
    void RefreshDollarZ(cadengine::TextEntity& text);

    // Input and pick state.
    void WireInput();
    void BeginPickPass(bool crossHairs);
    void YieldUntilReleased();
    void EndPick(bool crossHairs);
    cadengine::InputResult EngineInput(long rubberMode, const cadengine::Point3* base);
    bool PickLoopPass(cadengine::Point3& point, long rubberMode, const cadengine::Point3* base, bool only2D,
                      bool& taken);
    void ZoomCorner(CornerZone zone);
    void ZoomedDuringPick();
    void ShowZoomMenu();
    void DrawShapeAt(cadengine::Point3 cursor, int shift);
    void ApplyStyle(cadengine::Entity& e, std::int16_t colour, const std::string& style);
    std::string PlaceTextAtShape(const std::string& text, double height, const std::string& style,
                                 const std::string& layer, std::int16_t colour);
    bool AlignShapeToSegment();
    void CommandLine(const std::string& text);
    cadengine::Point3 downPoint_;
    cadengine::PixelPoint downPixel_;
    bool buttonDown_ = false, zoomDragActive_ = false, panActive_ = false;
    PanCentre panStartCentre_;
    cadengine::PixelPoint lastCursorPixel_;
    std::int16_t swallowMethod_ = 0;
    std::string modeHelpText_;
    QLabel* modeHelpLabel_ = nullptr;
    QTimer holdTimer_;
    bool pickActive_ = false, zoomedDuringPick_ = false, rightClickDuringPick_ = false;
    std::string typedText_;
    std::int16_t exitReason_ = 0;
    cadengine::Point3 lastPicked_[2];
    std::string activeZ_, lastLevelText_;
    std::int16_t polylineForce_ = 0;
    double lastCircleRadius_ = 0.0;
    DynamicShape shape_;
    cadengine::Point3 cursorAnchor_;
    bool coordFieldSized_ = false;

    cadengine::CadView* view_;
    CadViewScreen screen_;
    ViewUtility utility_;
    ProgressRelay progress_;
    QTimer redrawTimer_;
    std::string redrawTimerTag_;
    std::string lastLayoutName_;
    bool screenGridHooked_ = false;
    bool PlaceTitleBlockSheets(TitleBlockDialog& dialog, double& scale, std::string& firstLayout);
    std::string PlaceOneSheet(TitleBlockDialog& dialog, cadengine::Point3 at, double scale,
                              const std::string& folder, const std::string& archive);

    void WireOverlays(); // the draw hooks, Escape and the polls of a long draw
    void DrawSurface(cadengine::Painter& render);
    bool KeepDrawing();
    void PassEnded(); // a paint held back during the pass is asked for again
    SurfaceDisplay surface_{*this, main_.document};
    ContourLabels contours_{*this, main_.document, surface_};
    ConstructionDisplay construction_{*this, main_.document};
    bool escapePending_ = false;
    bool overlayPassRunning_ = false;
    QObject* escapeFilter_ = nullptr;
};

} // namespace cad
