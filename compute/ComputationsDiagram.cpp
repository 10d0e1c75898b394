/*
 * Turns the station and line tables into drawing entities and into an overlay painted on top of
 * them. Station symbols, ellipses and legs go through DiagramCanvas and stay in the drawing; their
 * handles are written back into the table rows, so a later call moves the same entity instead of
 * adding another. Crosses, names and the route go through DiagramRender and must be painted again
 * after each redraw. Those overlay sizes are pixel counts multiplied by the current pixel size,
 * which keeps them steady on screen while the zoom changes.
 */
#include "ComputationsDiagram.h"

#include "StationTable.h"
#include "TableCells.h"
#include "TraverseSearch.h"
#include "core/AppGlobals.h"
#include "core/QivAngles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>

namespace vn::compute::modVarnelComps {

namespace {

using vn::grid::Grid;

// The engine's justification codes of a label left of its point.
constexpr int kJustifyLeft = 0;
constexpr int kJustifyVerticalCode = 8;

// The station names' height in drawing units: the construction text size in
// screen pixels, but never below what can be read on screen (the setting's
// default of 8 pixels leaves a name as a smudge over its station's cross).
constexpr int kLegibleTextPixels = 12;

// With the setting at 8 pixels the minimum of 12 wins, so at 0.5 drawing units to a pixel a name
// is 6 units high.
double StationNameHeight(double pixel) {
    return std::max<int>(vn::App().UserSettings.iConstructionTextSize, kLegibleTextPixels) * pixel;
}

// An empty cell must not read as 0, which is a valid coordinate.
double CellOrNoValue(const Grid& g, int row, int col) {
    return g.TextView(row, col).empty() ? kNoValue : CellNumber(g, row, col);
}

// Ellipses are drawn so that the largest major axis is a tenth of the network's extent.
double EllipseScale(const Grid& g) {
    // The limits start inverted so that the first station row replaces them all. For a network 400
    // by 250 with a largest major axis of 0.02, the scale is 0.1 * 400 / 0.02 = 2000 and that axis
    // is drawn 40 long. When no station has an ellipse the result is 0, which also avoids dividing
    // by zero.
    double eMin = 1e300, eMax = -1e300, nMin = 1e300, nMax = -1e300, largest = 0;
    for (int r = 1; r < g.Rows(); ++r) {
        double e = CellOrNoValue(g, r, StnE), n = CellOrNoValue(g, r, StnN);
        eMin = std::min(eMin, e), eMax = std::max(eMax, e), nMin = std::min(nMin, n),
        nMax = std::max(nMax, n);
        largest = std::max(largest, CellNumber(g, r, StnEllMaj));
    }
    return largest > 0 ? 0.1 * std::max(eMax - eMin, nMax - nMin) / largest : 0;
}

// The entity kept in a handle cell, made anew when it is gone or of another kind.
std::string Symbol(DiagramCanvas& d, Grid& g, int row, int col, const char* block, double E, double N) {
    // An empty or stale handle fails the type test as well, so a new row and a deleted entity take
    // the same path. Storing the new handle in the cell is what stops the next redraw from adding
    // a second symbol.
    std::string handle = g.TextMatrix(row, col);
    if (d.EntityType(handle) != "VDINSERT") {
        handle = d.AddInsert(block, E, N);
        g.SetTextMatrix(row, col, handle);
    }
    return handle;
}

// Places the line of each top row that has this station at either end, starting from the position
// passed in and reading the other end from the station table. Nothing is drawn for a station with
// neither coordinate, or while the line table holds only its header.
void DrawLegs(Computation& c, DiagramCanvas& d, const std::string& name, double E, double N) {
    Grid& lines = c.tables.VSHDist;
    if ((E == kNoValue && N == kNoValue) || lines.Rows() < 2) return;
    for (int row : TopRows(lines)) {
        std::string from = lines.TextMatrix(row, LnFrom), to = lines.TextMatrix(row, LnTo);
        if (from != name && to != name) continue;
        StnInfo other = GetStnInfo(c, from == name ? to : from);
        std::string handle = lines.TextMatrix(row, LnHandle);
        if (d.EntityType(handle) != "VDLINE") {
            handle = d.AddLine(E, N, other.E, other.N);
            lines.SetTextMatrix(row, LnHandle, handle);
        }
        // The line is hidden while it moves and shown again only if its row is ticked. An unticked
        // leg therefore keeps its entity and handle, ready to reappear when it is ticked.
        d.SetVisible(handle, false);
        d.PlaceLine(handle, E, N, other.E, other.N);
        if (IsTicked(lines, row)) d.SetVisible(handle, true);
    }
}

} // namespace

void UpdateSTNposition(Computation& c, DiagramCanvas& d, int row) {
    Guarded("UpdateSTNposition", 1702, [&] {
        Grid& g = c.tables.STNGrid;
        if (row <= 0 || row >= g.Rows() || !d.HasDocument()) return;
        std::string name = g.TextMatrix(row, StnName);
        if (name.empty()) return;
        double E = CellOrNoValue(g, row, StnE), N = CellOrNoValue(g, row, StnN),
               Z = CellOrNoValue(g, row, StnZ);
        double major = CellNumber(g, row, StnEllMaj), minor = CellNumber(g, row, StnEllMin), bearing = 0;
        // Raw ellipse axes are far too small to see on a network, so both are enlarged by the same
        // factor, which keeps the ellipse's shape. The factor depends on the whole station table,
        // not on this row alone.
        if (major > 0 && minor > 0) {
            double scale = EllipseScale(g);
            major *= scale, minor *= scale;
            bearing = Qivutils::DMSToRad(g.TextView(row, StnEllBrg));
        }
        std::string station = Symbol(d, g, row, StnHandle, "stn", E, N);
        d.SetVisible(station, false);
        d.PlaceInsert(station, E, N, Z, 1, 1, 0);
        d.SetVisible(station, true);
        std::string ellipse = Symbol(d, g, row, StnEllHandle, "err_ellipse", E, N);
        d.SetVisible(ellipse, false);
        d.PlaceInsert(ellipse, E, N, Z, major, minor, bearing);
        d.SetVisible(ellipse, true);
        DrawLegs(c, d, name, E, N);
    });
}

void AddStnObsToPlan(Computation& c, DiagramCanvas& d) {
    Guarded("AddStnObsToPlan", 1703, [&] {
        // A leg between two listed stations is placed once from each end; the handle stored on the
        // first visit makes the second reuse the same line.
        for (int r = 1; r < c.tables.STNGrid.Rows(); ++r) UpdateSTNposition(c, d, r);
        if (c.tables.STNGrid.Rows() > 1) d.ZoomExtents();
    });
}

void MarkStations(Computation& c, DiagramRender& render) {
    Guarded("MarkStations", 1702, [&] {
        const Grid& g = c.tables.STNGrid;
        // Half the cross in drawing units: 9 pixels at 0.2 units each give arms of 0.9 either side
        // of the station.
        const double half = 0.5 * kStationMarkPixels * render.PixelSize();
        render.SetPen(kStationMarkColourIndex, 0);
        for (int r = 1; r < g.Rows(); ++r) {
            StnInfo s = GetStnInfo(c, g.TextMatrix(r, StnName));
            if (s.E == kNoValue || s.N == kNoValue) continue;
            render.Polygon({{s.E - half, s.N}, {s.E + half, s.N}}, kRouteDrawMode);
            render.Polygon({{s.E, s.N - half}, {s.E, s.N + half}}, kRouteDrawMode);
        }
    });
}

void RedrawTraverse(Computation& c, DiagramRender& render, const std::string& routeText) {
    Guarded("RedrawTraverse", 1708, [&] {
        std::string text = routeText.empty() ? c.selectedRoute : routeText;
        std::erase(text, '\'');
        std::vector<DiagramRender::Point> points;
        DiagramRender::Point label;
        // The label position is summed along with the points and divided by their number
        // afterwards. The empty check has to come before that division, and it also ends the call
        // when no route is selected.
        for (const std::string& name : RouteStations(text)) {
            StnInfo s = GetStnInfo(c, name);
            points.push_back({s.E, s.N});
            label.E += s.E, label.N += s.N;
        }
        if (points.empty()) return;
        label.E /= points.size(), label.N /= points.size();
        const double pixel = render.PixelSize();
        render.SetPen(kRouteColourIndex, 2 * pixel);
        render.Polygon(points, kRouteDrawMode);
        const double h = vn::App().UserSettings.iConstructionTextSize * pixel;
        std::size_t colon = text.find(':');
        // Without a colon the whole text becomes the heading and the loop below does not run.
        render.Text(text.substr(0, colon), label, h, 0, kJustifyLeft, kJustifyVerticalCode);
        // The figures after the colon, one ";"-separated part to a line.
        for (std::size_t start = colon; start != std::string::npos;) {
            // Each part runs from one separator to the next, so ": L 120; B 45" gives the lines "L
            // 120" and "B 45", each 1.5 text heights lower than the one before. The last part
            // finds no further ";" and its npos end stops the loop.
            std::size_t end = text.find(';', start + 1);
            label.N -= 1.5 * h;
            render.Text(vb::Trim(text.substr(start + 1, end == std::string::npos ? end : end - start - 1)),
                        label, h, 0, kJustifyLeft, kJustifyVerticalCode);
            start = end;
        }
    });
}

} // namespace vn::compute::modVarnelComps

namespace vn::compute::modVarnelComps {

// Names use the height with the 12-pixel minimum, unlike the route label, which takes the setting
// as it is.
void LabelStns(Computation& c, DiagramRender& render) {
    vn::Guarded("LabelStns", 1707, [&] {
        const auto& user = vn::App().UserSettings;
        const double height = StationNameHeight(render.PixelSize());
        render.SetPen(user.iConstructionColour, 0);
        const vn::grid::Grid& stations = c.tables.STNGrid;
        for (int r = 1; r < stations.Rows(); ++r) {
            const std::string name = stations.TextMatrix(r, StnName);
            if (name.empty()) continue;
            StnInfo s = GetStnInfo(c, name);
            render.Text(name, {s.E, s.N}, height, 0, 0, 8);
        }
    });
}

} // namespace vn::compute::modVarnelComps
