#pragma once
// The CAD drawing control on the main window: the view of the project
// drawing, its mouse and key input, picks and rubber bands, the displays drawn
// over each pass, menus and dialogs. It implements the ports the control
// reaches its screen through (cad/CADcontrol.h: ControlPorts); without a
// screen it runs on the offscreen platform and its inputs take the pick queue.
#include "CadViewScreen.h"
#include "CoordinateBar.h"
#include "cad/CADcontrol.h"
#include "cad/ClickRouting.h"
#include "cad/ConstructionDisplay.h"
#include "cad/ContourLabels.h"
#include "cad/CoordinateGrids.h"
#include "cad/DrawOverlays.h"
#include "cad/DynamicShape.h"
#include "cad/PaperSpace.h"
#include "cad/PointInput.h"
#include "cad/Styles.h"
#include "cad/SurfaceDisplay.h"
#include "cad/TextPosition.h"
#include "cad/UndoGroups.h"
#include "cad/ViewRules.h"
#include "cad/hosts/ControlKeywordsHost.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/OffsetFormulas.h"
#include "platform/cadengine/ui/CadView.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace cad {

// The surface model shown and the scale, drawn over the top of the view.
struct ViewTopTexts {
    std::string model, scale;
};

class CADctrlWidget;

// The utility object over the view's interactive inputs. Its picks take typed
// coordinates as the control's own do (CADctrlWidget::UtilityInput).
class ViewUtility final : public CADUtility {
public:
    ViewUtility(cadengine::CadView& view, CADctrlWidget& widget) : view_(view), widget_(widget) {}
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
    CADctrlWidget& widget_;
    cadengine::InputExit lastExit_ = cadengine::InputExit::Cancelled;
};

// The widget holds the control and shows its drawing and takes its input:
// painting, mouse and keys, picks, rubber bands, menus and dialogs. It
// implements the control's screen ports (ControlScreenHooks.h, ControlFrame.h,
// ScreenInput.h) privately: callers reach them through the control.
class CADctrlWidget : public QWidget, private ControlScreenHooks, private ControlFrame, private ScreenInput {
public:
    explicit CADctrlWidget(QWidget* parent = nullptr); // the start-up sequence
    ~CADctrlWidget() override;

    // The control shown: its drawing, its concerns and the ports the program
    // calls (core/hosts/CADctrl.h and its role ports).
    CADcontrol& Control() { return control_; }
    const CADcontrol& Control() const { return control_; }

    cadengine::CadView& View() { return *view_; }
    // The coordinate read-out and its buttons at the foot of the view.
    CoordinateBar& Coordinates() { return coordinates_; }

    // ---- the frame ----
    // The host's status line: the progress bar's position (0 to 1; 0 hides it).
    std::function<void(bool visible, double position)> progressShown;
    // Called when the redraw-finished timer has run (after each draw pass).
    std::function<void()> redrawFinished;

    // ---- the panes and windows over the drawing (CadWindows.h) ----
    // The property pane with the selection "Click" ("CAD P&roperties"), and a
    // visibility set of the layer window run without showing it (hidden texts).
    std::function<void()> showPropertyPane;
    std::function<void(int set, bool on)> layerQuickVis;

    // ---- the surface model and the construction display over every redraw ----
    // What the tools draw over the drawing after each pass (DrawOverlays.h).
    AfterDrawOverlays& Overlays() { return overlays_; }
    // The texts at the top of the view for a view of this size (ViewTexts.h).
    ViewTopTexts TopTexts(const cadengine::ViewTransform& view) const;

    // ---- input events and click routing ----
    // The view's mouse events in drawing units (buttons 1 left, 2 right, 4
    // middle; shift 1 Shift, 2 Ctrl).
    void MouseDown(int button, int shift, cadengine::Point3 p);
    void MouseMove(int button, int shift, cadengine::Point3 p);
    void MouseUp(int button, int shift, cadengine::Point3 p);
    void KeyDown(int key, int shift);
    void KeyPress(const std::string& text);
    // Hands a picked point to the receiver of the swallow method; true when consumed.
    bool doSendtoSwallower(cadengine::Point3 p);
    std::int16_t SwallowMethod() const { return swallowMethod_; }
    bool ZoomDragActive() const { return zoomDragActive_; }
    bool PanActive() const { return panActive_; }
    bool PickActive() const { return pickActive_ || utilityPick_; }
    // The shell's click mode, and the setter Escape uses (mode 99).
    std::function<int()> clickMode;
    std::function<void(int mode)> setClickMode;
    // The tool windows that swallow picks (methods 1 to 4): x, y, z. Optional:
    // set only while such a window waits for a pick.
    std::function<void(int method, cadengine::Point3 p)> pickReceiver;
    // The shell's command line: "XYZ:" while a pick waits, emptied after.
    std::function<void(const std::string& text)> setCommandLine;
    // The rubber-band shape that follows the cursor.
    DynamicShape& Shape() override { return shape_; }

