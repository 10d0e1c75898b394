#include "BandMesh.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>

#include "BlockPlan.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

// Runs work(band) for every band on the threads the setting allows, each thread
// taking the next band not yet taken. A band's work depends on the band alone, so
// which thread runs it changes nothing. What a band throws (out of memory, say) is
// handed to the caller, the lowest band's first, once every band has ended.
template <class Work> void ForEachBand(Work work) {
    vn::ShareOut(kMeshBands, WorkThreads(), [&](size_t band) { work(static_cast<int>(band)); });
}

// How far inside its bounds a kept triangle's circumcircle must stay, in metres:
// far more than the rounding of the circle, far less than any point spacing that
// matters.
constexpr double kCircleClearance = 1e-3;

// The set bits of w, by the plain bit trick: the build targets processors that
// may lack a count instruction, where std::popcount is a call.
int CountBits(uint64_t w) {
    w = w - ((w >> 1) & 0x5555555555555555ull);
    w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
    w = (w + (w >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((w * 0x0101010101010101ull) >> 56);
}

uint64_t EdgeKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The edges of kept triangles facing a triangle not kept, by their key (a, b
// counter-clockwise in the kept triangle), in an open-addressed table: the stitch
// looks up every edge of the seam mesh, and a node map spends most of its time
// there.
class BorderTable {
public:
    struct Across {
        int32_t triangle; // the kept triangle's final number
        int edge;         // the edge's index in it
    };

    explicit BorderTable(size_t edges) {
        const size_t slots = std::bit_ceil(edges + edges / 2 + 1); // at most two thirds full
        shift_ = 64 - std::countr_zero(slots);
        keys_.assign(slots, kEmpty);
        across_.resize(slots);
    }

    // Notes the edge unless it is noted already: the first one stays.
    void Add(uint64_t key, Across across) {
        size_t s = Slot(key);
        for (; keys_[s] != kEmpty; s = (s + 1) & (keys_.size() - 1))
            if (keys_[s] == key) return;
        keys_[s] = key;
        across_[s] = across;
        ++size_;
    }

    const Across* Find(uint64_t key) const {
        for (size_t s = Slot(key); keys_[s] != kEmpty; s = (s + 1) & (keys_.size() - 1))
            if (keys_[s] == key) return &across_[s];
        return nullptr;
    }

    size_t Size() const { return size_; }

private:
    static constexpr uint64_t kEmpty = ~uint64_t{0}; // no edge: vertices are never -1
    size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }

    std::vector<uint64_t> keys_;
    std::vector<Across> across_;
    size_t size_ = 0;
    int shift_ = 64;
};

// A box round points; empty until a point is added.
struct Box {
    double xmin = std::numeric_limits<double>::infinity(), xmax = -std::numeric_limits<double>::infinity();
    double ymin = std::numeric_limits<double>::infinity(), ymax = -std::numeric_limits<double>::infinity();
    void Add(double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    void Add(const Box& b) {
        Add(b.xmin, b.ymin);
        Add(b.xmax, b.ymax);
    }
    bool operator==(const Box&) const = default;
};

// Whether the circumcircle of the counter-clockwise triangle lies inside `b`.
bool CircleInside(const Mesh& mesh, const MeshTriangle& t, const Box& b) {
    const double ax = mesh.X(t.v[0]), ay = mesh.Y(t.v[0]);
    const double bx = mesh.X(t.v[1]) - ax, by = mesh.Y(t.v[1]) - ay;
    const double cx = mesh.X(t.v[2]) - ax, cy = mesh.Y(t.v[2]) - ay;
    const double d = 2 * (bx * cy - by * cx);
    if (!(d > 0)) return false;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    const double r = std::sqrt(ux * ux + uy * uy) + kCircleClearance;
    const double x = ax + ux, y = ay + uy;
    return x - r > b.xmin && x + r < b.xmax && y - r > b.ymin && y + r < b.ymax;
}

// The place of cell (x, y) of a 2^16 square grid along a Hilbert curve.
uint64_t CurvePlace(uint32_t x, uint32_t y) {
    uint64_t place = 0;
    for (uint32_t s = 1u << 15; s > 0; s >>= 1) {
        const uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
        place += uint64_t{s} * s * ((3 * rx) ^ ry);
        if (ry == 0) { // turn the quadrant
            if (rx == 1) {
                x = s - 1 - x;
                y = s - 1 - y;
            }
            std::swap(x, y);
        }
    }
    return place;
}

// Places along a Hilbert curve over a box, on a 2^16 square grid.
class CurveGrid {
public:
    explicit CurveGrid(const Box& box)
        : box_(box), scale_(65535.0 / std::max({box.xmax - box.xmin, box.ymax - box.ymin, 1e-9})) {}
    uint64_t Place(double x, double y) const {
        return CurvePlace(static_cast<uint32_t>((x - box_.xmin) * scale_),
                          static_cast<uint32_t>((y - box_.ymin) * scale_));
    }

private:
    Box box_;
    double scale_;
};

using CurvePlaces = std::vector<std::pair<uint64_t, int32_t>>; // place, vertex

// The vertices with their places along the grid's curve, in that order (by
// number where they share a cell).
CurvePlaces PlaceAlongCurve(const Mesh& mesh, const CurveGrid& grid, const std::vector<int32_t>& vertices) {
    CurvePlaces placed;
    placed.reserve(vertices.size());
    for (int32_t v : vertices) placed.emplace_back(grid.Place(mesh.X(v), mesh.Y(v)), v);
    std::sort(placed.begin(), placed.end());
    return placed;
}

// The vertices of [first, last) in `out`, cell by cell of a grid of about four
// points a cell over their bounding box, the rows of cells taken to and fro, and
// in their given order within a cell: each is found a step or two from the one
// before, at the cost of one counting pass.
void OrderInRows(const Mesh& mesh, const int32_t* first, const int32_t* last, std::vector<int32_t>& out,
                 std::vector<uint32_t>& cellStart) {
    const size_t n = static_cast<size_t>(last - first);
    out.assign(first, last);
    if (n < 16) return;
    double xmin = mesh.X(*first), xmax = xmin, ymin = mesh.Y(*first), ymax = ymin;
    for (const int32_t* v = first; v != last; ++v) {
        xmin = std::min(xmin, mesh.X(*v));
        xmax = std::max(xmax, mesh.X(*v));
        ymin = std::min(ymin, mesh.Y(*v));
        ymax = std::max(ymax, mesh.Y(*v));
    }
    const auto side = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(n) / 4)));
    const double xscale = side / std::max(xmax - xmin, 1e-9), yscale = side / std::max(ymax - ymin, 1e-9);
    auto cellOf = [&](int32_t v) {
        const uint32_t column = std::min(side - 1, static_cast<uint32_t>((mesh.X(v) - xmin) * xscale));
        const uint32_t row = std::min(side - 1, static_cast<uint32_t>((mesh.Y(v) - ymin) * yscale));
        return row * side + (row % 2 == 0 ? column : side - 1 - column);
    };
    cellStart.assign(size_t{side} * side + 1, 0);
    for (const int32_t* v = first; v != last; ++v) ++cellStart[cellOf(*v) + 1];
    for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    for (const int32_t* v = first; v != last; ++v) out[cellStart[cellOf(*v)]++] = *v;
}

