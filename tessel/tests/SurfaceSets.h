#pragma once
// Generated point sets for the triangulation tests and benchmark, and a reader of
// a triangulated model's files with the checks every triangulation must pass.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tessel/ModelRecords.h"

namespace tessel_test {

struct PlanXY {
    double x, y;
};

enum class SetShape { Uniform, Clustered, Grid, Corridor, Parabola, NearCollinearRows };
const char* ShapeName(SetShape shape);

// About `count` points of the shape, the same on every call.
std::vector<PlanXY> MakeSet(SetShape shape, int count);

// The dump text of the points: code "P" point features, levels from the position.
std::string DumpOf(const std::vector<PlanXY>& points);

// A model as its files hold it.
struct SurfaceModel {
    std::vector<TESSELLib::PointRecord> points;
    std::vector<TESSELLib::PointRecord> frame;
    std::vector<TESSELLib::TriangleRecord> triangles;

    static SurfaceModel Load(const std::string& base); // base path without extension
    const TESSELLib::PointRecord& Point(int32_t pent) const;
    bool IsFrame(int32_t pent) const { return pent > static_cast<int32_t>(points.size()); }
};

// Checks clockwise triangles, symmetric neighbour links, cover of the frame
// without gaps or overlaps, and the empty-circle test on every edge that is not a
// breakline. Returns the failures found, empty when all hold.
std::vector<std::string> CheckMesh(const SurfaceModel& model);

// Twice the cotangents' sum of the two angles facing the edge opposite corner i
// of triangle t (negative: the edge fails the empty-circle test).
double EdgeMargin(const SurfaceModel& model, size_t t, int i);

// The vertices of each triangle, sorted, as a comparable triple.
std::vector<std::array<int32_t, 3>> SortedTriangles(const SurfaceModel& model);

} // namespace tessel_test
