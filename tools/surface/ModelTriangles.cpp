#include "ModelTriangles.h"

#include "QivFiles.h"
#include "SurfaceFiles.h"
#include "tessel/Records.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vn::surface {

namespace {

using TESSELLib::PointRecord;
using TESSELLib::TriangleRecord;

template <class Record> std::vector<Record> ReadRecords(const std::string& path) {
    std::ifstream in(Qivutils::ResolveFileName(path), std::ios::binary | std::ios::ate);
    if (!in) return {};
    const auto bytes = static_cast<size_t>(in.tellg());
    std::vector<Record> records(bytes / sizeof(Record));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(records.data()),
            static_cast<std::streamsize>(records.size() * sizeof(Record)));
    return in ? records : std::vector<Record>();
}

// Model points are numbered from 1 in the point file; frame points count down
// from the highest number in the frame file.
const PointRecord* Vertex(const std::vector<PointRecord>& points, const std::vector<PointRecord>& frame,
                          int32_t pent) {
    if (pent >= 1 && static_cast<size_t>(pent) <= points.size())
        return &points[static_cast<size_t>(pent - 1)];
    const int64_t index = static_cast<int64_t>(TESSELLib::kFirstFramePent) - pent;
    if (pent >= 1 && index >= 0 && static_cast<size_t>(index) < frame.size())
        return &frame[static_cast<size_t>(index)];
    return nullptr;
}

} // namespace

ModelPoint ModelTriangle::Centroid() const {
    return {(corners[0].x + corners[1].x + corners[2].x) / 3,
            (corners[0].y + corners[1].y + corners[2].y) / 3,
            (corners[0].z + corners[1].z + corners[2].z) / 3};
}

std::vector<ModelTriangle> ReadModelTriangles(const std::string& modelPath) {
    const auto points = ReadRecords<PointRecord>(WithExtension(modelPath, "BXY"));
    const auto frame = ReadRecords<PointRecord>(WithExtension(modelPath, "FRA"));
    const auto records = ReadRecords<TriangleRecord>(WithExtension(modelPath, "TRI"));
    std::vector<ModelTriangle> triangles;
    triangles.reserve(records.size());
    for (const TriangleRecord& t : records) {
        if (t.Has(TESSELLib::kFreed)) continue;
        ModelTriangle out;
        out.hidden = t.Has(TESSELLib::kFlax);
        bool whole = true;
        const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
        for (int k = 0; k < 3; ++k) {
            const PointRecord* p = Vertex(points, frame, pents[k]);
            if (!p)
                whole = false;
            else
                out.corners[static_cast<size_t>(k)] = {p->x, p->y, p->z};
        }
        if (whole) triangles.push_back(out);
    }
    return triangles;
}

namespace {

// Fills the nodes inside one triangle with the level of its plane.
void Rasterise(const ModelTriangle& t, double x0, double y0, double dx, double dy, int nx, int ny,
               std::vector<double>& levels) {
    const ModelPoint &a = t.corners[0], &b = t.corners[1], &c = t.corners[2];
    const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (det == 0) return;
    const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    const int i0 = std::max(0, static_cast<int>(std::ceil((minX - x0) / dx)));
    const int i1 = std::min(nx - 1, static_cast<int>(std::floor((maxX - x0) / dx)));
    const int j0 = std::max(0, static_cast<int>(std::ceil((minY - y0) / dy)));
    const int j1 = std::min(ny - 1, static_cast<int>(std::floor((maxY - y0) / dy)));
    constexpr double kEdge = -1e-12; // a node on a shared edge belongs to either triangle
    for (int j = j0; j <= j1; ++j) {
        const double y = y0 + j * dy;
        for (int i = i0; i <= i1; ++i) {
            const double x = x0 + i * dx;
            const double u = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
            const double v = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
            if (u < kEdge || v < kEdge || u + v > 1 - kEdge) continue;
            levels[static_cast<size_t>(j) * static_cast<size_t>(nx) + static_cast<size_t>(i)] =
                a.z + u * (b.z - a.z) + v * (c.z - a.z);
        }
    }
}

} // namespace

std::vector<double> LevelGrid(const std::vector<ModelTriangle>& triangles, double x0, double y0, double dx,
                              double dy, int nx, int ny) {
    std::vector<double> levels(static_cast<size_t>(std::max(nx, 0)) * static_cast<size_t>(std::max(ny, 0)),
                               kNoLevel);
    if (nx <= 0 || ny <= 0 || dx <= 0 || dy <= 0) return levels;
    for (const ModelTriangle& t : triangles)
        if (!t.hidden) Rasterise(t, x0, y0, dx, dy, nx, ny, levels);
    return levels;
}

} // namespace vn::surface