// One band's mesh and which of its triangles are kept.
struct Band {
    std::unique_ptr<Mesh> mesh;
    std::vector<uint8_t> kept; // by triangle
    int32_t keptCount = 0;
    int32_t firstFinal = 0; // the final number of the band's first kept triangle
    // The edges of kept triangles facing a triangle not kept, found as they are
    // copied: (a, b) counter-clockwise in the kept triangle, its place among the
    // band's kept triangles and the edge's index.
    struct BorderEdge {
        uint64_t key;
        int32_t kept;
        int edge;
    };
    std::vector<BorderEdge> border;
    std::vector<int32_t> seam; // the data points of the triangles not kept
    Box seamBox;               // round them
    CurvePlaces seamPlaces;    // them in order along the curve over all the bands' points
    Box extent;                // round the band's points
    bool inserted = false;
};

class BandBuilder {
public:
    BandBuilder(Mesh& mesh, const BandJob& job) : mesh_(mesh), job_(job), bands_(kMeshBands) {}

    BandResult Run() {
        // The whole mesh's array is made on another thread while the bands are
        // meshed: filling that much fresh memory would otherwise hold up the copy.
        std::future<std::vector<MeshTriangle>> whole =
            vn::Alongside([n = WholeMeshTriangles()] { return std::vector<MeshTriangle>(n); });
        MeshBands();
        for (const Band& band : bands_)
            if (!band.inserted) return BandResult::InsertFailed;
        NumberKept();
        // While the seams are meshed in a mesh of their own on this thread, the
        // kept triangles go to their final places on others, each vertex noting
        // its triangle in the whole mesh, and their border edges are gathered:
        // neither side writes what the other reads (the seam mesh reads only the
        // whole mesh's coordinates).
        std::future<std::vector<MeshTriangle>> copying = vn::Alongside([this, &whole] {
            mesh_.Clear();
            std::vector<MeshTriangle> all = CopyAllKept(whole.get());
            GatherBorder();
            return all;
        });
        const bool seamsMeshed = MeshSeams();
        std::vector<MeshTriangle> all = copying.get();
        if (!seamsMeshed) return BandResult::InsertFailed;
        if (!Stitch(all)) return BandResult::NotStitched;
        return BandResult::Built;
    }

private:
    bool IsFrame(int32_t v) const { return v >= job_.modelVertices; }

