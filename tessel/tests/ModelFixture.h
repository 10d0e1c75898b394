#pragma once
// Small surface models written straight into model files through the record files,
// independent of the triangulation: points, features and triangles as given, the
// triangles stored clockwise with their neighbour links worked out here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tessel/ModelRecords.h"

namespace tessel_test {

struct FixtureModel {
    std::vector<TESSELLib::PointRecord> points; // point n is points[n - 1]
    std::vector<TESSELLib::PointRecord> frame;  // frame point 1,000,000 - i is frame[i]
    std::vector<TESSELLib::FeatureRecord> features;
    std::vector<TESSELLib::TriangleRecord> triangles; // vertices in any order; flags kept

    int32_t AddPoint(double x, double y, double z, int32_t pt = 0);
    void AddTriangle(int32_t p1, int32_t p2, int32_t p3, uint32_t flags = 0);
    // Makes the points a string of a new feature, chained in the order given.
    int32_t AddString(const std::string& name, const std::vector<int32_t>& pents, bool breakline);
};

// A regular grid of nx by ny points, `step` apart from (x0, y0), levelled by
// `level`; each cell is cut into two triangles along its rising diagonal. Point
// (i, j) is number j * nx + i + 1.
FixtureModel GridModel(int nx, int ny, double x0, double y0, double step,
                       const std::function<double(double, double)>& level);

// Writes the model files "<base>.BXY", ".FTR", ".TRI", ".FRA" and an empty ".RPT":
// each triangle turned clockwise, opp1..opp3 linked to the triangles that share
// its edges. Returns the path of the ".TRI" file.
std::string WriteModel(const std::string& base, FixtureModel model);

} // namespace tessel_test