    // ---- the survey side of the interactive drawing commands ----
    // Erase and unerase: the point entities erased as survey points, and the
    // strings touching the erased or restored entities reprocessed; the survey
    // rows un-erased (true when any was).
    std::function<void(const std::vector<std::string>& handles)> eraseSurveyEntities;
    std::function<bool()> uneraseSurveyRows;
    // Opens the text window with the joined texts of a text block's insert, so
    // that its append button replaces the block (USERtextblock).
    std::function<void(const std::string& text, const std::string& insertHandle)> editTextBlock;

private:
    friend class ViewUtility;
    // An input of the utility object: its prompt in the feedback, "XYZ:" in the
    // command line while it waits and typed coordinates taken as the point
    // (base: the rubber line's start, for a typed distance).
    cadengine::InputResult UtilityInput(const std::string& prompt,
                                        const std::function<cadengine::InputResult()>& ask,
                                        const cadengine::Point3* base);
    // Typed text that is no point entry, or with a value read only in part, is
    // refused: said, and the pick waits on (a word never stands for a point).
    bool RefusedTypedText(const std::string& text);
    bool RefusedPoint(const cadengine::Point3& point);

    // ---- the frame (ControlFrame.h) ----
    CADUtility* Utility() override { return &utility_; }
    void ShowProgress(double position) override;
    void ProgressBarVisible(bool on) override { view_->SetProgressVisible(on); }

    // ---- the person at the screen (ScreenInput.h): picks ----
    std::string setSwallowMethod(std::int16_t method) override;
    void snap(std::int32_t mode) override;
    void ResetAllGrips() override;
    bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                 long rubberMode, bool only2D) override;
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
    std::string SetActiveZ(const std::string& z) override { return coordinates_.SetActiveZ(z); }
    void ShowActiveZDialog() override { coordinates_.ShowActiveZDialog(); }
    void SetTrailMode(std::int16_t mode, const std::string& point) override;

    // ---- the person at the screen (ScreenInput.h): interactive drawing ----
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
    void DrawCadCircle(std::int16_t mode, const std::string& layer, std::int16_t colour) override;

    // ---- the control's hooks into the screen (ControlScreenHooks.h) ----
    // The survey-point menu at the cursor (headless: the answer queue's
    // number, or the first).
    std::size_t ChooseSurveyPoint(const std::vector<std::string>& texts) override;
    void EndInteractiveInput() override;
    std::string InputText(const std::string& prompt) override; // the input box
    void SaveJpg(const std::string& file) override;            // renders through Qt
    bool UserVariablesWindow() override;                       // the modal "User Variables" window
    // Sets up the rubber-band shape (a title-block sheet is placed with it).
    bool SetupDynamic(std::int16_t kind, const std::string& text) override;
    void CommandLine(const std::string& text) override;
    void DrawScreenGridAfterEachPass() override;
    void CaptureRunning(bool running) override;
    void ReInitialised() override;

    // ---- Qt events ----
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void OnRedrawFinished();
    void DisplayGrid(cadengine::Painter& render); // the screen grid's painting

    // Clicks and the gestures on the view.
    void VDClick(int shift, double x, double y);
    bool isaCADSelectMode() const;
    bool isSegmentSelectionMethod() const;
    // A double click raises DblClick only more than 50 pixels inside every edge
    // of the view, with exactly one point entity selected.
    bool DoubleClickRaisesEvent(cadengine::Point3 p);
    void DragEffect(cadengine::Point3 p);
    // The mode help at the top left of the view; "-" shows the stored text again.
    void ShowModeHelp(const std::string& text);
    std::string ModeHelpShown() const;

    // Point picking.
    bool myGetPoint(cadengine::Point3& point, long rubberMode, const cadengine::Point3* base, bool crossHairs,
                    bool only2D);
    void ShowCrossHairs(bool on);

    // Rubber-band shapes and pixel conversions.
    void drawDynamicShape(double x, double y, bool cross);
    std::string appendDynamicShape(double x, double y, int shapes);
    cadengine::PixelPoint m2pix(cadengine::Point3 p) const { return view_->WorldToPixel(p); }
    double pixel2m(double n) const { return n * view_->PixelSize(); }
    long m2pixel(double length) const;
    bool isPtOnScreen(const std::string& xy) const;

    // Escape during a draw: the surface and construction passes stop.
    void EscapeDrawing();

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
    bool utilityPick_ = false; // an input of the utility object waits
    std::string typedText_;
    std::int16_t exitReason_ = 0;
    cadengine::Point3 lastPicked_[2];
    bool lastPickedSet_ = false; // a point was taken or a reference point set: letter moves start there
    std::int16_t polylineForce_ = 0;
    double lastCircleRadius_ = 0.0;
    DynamicShape shape_;
    cadengine::Point3 cursorAnchor_;

    cadengine::CadView* view_;
    CadViewScreen screen_;
    CADcontrol control_{ControlPorts{screen_, *this, *this, this}};
    ViewUtility utility_;
    CoordinateBar coordinates_;
    QTimer redrawTimer_;
    std::string redrawTimerTag_;

    void WireOverlays(); // the draw hooks, Escape and the polls of a long draw
    void DrawEmptyDrawingTitle(cadengine::Painter& render);
    void DrawViewMarksAfterEachPass(); // the corner zoom icons and the texts at the top
    void DrawZoomIcons(cadengine::Painter& render);
    void DrawViewTexts(cadengine::Painter& render);
    void DrawSymbolFrame(cadengine::Painter& render);
    AfterDrawOverlays overlays_;
    decltype(cadengine::DrawHooks::perEntity) maskContourLabels_;
    void DrawSurface(cadengine::Painter& render);
    bool KeepDrawing();
    void PassEnded(); // a paint held back during the pass is asked for again
    bool escapePending_ = false;
    bool overlayPassRunning_ = false;
    QObject* escapeFilter_ = nullptr;
};

} // namespace cad