    bool InBand(size_t block, int band) const { return job_.bands.bandOfBlock[block] == band; }

    size_t PointsOf(int band) const {
        size_t n = 0;
        for (size_t b = 0; b < job_.blocks.size(); ++b)
            if (InBand(b, band)) n += static_cast<size_t>(job_.blocks[b].second - job_.blocks[b].first);
        return n;
    }

    // Each band meshed on a thread of its own, inside the frame corners, and its
    // kept triangles chosen and its seam points placed there. Both depend on every
    // band's extent, so the extents are measured first.
    void MeshBands() {
        ForEachBand([&](int k) { MeasureBand(k); });
        for (const Band& band : bands_) dataBox_.Add(band.extent);
        seamPoint_.assign(static_cast<size_t>(job_.modelVertices), 0);
        ForEachBand([&](int k) {
            Band& band = bands_[size_t(k)];
            MeshBand(k);
            if (!band.inserted) return;
            ChooseKept(k);
            // Over the box of all the points: the seam points' own box is the same
            // (a point at the edge of the data lies on its band's hull, so in a
            // triangle with a frame corner), which SeamOrder checks.
            band.seamPlaces = PlaceAlongCurve(mesh_, CurveGrid(dataBox_), band.seam);
        });
        seamPoint_ = std::vector<uint8_t>(); // its room serves the seam mesh
    }

    // The box round the band's points.
    void MeasureBand(int k) {
        Band& band = bands_[size_t(k)];
        for (size_t b = 0; b < job_.blocks.size(); ++b)
            if (InBand(b, k))
                for (const int32_t* v = job_.blocks[b].first; v != job_.blocks[b].second; ++v)
                    band.extent.Add(mesh_.X(*v), mesh_.Y(*v));
    }

    // The extent of the band's points across the bands.
    double Low(const Band& band) const { return job_.bands.sideBySide ? band.extent.xmin : band.extent.ymin; }
    double High(const Band& band) const {
        return job_.bands.sideBySide ? band.extent.xmax : band.extent.ymax;
    }

    void MeshBand(int k) {
        Band& band = bands_[size_t(k)];
        band.mesh = std::make_unique<Mesh>(mesh_, PointsOf(k));
        Mesh& m = *band.mesh;
        if (!m.StartWithConvexPolygon(job_.corners)) return;
        std::vector<int32_t> ordered;
        std::vector<uint32_t> cellStart;
        for (size_t b = 0; b < job_.blocks.size(); ++b) {
            if (!InBand(b, k)) continue;
            OrderInRows(m, job_.blocks[b].first, job_.blocks[b].second, ordered, cellStart);
            for (int32_t v : ordered)
                if (!m.Insert(v)) return;
        }
        band.inserted = true;
    }

