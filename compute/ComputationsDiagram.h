#pragma once
// What the station table draws on the computations diagram (a preview drawing of
// its own): station and error-ellipse symbols as block inserts and the measured
// legs as lines, each kept by its engine handle in the tables. The window's
// preview control implements DiagramCanvas; tests use a recording one.
#include "Computation.h"

#include <string>
#include <vector>

namespace vn::compute {

class DiagramCanvas {
public:
    virtual ~DiagramCanvas() = default;
    virtual bool HasDocument() const = 0;
    // Starts the diagram's drawing anew with its symbol blocks and layer.
    virtual void SetupCad() {}
    // The engine type name of an entity ("VDINSERT", "VDLINE"), "" when there is none.
    virtual std::string EntityType(const std::string& handle) const = 0;
    virtual std::string AddInsert(const std::string& block, double E, double N) = 0; // returns the handle
    virtual std::string AddLine(double E1, double N1, double E2, double N2) = 0;
    virtual void SetVisible(const std::string& handle, bool visible) = 0; // and repaints it
    virtual void PlaceInsert(const std::string& handle, double E, double N, double Z, double xScale,
                             double yScale, double rotation) = 0;
    virtual void PlaceLine(const std::string& handle, double E1, double N1, double E2, double N2) = 0;
    virtual void ZoomExtents() = 0;
};

// What is drawn over the diagram after each redraw (the engine's render object):
// nothing of it stays in the drawing, so it follows the zoom. The window adapts
// the preview control's painter; tests use a recording one.
class DiagramRender {
public:
    struct Point {
        double E = 0, N = 0;
    };
    virtual ~DiagramRender() = default;
    virtual double PixelSize() const = 0;                   // one screen pixel in drawing units
    virtual void SetPen(int colourIndex, double width) = 0; // width in drawing units
    virtual void Polygon(const std::vector<Point>& points, int drawMode) = 0;
    // Text in the document's first text style; justification codes as the engine's.
    virtual void Text(const std::string& text, Point at, double height, double rotation, int horizontal,
                      int vertical) = 0;
};

// The engine's polygon draw mode for an open outline through the points.
inline constexpr int kRouteDrawMode = 3;
inline constexpr int kRouteColourIndex = 3;
inline constexpr int kStationMarkColourIndex = 7;
inline constexpr double kStationMarkPixels = 9; // across

namespace modVarnelComps {

// Redraws a station's symbols and its measured legs; row 0 does nothing.
void UpdateSTNposition(Computation& c, DiagramCanvas& diagram, int stationRow);
// Redraws every station and zooms the diagram to its extents.
void AddStnObsToPlan(Computation& c, DiagramCanvas& diagram);
// Draws every station with a position as a cross of a fixed screen size over the
// diagram, so that stations show at any zoom (the "stn" insert is one drawing
// unit across, below a pixel on a network of some hundred metres).
void MarkStations(Computation& c, DiagramRender& render);
// Draws a route over the diagram: the line through its stations and, at their
// mean position, the station list with the route's figures below it one to a
// line. An empty text draws the selected route; nothing when none is selected.
void RedrawTraverse(Computation& c, DiagramRender& render, const std::string& routeText);

} // namespace modVarnelComps
} // namespace vn::compute

namespace vn::compute::modVarnelComps {
// Station names over the diagram at the construction text size in screen pixels
// (so they keep their size at every zoom; 12 at the least, to stay legible), in
// the construction colour; a station
// without a position is labelled at (-999, -999).
void LabelStns(Computation& c, DiagramRender& render);
} // namespace vn::compute::modVarnelComps
