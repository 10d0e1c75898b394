#pragma once
// The two coordinate grids. The plot grid is real drawing entities inside a
// sheet outline in model space (lines or crosses with easting and northing
// labels), sized in paper millimetres at the printing scale so that it prints
// the same on every sheet; it lies on the outline's layer + "_GRIDLINE" and
// "_GRIDTEXT", so it shows only in that sheet's main viewport. The screen grid
// is drawn over the model view only, sized in pixels.
#include "core/AppGlobals.h"
#include "platform/cadengine/Document.h"

#include <string>
#include <vector>

namespace cad {

// The automatic interval by the width of the area (drawing units).
double AutoPlotGridInterval(double width);
double AutoScreenGridInterval(double width);

// The intervals of a grid: the settings' when above 0, else automatic.
struct GridIntervals {
    double east = 1.0, north = 1.0;
};
GridIntervals PlotGridIntervals(const vn::GridSettings& settings, double width);
GridIntervals ScreenGridIntervals(const vn::GridSettings& settings, double width);

struct PlotGridResult {
    bool outline = false; // a sheet outline was found to grid
    bool removed = false; // the outline had a grid: it was erased, nothing drawn
    GridIntervals intervals;
    double textHeight = 0.0;
    size_t lines = 0, labels = 0;
};

// Draws the plot grid of a sheet outline (a closed polyline), or erases it
// when it has one. The labels take the document's first text style.
PlotGridResult PlotGrid(cadengine::Document& doc, cadengine::PolylineEntity& outline,
                        const vn::GridSettings& settings, double printScale);

// The layers of an outline's grid.
std::string GridLineLayer(const std::string& outlineLayer);
std::string GridTextLayer(const std::string& outlineLayer);
// Whether an outline already has a grid (anything on its grid layers).
bool HasPlotGrid(const cadengine::Document& doc, const std::string& outlineLayer);
// The caption of an outline's "Plot Grid" item: the intervals a grid of that
// width takes (whole numbers), "Crosses" or "Full", and " Plot Grid", as
// "200x200 Full Plot Grid".
std::string PlotGridCaption(const vn::GridSettings& settings, double outlineWidth);

// The screen grid of the visible window, as lines and labels to draw.
struct GridLabel {
    std::string text;
    cadengine::Point3 at;
    double rotation = 0.0;
    int horizontal = 0; // 0 left, 2 right
};
struct ScreenGridPicture {
    GridIntervals intervals;
    double labelHeight = 0.0;
    std::vector<std::pair<cadengine::Point3, cadengine::Point3>> lines;
    std::vector<GridLabel> labels;
};
ScreenGridPicture ScreenGrid(const cadengine::Box& window, double pixelSize,
                             const vn::GridSettings& settings);

// The label of a grid coordinate: "451200 E".
std::string GridLabelText(double value, char axis);

} // namespace cad