    // Gives each band's kept triangles their first final number, band after band.
    void NumberKept() {
        int32_t next = 0;
        for (Band& band : bands_) {
            band.firstFinal = next;
            next += band.keptCount;
        }
        keptTotal_ = next;
    }

    // Marks the kept triangles of the band and the data points of the others,
    // which are meshed again together.
    void ChooseKept(int k) {
        Band& band = bands_[size_t(k)];
        // The points of the bands before lie at or under the highest of them, those
        // of the bands after at or over the lowest of them; the frame points lie on
        // the box of its corners.
        Box bounds;
        for (int32_t c : job_.corners) bounds.Add(mesh_.X(c), mesh_.Y(c));
        double& low = job_.bands.sideBySide ? bounds.xmin : bounds.ymin;
        double& high = job_.bands.sideBySide ? bounds.xmax : bounds.ymax;
        for (int j = 0; j < k; ++j) low = std::max(low, High(bands_[size_t(j)]));
        for (int j = k + 1; j < kMeshBands; ++j) high = std::min(high, Low(bands_[size_t(j)]));
        const std::vector<MeshTriangle>& tris = band.mesh->Triangles();
        band.keptCount = MarkKept(*band.mesh, bounds, band.kept);
        for (size_t t = 0; t < tris.size(); ++t) {
            if (band.kept[t]) continue;
            for (int32_t v : tris[t].v) // the bands' points are apart, so no two threads share a byte
                if (!IsFrame(v) && !seamPoint_[static_cast<size_t>(v)]) {
                    seamPoint_[static_cast<size_t>(v)] = 1;
                    band.seam.push_back(v);
                    band.seamBox.Add(mesh_.X(v), mesh_.Y(v));
                }
        }
    }

    // Marks in `kept` the triangles of `mesh` without a frame point whose
    // circumcircle lies inside `bounds`, and counts them. The points of the
    // triangles a few ahead are fetched early: this pass waits on memory.
    int32_t MarkKept(const Mesh& mesh, const Box& bounds, std::vector<uint8_t>& kept) const {
        constexpr size_t kAhead = 8;
        const std::vector<MeshTriangle>& tris = mesh.Triangles();
        kept.resize(tris.size());
        int32_t count = 0;
        for (size_t t = 0; t < tris.size(); ++t) {
            if (t + kAhead < tris.size())
                for (int32_t v : tris[t + kAhead].v) __builtin_prefetch(&mesh.Point(v));
            const MeshTriangle& m = tris[t];
            const bool keep =
                !IsFrame(m.v[0]) && !IsFrame(m.v[1]) && !IsFrame(m.v[2]) && CircleInside(mesh, m, bounds);
            kept[t] = keep;
            count += keep;
        }
        return count;
    }

    // The seam points along a Hilbert curve over their box, by number where they
    // share a cell (by number alone when there are too few for a curve). The
    // bands placed theirs over the box of all the points: when that is their box,
    // as it is but for rounding in a nearly flat hull, the bands' runs are merged,
    // else all are placed afresh.
    std::vector<int32_t> SeamOrder() const {
        Box box;
        std::vector<int32_t> seam;
        for (const Band& band : bands_) {
            box.Add(band.seamBox);
            seam.insert(seam.end(), band.seam.begin(), band.seam.end());
        }
        if (seam.size() < 3) {
            std::sort(seam.begin(), seam.end());
            return seam;
        }
        CurvePlaces placed;
        if (box == dataBox_) {
            CurvePlaces both;
            for (const Band& band : bands_) {
                both.resize(placed.size() + band.seamPlaces.size());
                std::merge(placed.begin(), placed.end(), band.seamPlaces.begin(), band.seamPlaces.end(),
                           both.begin());
                placed.swap(both);
            }
        } else {
            placed = PlaceAlongCurve(mesh_, CurveGrid(box), seam);
        }
        for (size_t k = 0; k < placed.size(); ++k) seam[k] = placed[k].second;
        return seam;
    }

