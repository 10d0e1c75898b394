#include "ModelTriangles.h"

#include "SurfaceFiles.h"
#include "core/QivFiles.h"
#include "tessel/ModelRecords.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn::surface {

namespace {

using TESSELLib::PointRecord;
using TESSELLib::TriangleRecord;

// A record file mapped read-only, its pages brought in at once: a model of a
// million points is read without copying it into freshly allocated memory,
// which costs more than the read itself on some machines.
template <class Record> class MappedRecords {
public:
    explicit MappedRecords(const std::string& path) {
        const int fd = ::open(Qivutils::ResolveFileName(path).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(sizeof(Record))) {
            void* map = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ,
                               MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (map != MAP_FAILED) {
                map_ = map;
                bytes_ = static_cast<size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedRecords() {
        if (map_) ::munmap(map_, bytes_);
    }
    MappedRecords(const MappedRecords&) = delete;
    MappedRecords& operator=(const MappedRecords&) = delete;

    size_t size() const { return bytes_ / sizeof(Record); }
    const Record& operator[](size_t i) const { return static_cast<const Record*>(map_)[i]; }

private:
    void* map_ = nullptr;
    size_t bytes_ = 0;
};

// The model's vertices by point number: model points from 1 in the point
// file, frame points counting down from the highest number in the frame file.
class Vertices {
public:
    explicit Vertices(const std::string& modelPath)
        : points_(WithExtension(modelPath, "BXY")), frame_(WithExtension(modelPath, "FRA")) {}
    const PointRecord* operator()(int32_t pent) const {
        if (pent >= 1 && static_cast<size_t>(pent) <= points_.size())
            return &points_[static_cast<size_t>(pent - 1)];
        const int64_t index = static_cast<int64_t>(TESSELLib::kFirstFramePent) - pent;
        if (pent >= 1 && index >= 0 && static_cast<size_t>(index) < frame_.size())
            return &frame_[static_cast<size_t>(index)];
        return nullptr;
    }

private:
    MappedRecords<PointRecord> points_, frame_;
};

// Visits every triangle of the model in file order; freed triangles and any
// with a vertex missing are left out. The vertices of the triangles a little
// ahead are fetched early: model points are numbered in survey order, so
// neighbouring triangles' vertices lie far apart in memory.
template <class Visit> void VisitTriangles(const std::string& modelPath, Visit&& visit) {
    const Vertices vertices(modelPath);
    const MappedRecords<TriangleRecord> records(WithExtension(modelPath, "TRI"));
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i + kAhead < records.size()) {
            const TriangleRecord& next = records[i + kAhead];
            for (int32_t pent : {next.pent1, next.pent2, next.pent3})
                if (const PointRecord* p = vertices(pent)) __builtin_prefetch(&p->x);
        }
        const TriangleRecord& t = records[i];
        if (t.Has(TESSELLib::kFreed)) continue;
        const PointRecord *a = vertices(t.pent1), *b = vertices(t.pent2), *c = vertices(t.pent3);
        if (a && b && c)
            visit(ModelTriangle{
                {ModelPoint{a->x, a->y, a->z}, ModelPoint{b->x, b->y, b->z}, ModelPoint{c->x, c->y, c->z}},
                t.Has(TESSELLib::kFlax)});
    }
}

} // namespace

ModelPoint ModelTriangle::Centroid() const {
    return {(corners[0].x + corners[1].x + corners[2].x) / 3,
            (corners[0].y + corners[1].y + corners[2].y) / 3,
            (corners[0].z + corners[1].z + corners[2].z) / 3};
}

std::vector<ModelTriangle> ReadModelTriangles(const std::string& modelPath) {
    std::vector<ModelTriangle> triangles;
    VisitTriangles(modelPath, [&](const ModelTriangle& t) { triangles.push_back(t); });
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

std::vector<double> ModelLevelGrid(const std::string& modelPath, double x0, double y0, double dx, double dy,
                                   int nx, int ny) {
    std::vector<double> levels(static_cast<size_t>(std::max(nx, 0)) * static_cast<size_t>(std::max(ny, 0)),
                               kNoLevel);
    if (nx <= 0 || ny <= 0 || dx <= 0 || dy <= 0) return levels;
    VisitTriangles(modelPath, [&](const ModelTriangle& t) {
        if (!t.hidden) Rasterise(t, x0, y0, dx, dy, nx, ny, levels);
    });
    return levels;
}

double ContourCrossings(const std::string& modelPath, double interval) {
    if (!(interval > 0)) return std::numeric_limits<double>::infinity();
    double crossings = 0;
    VisitTriangles(modelPath, [&](const ModelTriangle& t) {
        if (t.hidden) return;
        const double low = std::min({t.corners[0].z, t.corners[1].z, t.corners[2].z});
        const double high = std::max({t.corners[0].z, t.corners[1].z, t.corners[2].z});
        if (low <= TESSELLib::kNoLevel) return; // a corner without a level: no contour through it
        crossings += std::floor(high / interval) - std::floor(low / interval);
    });
    return crossings;
}

} // namespace vn::surface
