#pragma once
// The surface model drawn by the CAD control. On every redraw the control asks
// the surface control for the model inside the view (ExportTriangles); the
// events that come back are handed, one to one, to the members here, which
// draw triangles, colour bands, contours, labels, flow arrows and model edges
// on the render object of the draw event: they last until the next redraw and
// never enter the drawing. In a capture mode the same members turn triangles,
// contour lines and labels into entities on the reserved "$DTM-" layers, or
// collect the triangles inside a closed polyline for selection.
//
// Colours are engine colour indices. Contour classes: a level within 0.0001 of a
// whole multiple of the major interval is major, every other level minor.
#include "core/hosts/CADctrl.h"

#include "core/AppGlobals.h"
#include "platform/cadengine/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cadengine {
class Document;
class Painter;
} // namespace cadengine

namespace cad {

// The surface control as the surface display calls it. The program's start-up
// provides it over the loaded control; tests give a fake or the control itself.
class SurfaceModelSource {
public:
    virtual ~SurfaceModelSource() = default;
    // The window: "x1,y1,z1,x2,y2,z2".
    virtual std::int32_t ExportTriangles(const std::string& model, std::int16_t mode,
                                         const std::string& window) = 0;
    // Flags go as the 32-bit integers 1 or 0, numbers as doubles.
    virtual void DisplayFlag(std::int16_t param, bool on) = 0;
    virtual void DisplayValue(std::int16_t param, double value) = 0;
    virtual std::int32_t SelectTriangle(const std::string& model, std::int32_t function,
                                        const std::string& xy) = 0;
    // How many of the model's triangles are picked; -1 when it cannot tell.
    virtual std::int32_t PickedTriangles(const std::string& /*model*/) { return -1; }
    // The extents of the model's points; empty when it cannot tell (no model,
    // no triangles).
    virtual cadengine::Box ModelExtents(const std::string& /*model*/) { return {}; }
};

// Capture modes of a redraw.
enum CaptureMode : std::int16_t {
    kCaptureNone = 0,       // transient drawing
    kCaptureTriangles = 1,  // triangles and contour lines as entities
    kCaptureSelection = 2,  // triangles inside a polygon selected
    kCaptureLabels = 3,     // contour labels only (annotation lines)
    kCaptureEverything = 99 // triangles with materials, contour lines and labels
};

// Reserved layers of the surface display.
inline constexpr const char* kLayerDtmOn = "$DTM-ON";
inline constexpr const char* kLayerDtmOff = "$DTM-OFF";
inline constexpr const char* kLayerContourMajor = "$DTM-CONTOUR-MAJ";
inline constexpr const char* kLayerContourMinor = "$DTM-CONTOUR-MIN";
inline constexpr const char* kLayerContourAnno = "$DTM-CONTOUR-ANNO";
inline constexpr const char* kLayerContourLabel = "$DTM-CONTOUR-LABEL";

// Colour indices with a fixed meaning here.
inline constexpr std::int16_t kColourNotDrawn = 249; // a triangle of this colour is not drawn
inline constexpr std::int16_t kColourWhite = 255;
inline constexpr std::int16_t kColourSecondSurface = 9;
inline constexpr std::int16_t kColourIsoOutline = 1;

class SurfaceDisplay {
public:
    SurfaceDisplay(CADctrl& cad, cadengine::Document& drawing);

    // What the display reads: the surface settings, the user's label size and
    // the materials table of the feature library (row m+1 holds material m;
    // columns 1 cut, 3 fill, 5 display colour). Default: the program's own.
    const vn::ModelSettings* settings;
    const vn::UserSettings* user;
    std::function<int()> materialRows;
    std::function<std::string(int row, int column)> materialCell;
    SurfaceModelSource* source = nullptr;
    // Polled every few thousand events of a drawing: false stops it (Escape).
    std::function<bool()> keepGoing;
    // The command feedback ("Draw Aborted").
    std::function<void(const std::string&)> feedback;
    // Triangles or contours were switched on or off since the last redraw
    // (whatever switched them): the tools that show them follow. Optional.
    std::function<void()> shownChanged;