    // Meshes the points of the triangles not kept in SeamOrder, then the frame
    // points along the sides, in a mesh started as the whole one. The seam mesh
    // numbers its points apart (the corners, the seam points, the side points), so
    // that it holds only theirs; a mesh does not look at the numbers, so its
    // triangles are the same. They then take the whole mesh's numbers.
    bool MeshSeams() {
        std::vector<int32_t> vertexOf = job_.corners;
        const std::vector<int32_t> seam = SeamOrder();
        vertexOf.insert(vertexOf.end(), seam.begin(), seam.end());
        vertexOf.insert(vertexOf.end(), job_.sideFrame.begin(), job_.sideFrame.end());
        std::vector<PlanPoint> xy;
        xy.reserve(vertexOf.size());
        for (int32_t v : vertexOf) xy.push_back(mesh_.Point(v));
        seamMesh_ = std::make_unique<Mesh>(std::move(xy), vertexOf.size());
        std::vector<int32_t> corners(job_.corners.size());
        std::iota(corners.begin(), corners.end(), 0);
        if (!seamMesh_->StartWithConvexPolygon(corners)) return false;
        for (int32_t v = static_cast<int32_t>(corners.size()); v < static_cast<int32_t>(vertexOf.size()); ++v)
            if (!seamMesh_->Insert(v)) return false;
        for (MeshTriangle& m : seamMesh_->Triangles())
            for (int32_t& v : m.v) v = vertexOf[static_cast<size_t>(v)];
        return true;
    }

    // Joins the kept band triangles and the seam mesh's triangles outside them.
    // False when an edge between a kept triangle and the rest is missing from the
    // seam mesh, or the count of triangles is not that of the whole mesh.
    bool Stitch(std::vector<MeshTriangle>& all) {
        const BorderTable& border = *border_;
        const std::vector<uint8_t> crossing = BorderCrossings(border);
        std::vector<int32_t> finalOf;
        if (!FindOutside(border, crossing, finalOf)) return false;
        // The triangles outside follow the kept ones in the seam mesh's order.
        int32_t next = keptTotal_;
        for (int32_t& final : finalOf)
            if (final >= 0) final = next++;
        if (static_cast<size_t>(next) != WholeMeshTriangles() || all.size() != WholeMeshTriangles())
            return false;
        const std::vector<MeshTriangle>& seam = seamMesh_->Triangles();
        for (size_t t = 0; t < seam.size(); ++t) {
            const int32_t final = finalOf[t];
            if (final < 0) continue;
            MeshTriangle& m = all[static_cast<size_t>(final)];
            m = seam[t];
            for (int i = 0; i < 3; ++i) {
                if (crossing[t] & (1u << i)) {
                    const BorderTable::Across* a = border.Find(AcrossKey(m, i));
                    m.n[i] = a->triangle;
                    all[static_cast<size_t>(a->triangle)].n[a->edge] = final;
                } else if (m.n[i] >= 0) {
                    m.n[i] = finalOf[static_cast<size_t>(m.n[i])];
                }
            }
        }
        seamMesh_.reset();
        mesh_.Adopt(std::move(all), static_cast<size_t>(keptTotal_));
        return true;
    }

    // Marks in `outside` (0, else -1) the seam mesh's triangles outside the kept
    // ones: those across the border edges and those with a frame point, and all
    // reached from them without crossing a border edge. False when some border
    // edge is not in the seam mesh.
    bool FindOutside(const BorderTable& border, const std::vector<uint8_t>& crossing,
                     std::vector<int32_t>& outside) const {
        const std::vector<MeshTriangle>& seam = seamMesh_->Triangles();
        auto acrossOf = [&](int32_t t, int i) { return (crossing[static_cast<size_t>(t)] >> i) & 1u; };
        outside.assign(seam.size(), -1);
        std::vector<int32_t> stack;
        size_t bordersMet = 0;
        for (int32_t t = 0; t < static_cast<int32_t>(seam.size()); ++t) {
            const MeshTriangle& m = seam[static_cast<size_t>(t)];
            bool out = IsFrame(m.v[0]) || IsFrame(m.v[1]) || IsFrame(m.v[2]);
            for (int i = 0; i < 3; ++i)
                if (acrossOf(t, i)) {
                    out = true;
                    ++bordersMet;
                }
            if (out) {
                outside[static_cast<size_t>(t)] = 0;
                stack.push_back(t);
            }
        }
        if (bordersMet != border.Size()) return false;
        while (!stack.empty()) {
            const int32_t t = stack.back();
            stack.pop_back();
            const MeshTriangle& m = seam[static_cast<size_t>(t)];
            for (int i = 0; i < 3; ++i) {
                const int32_t n = m.n[i];
                if (n < 0 || outside[static_cast<size_t>(n)] >= 0 || acrossOf(t, i)) continue;
                outside[static_cast<size_t>(n)] = 0;
                stack.push_back(n);
            }
        }
        return true;
    }

