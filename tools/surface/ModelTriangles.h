#pragma once
// The triangles of a surface model read straight from its record files
// ("<model>.TRI", ".BXY", ".FRA", found in any letter case), for the tools
// that need the whole model at once rather than one query per point: the
// polygon trim of a boundary surface and the DTM grid. Freed triangles are
// left out; hidden ones are kept with their flag.
//
// ModelLevelGrid samples the model on a regular grid in one pass over the
// triangles: a node gets the level of the plane of the visible triangle that
// holds it, the answer the control's point query (GetTriangleInfo) gives,
// to rounding (checked against it in the tests at every node of a grid).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vn::surface {

struct ModelPoint {
    double x = 0, y = 0, z = 0;
};

struct ModelTriangle {
    std::array<ModelPoint, 3> corners;
    bool hidden = false;
    ModelPoint Centroid() const;
};

// Every triangle of the model; empty when the files cannot be read.
std::vector<ModelTriangle> ReadModelTriangles(const std::string& modelPath);

// The level on the node grid x0 + i*dx (i < nx), y0 + j*dy (j < ny), row j
// after row j-1; kNoLevel where no visible triangle holds the node.
inline constexpr double kNoLevel = -9999.9;
std::vector<double> ModelLevelGrid(const std::string& modelPath, double x0, double y0, double dx, double dy,
                                   int nx, int ny);

// The contour lines a drawing of the model at the interval traces: the levels
// crossing each visible triangle, summed; no end (infinity) for an interval of
// 0 or less.
double ContourCrossings(const std::string& modelPath, double interval);

} // namespace vn::surface