    // ---- the surface pass of a redraw ----
    // Runs when triangles or contours are shown and the render mode is plan
    // wire-frame; paper layouts ask for the whole model.
    void SurfacePass(cadengine::Painter& render, bool paperLayout);
    // Run at the start of every redraw: tells shownChanged when the triangle
    // or contour flag differs from the last redraw's.
    void FollowShownFlags();
    // True when the surface control says no triangle of any model a pass would
    // draw is picked: a pass would then draw no selected triangle.
    bool NoTrianglePicked();
    // The extents of the models a redraw shows, empty when none is shown: the
    // surface is no entity of the drawing, yet zooming to what the drawing
    // shows, or capturing it whole, takes it in.
    cadengine::Box ShownExtents();
    // 1, 2 and 99 capture the next pass's drawing (2 with the polygon handle);
    // -1 erases the captured triangles and contours. The pass runs on `render`
    // (the view's transform) and the mode goes back to 0.
    void Explode(std::int16_t what, const std::string& argument, cadengine::Painter& render);

    // ---- the members the surface control's events are forwarded to ----
    void drawTriangle(cadengine::Point3 p1, cadengine::Point3 p2, cadengine::Point3 p3, std::int16_t iStatus,
                      std::int16_t iMaterial);
    void drawContourFill(std::int16_t iNodes, cadengine::Point3 p1, cadengine::Point3 p2,
                         cadengine::Point3 p3, cadengine::Point3 p4);
    void addContourPt(double x, double y, double z, std::int16_t bDrawNow);
    void DrawContourText(cadengine::Point3 p, double& b);
    void drawModelLine(cadengine::Point3 p1, cadengine::Point3 p2, std::int16_t iFlag);
    void drawArrow(cadengine::Point3 p, double dBrg, double dSize);
    std::string CREATETriangle(std::int32_t lTriNum, cadengine::Point3 p1, cadengine::Point3 p2,
                               cadengine::Point3 p3, const std::string& layer, std::int16_t colour,
                               const std::string& xprop);
    // An arrow about 2s long whose tip points along the bearing r (radians).
    static void drawRenderArrow(cadengine::Painter& render, cadengine::Point3 p, double r, double s);

    void SetTriangleDisplaySettings();
    void SetupContourBands();
    std::int16_t CalcBandColor(double z) const;
    std::int16_t getMaterialCol(std::int16_t m) const;
    std::string GetModelToShow(std::int16_t& mode);
    void SelectIfTrisInArea(const std::string& handle, cadengine::Point3 p1, cadengine::Point3 p2,
                            cadengine::Point3 p3);
    void selectTrisInList();
    // Deletes the polylines on layers beginning "CONTOURS" tagged with the triangle number.
    void EraseSingleTriangleContours(const std::string& n);
    // True when a level is a major contour (within 0.0001 of a whole multiple).
    bool IsMajor(double level) const;
    // The contour label the events of a pass draw at a fixed screen height.
    double LabelHeight() const;

    // ---- state ----
    std::int16_t iCaptureMode = kCaptureNone;
    std::int16_t iModelShown = 0;
    bool bSelTrisDrawn = false;
    std::vector<double> dBandLimits;
    std::vector<std::int16_t> iBandColours;
    std::int16_t iLabelDecimals = 0;
    std::string objContourStyle; // the text style of contour labels ("" none)
    std::int16_t iIsoColourAbove = 3, iIsoColourBelow = 1;
    std::vector<cadengine::Point3> ContourNodeList;
    std::string strCaptureArea;
    std::string strCaptureCentroids;
    // Whether the drawing running now was stopped (Escape).
    bool Aborted() const { return aborted_; }
    // The render object of the pass running now (null between passes).
    cadengine::Painter* Render() const { return render_; }
    // Runs one surface-control call with this render object, as a pass does
    // (the label pass of the contour annotations).
    void WithRender(cadengine::Painter& render, const std::function<void()>& call);

private:
    // False once the drawing was stopped; polls keepGoing now and then.
    bool Going();
    void Export(std::int16_t mode, const std::string& window);
    void DrawTransientTriangle(const std::vector<cadengine::Point3>& outline, std::int16_t colour,
                               double width, bool hidden, std::int16_t iMaterial);
    void FinishContour();
    std::int16_t ContourColour(double level, bool& major) const;
    std::int16_t LabelColour(bool major, std::string& style) const;

    CADctrl& cad_;
    cadengine::Document& drawing_;
    cadengine::Painter* render_ = nullptr;
    bool aborted_ = false;
    long eventsSincePoll_ = 0;
    int shownFlags_ = -1; // bTRI and bCont at the last redraw (-1 before the first)
};

} // namespace cad