    // The border edges of all the bands' kept triangles, by their final numbers.
    void GatherBorder() {
        size_t edges = 0;
        for (const Band& band : bands_) edges += band.border.size();
        border_.emplace(edges);
        for (const Band& band : bands_)
            for (const Band::BorderEdge& e : band.border)
                border_->Add(e.key, {band.firstFinal + e.kept, e.edge});
    }

    // The key of the edge opposite v[i] of a seam mesh triangle as a kept
    // triangle across it would hold it.
    static uint64_t AcrossKey(const MeshTriangle& m, int i) {
        return EdgeKey(m.v[Mesh::Prev(i)], m.v[Mesh::Next(i)]);
    }

    // For each seam mesh triangle, a bit for each edge i that a kept triangle lies
    // across; looked up on threads.
    std::vector<uint8_t> BorderCrossings(const BorderTable& border) const {
        const std::vector<MeshTriangle>& seam = seamMesh_->Triangles();
        std::vector<uint8_t> crossing(seam.size());
        ForEachPiece(seam.size(), [&](size_t, size_t from, size_t to) {
            for (size_t t = from; t < to; ++t)
                for (int i = 0; i < 3; ++i)
                    if (border.Find(AcrossKey(seam[t], i))) crossing[t] |= static_cast<uint8_t>(1u << i);
        });
        return crossing;
    }

    // The number of triangles of the whole mesh: a mesh of the box with v points
    // and h of them (the frame) on its border has 2v - h - 2.
    size_t WholeMeshTriangles() const {
        size_t points = job_.corners.size() + job_.sideFrame.size();
        for (const auto& [first, end] : job_.blocks) points += static_cast<size_t>(end - first);
        const size_t frame = job_.corners.size() + job_.sideFrame.size();
        return 2 * points - frame - 2;
    }

    // The whole mesh's triangles (`all`, grown if need be) with each band's kept
    // ones in their final places, copied by each band on a thread of its own,
    // which then frees its mesh and marks.
    std::vector<MeshTriangle> CopyAllKept(std::vector<MeshTriangle> all) {
        if (all.size() < static_cast<size_t>(keptTotal_)) all.resize(static_cast<size_t>(keptTotal_));
        ForEachBand([&](int k) {
            Band& band = bands_[size_t(k)];
            CopyKept(band, all.data() + band.firstFinal);
            band.mesh.reset();
            band.kept = std::vector<uint8_t>();
        });
        return all;
    }

    // The band's kept triangles into `out`, linked to each other by their final
    // numbers, each vertex noting in the whole mesh the last of them holding it;
    // the edges facing a triangle not kept go to the band's border. A kept
    // triangle's final number counts the kept ones before it, read from a bit a
    // triangle and a count a word: far less to hold, on every band's thread at
    // once, than a number a triangle.
    void CopyKept(Band& band, MeshTriangle* out) {
        const std::vector<MeshTriangle>& tris = band.mesh->Triangles();
        const size_t words = (tris.size() + 63) / 64;
        std::vector<uint64_t> keptBits(words, 0);
        std::vector<int32_t> keptBefore(words, 0); // kept triangles in the words before
        for (size_t t = 0; t < tris.size(); ++t)
            if (band.kept[t]) keptBits[t / 64] |= uint64_t{1} << (t % 64);
        for (size_t w = 1; w < words; ++w) keptBefore[w] = keptBefore[w - 1] + CountBits(keptBits[w - 1]);
        auto finalOf = [&](int32_t t) -> int32_t {
            const size_t w = static_cast<size_t>(t) / 64;
            const uint64_t bit = uint64_t{1} << (static_cast<size_t>(t) % 64);
            if (!(keptBits[w] & bit)) return -1;
            return band.firstFinal + keptBefore[w] + CountBits(keptBits[w] & (bit - 1));
        };
        int32_t final = band.firstFinal;
        for (size_t t = 0; t < tris.size(); ++t) {
            if (!band.kept[t]) continue;
            MeshTriangle m = tris[t];
            for (int i = 0; i < 3; ++i) {
                m.n[i] = m.n[i] >= 0 ? finalOf(m.n[i]) : -1;
                if (m.n[i] < 0)
                    band.border.push_back(
                        {EdgeKey(m.v[Mesh::Next(i)], m.v[Mesh::Prev(i)]), final - band.firstFinal, i});
            }
            for (int32_t v : m.v) mesh_.SetTriangleAt(v, final);
            *out++ = m;
            ++final;
        }
    }

    Mesh& mesh_;
    const BandJob& job_;
    std::vector<Band> bands_;
    std::vector<uint8_t> seamPoint_; // by data vertex
    std::unique_ptr<Mesh> seamMesh_;
    std::optional<BorderTable> border_;
    Box dataBox_; // round all the bands' points
    int32_t keptTotal_ = 0;
};

} // namespace

namespace {

// Bands of whole strips, each ending at a strip's end once it holds its share.
bool StripBands(const BlockPlan& plan, std::vector<uint8_t>& bandOfBlock) {
    const int64_t total = plan.blockStart.back();
    int band = 0;
    for (size_t b = 0; b < plan.blocks.size(); ++b) {
        int64_t share = total * (band + 1) / kMeshBands;
        if (plan.blocks[b].firstOfStrip && band + 1 < kMeshBands && plan.blockStart[b] >= share) ++band;
        bandOfBlock[b] = static_cast<uint8_t>(band);
    }
    return band + 1 == kMeshBands;
}

// Bands of the blocks whose middles fall between cuts across the strips, at the
// middles where the blocks taken from the left reach each band's share.
bool SideBySideBands(const BlockPlan& plan, std::vector<uint8_t>& bandOfBlock) {
    std::vector<std::pair<double, size_t>> middles; // middle, block
    for (size_t b = 0; b < plan.blocks.size(); ++b)
        middles.emplace_back((plan.blocks[b].left + plan.blocks[b].right) / 2, b);
    std::sort(middles.begin(), middles.end());
    const int64_t total = plan.blockStart.back();
    int64_t sum = 0;
    int band = 0;
    for (size_t k = 0; k < middles.size(); ++k) {
        // A band ends between two different middles once it holds its share.
        if (band + 1 < kMeshBands && sum >= total * (band + 1) / kMeshBands && k > 0 &&
            middles[k].first > middles[k - 1].first)
            ++band;
        bandOfBlock[middles[k].second] = static_cast<uint8_t>(band);
        sum += plan.blocks[middles[k].second].pointCount;
    }
    return band + 1 == kMeshBands;
}

} // namespace

BandPlan PlanBands(const BlockPlan& plan, size_t points, size_t bandPoints) {
    BandPlan bands;
    if (points < bandPoints || plan.blocks.size() < 4 * kMeshBands) return bands;
    bands.bandOfBlock.assign(plan.blocks.size(), 0);
    if (plan.strips >= 2 * kMeshBands && StripBands(plan, bands.bandOfBlock)) return bands;
    bands.sideBySide = true;
    if (plan.blocks.size() >= 4 * kMeshBands * static_cast<size_t>(plan.strips) &&
        SideBySideBands(plan, bands.bandOfBlock))
        return bands;
    return BandPlan{};
}

BandResult BuildInBands(Mesh& mesh, const BandJob& job) {
    return BandBuilder(mesh, job).Run();
}

} // namespace TESSELLib
