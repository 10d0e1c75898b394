#include "Triangulation.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <unordered_map>

#include "BandMesh.h"
#include "BlockPlan.h"
#include "Breaklines.h"
#include "DuplicateReport.h"
#include "FailureCodes.h"
#include "Knitting.h"
#include "Mesh.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "SharedRoutines.h"
#include "TesselTolerances.h"
#include "TextFormat.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

constexpr int32_t kMaxTriangles = 2000000;
constexpr int32_t kFewPoints = 32; // blocks up to this size are searched for duplicates point by point

// The points of one block pushed so far, by cells of quantum size, for finding
// the most recent one within quantum of a new point.
class QuantumCells {
public:
    void Reset(size_t points) {
        size_t size = 16;
        while (size < 2 * points) size *= 2;
        keys_.assign(size, kEmpty);
        heads_.assign(size, -1);
        next_.clear();
    }
    void Add(int64_t cx, int64_t cy, int32_t position) {
        size_t slot = Slot(Key(cx, cy));
        keys_[slot] = Key(cx, cy);
        next_.push_back(heads_[slot]);
        heads_[slot] = position;
    }
    // The highest position in the 3 x 3 cells round (cx, cy) that `near` accepts.
    template <class Near> int32_t MostRecentWithin(int64_t cx, int64_t cy, Near near) const {
        int32_t best = -1;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                size_t slot = Slot(Key(cx + dx, cy + dy));
                if (keys_[slot] == kEmpty) continue;
                for (int32_t at = heads_[slot]; at > best; at = next_[size_t(at)])
                    if (near(at)) best = at;
            }
        return best;
    }

private:
    static constexpr uint64_t kEmpty = ~0ull;
    static uint64_t Key(int64_t cx, int64_t cy) {
        uint64_t k = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^
                     (static_cast<uint64_t>(cy) + 0x632BE59BD9B4E019ull);
        k ^= k >> 29;
        return k == kEmpty ? 0 : k;
    }
    size_t Slot(uint64_t key) const {
        size_t mask = keys_.size() - 1;
        size_t slot = static_cast<size_t>(key) & mask;
        while (keys_[slot] != kEmpty && keys_[slot] != key) slot = (slot + 1) & mask;
        return slot;
    }

    std::vector<uint64_t> keys_;
    std::vector<int32_t> heads_;
    std::vector<int32_t> next_; // previous position in the same cell
};

// The points of each block that go into the mesh, and the duplicates among them:
// a point within quantum of a point already kept in its block follows the most
// recent such point in its duplicate ring. Blocks are independent of each other,
// so they are sieved in pieces on threads before the mesh is built; each block's
// kept points take the start of its own place in the block order, so the pieces
// write them where they stay.
class BlockSieve {
public:
    using Duplicate = std::pair<int32_t, int32_t>;

    void Run(const Mesh& mesh, const std::vector<int32_t>& blockStart) {
        const size_t blocks = blockStart.size() - 1, points = static_cast<size_t>(blockStart.back());
        kept_ = std::make_unique_for_overwrite<int32_t[]>(points);
        keptRange_.assign(blocks, {0, 0});
        std::vector<int32_t> duplicateCount(blocks, 0);
        std::vector<Duplicate> pieceDuplicates[kWorkPieces];
        ForEachPiece(blocks, points, [&](size_t piece, size_t from, size_t to) {
            QuantumCells nearby;
            for (size_t b = from; b < to; ++b) {
                const size_t before = pieceDuplicates[piece].size();
                const int32_t keptEnd =
                    Sieve(mesh, blockStart[b], blockStart[b + 1], nearby, pieceDuplicates[piece]);
                keptRange_[b] = {blockStart[b], keptEnd};
                duplicateCount[b] = static_cast<int32_t>(pieceDuplicates[piece].size() - before);
            }
        });
        keptCount_ = 0;
        for (const auto& [first, end] : keptRange_) keptCount_ += static_cast<size_t>(end - first);
        duplicates_.clear();
        for (const std::vector<Duplicate>& piece : pieceDuplicates)
            duplicates_.insert(duplicates_.end(), piece.begin(), piece.end());
        duplicateStart_.assign(1, 0);
        for (int32_t count : duplicateCount) duplicateStart_.push_back(duplicateStart_.back() + count);
    }
    size_t KeptCount() const { return keptCount_; }
    // The vertices of block b to insert, in order.
    std::pair<const int32_t*, const int32_t*> Kept(size_t b) const {
        return {kept_.get() + keptRange_[b].first, kept_.get() + keptRange_[b].second};
    }
    // The duplicates of block b: (vertex, the kept vertex it follows), in block order.
    std::pair<const Duplicate*, const Duplicate*> Duplicates(size_t b) const {
        return {duplicates_.data() + duplicateStart_[b], duplicates_.data() + duplicateStart_[b + 1]};
    }

private:
    // Sieves the block of vertices [first, end): its kept vertices go to
    // kept_[first ..), its duplicates to `duplicates`. A block of a few points is
    // searched point by point; a large one by cells. Returns the end of its kept
    // vertices.
    int32_t Sieve(const Mesh& mesh, int32_t first, int32_t end, QuantumCells& nearby,
                  std::vector<Duplicate>& duplicates) {
        int32_t* const stacked = kept_.get() + first;
        int32_t count = 0; // kept so far
        const bool byCells = end - first > kFewPoints;
        if (byCells) nearby.Reset(static_cast<size_t>(end - first));
        for (int32_t v = first; v < end; ++v) {
            const double x = mesh.X(v), y = mesh.Y(v);
            auto near = [&](int32_t at) {
                int32_t e = stacked[at];
                return std::fabs(mesh.X(e) - x) <= kQuantum && std::fabs(mesh.Y(e) - y) <= kQuantum;
            };
            int64_t cx = 0, cy = 0;
            int32_t kept = count - 1;
            if (byCells) {
                cx = static_cast<int64_t>(std::floor(x / kQuantum));
                cy = static_cast<int64_t>(std::floor(y / kQuantum));
                kept = nearby.MostRecentWithin(cx, cy, near);
            } else {
                while (kept >= 0 && !near(kept)) --kept;
            }
            if (kept >= 0) {
                duplicates.emplace_back(v, stacked[kept]);
                continue;
            }
            if (byCells) nearby.Add(cx, cy, count);
            stacked[count++] = v;
        }
        return first + count;
    }

    std::unique_ptr<int32_t[]> kept_;                    // by blocks' places in the block order
    std::vector<std::pair<int32_t, int32_t>> keptRange_; // each block's kept: [first, end) in kept_
    size_t keptCount_ = 0;
    std::vector<Duplicate> duplicates_;
    std::vector<int32_t> duplicateStart_{0};
};

// One triangulation of the open model.
class TriangulationRun {
public:
    explicit TriangulationRun(ModelState& m) : m_(m) {}

    // False after showing the failing step's code; true also when the user stopped
    // at a debug message.
    bool Run(const ModelFileSet& set);

private:
    bool Open(const ModelFileSet& set);
    bool BuildMesh();
    std::vector<FramePoint> PlaceFrame();
    void NumberAndSieve(size_t framePoints);
    bool AddFramePoints(const std::vector<FramePoint>& frame);
    void JoinDuplicates(int32_t block);
    bool Insert(int32_t block);
    bool InsertInOrder();
    bool InsertInBands();
    bool WriteTriangles();
    bool WriteModelFiles();
    bool Fail(FailureCode code) {
        FailWithCode(m_, code);
        return false;
    }
    bool Stopped(const std::string& message) {
        if (ShowMessage(m_, message) != kAnswerStop) return false;
        CloseModelFiles(m_);
        return true;
    }

    ModelState& m_;
    BlockPlan plan_;
    std::unique_ptr<Mesh> mesh_;
    VertexNumbering numbering_;
    KnitStats stats_;
    std::vector<int32_t> frameCorners_;    // the frame points the mesh starts from
    std::vector<int32_t> sideFramePoints_; // frame points between the corners
    BlockSieve sieve_;
};

bool TriangulationRun::Open(const ModelFileSet& set) {
    if (!OpenModelFiles(m_, set, true)) return false;
    m_.nframe = 0;
    m_.firstFrame = kFirstFramePent + 1;
    m_.ntri = 0;
    m_.freedTriangles.clear();
    return true;
}

std::vector<FramePoint> TriangulationRun::PlaceFrame() {
    const Extents& e = m_.extents;
    // The frame stands off the data by a share of its larger range.
    const double margin = (std::max(e.xmax - e.xmin, e.ymax - e.ymin) + 1) * m_.frameFactor;
    DebugLog(m_, Text() << "margin=" << Fixed{margin, 6} << '\n');
    return PlaceFramePoints(e, plan_, margin);
}

// The vertices are numbered on another thread while the blocks are sieved: the
// numbering reads only the plan's order, the sieve only the mesh's coordinates.
void TriangulationRun::NumberAndSieve(size_t framePoints) {
    std::future<void> numbering =
        vn::Alongside([&] { numbering_.Assign(m_.npts, plan_.order, static_cast<int32_t>(framePoints)); });
    sieve_.Run(*mesh_, plan_.blockStart);
    numbering.get();
}

bool TriangulationRun::AddFramePoints(const std::vector<FramePoint>& frame) {
    const Extents& e = m_.extents;
    std::vector<int32_t> boundary;
    for (const FramePoint& f : frame) {
        PointRecord r;
        r.x = f.x;
        r.y = f.y;
        r.z = kNoLevel;
        r.Set(kNonc, true);
        m_.nframe += 1;
        m_.firstFrame -= 1;
        m_.point = r;
        if (!WritePoint(m_, m_.firstFrame)) return false;
        int32_t v = numbering_.VertexOf(m_.firstFrame);
        mesh_->SetVertex(v, f.x, f.y);
        boundary.push_back(v);
    }
    // The frame points lie on the frame box: counter-clockwise round its middle.
    double cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2;
    std::sort(boundary.begin(), boundary.end(), [&](int32_t a, int32_t b) {
        return std::atan2(mesh_->Y(a) - cy, mesh_->X(a) - cx) <
               std::atan2(mesh_->Y(b) - cy, mesh_->X(b) - cx);
    });
    // The mesh starts from the frame's corners; the frame points along its sides
    // join after the data, when each changes the mesh only near itself (before the
    // data, the long thin triangles between far sides would each be remade many
    // times). The triangulation is the same either way. They go in round the
    // frame, so that each is found next to the one before.
    const size_t n = boundary.size();
    for (size_t i = 0; i < n; ++i) {
        bool corner = mesh_->Orient(boundary[(i + n - 1) % n], boundary[i], boundary[(i + 1) % n]) > 0;
        (corner ? frameCorners_ : sideFramePoints_).push_back(boundary[i]);
    }
    return mesh_->StartWithConvexPolygon(frameCorners_);
}

// Joins the block's duplicates to the rings of the points they follow.
void TriangulationRun::JoinDuplicates(int32_t block) {
    auto [duplicate, duplicatesEnd] = sieve_.Duplicates(static_cast<size_t>(block));
    for (; duplicate != duplicatesEnd; ++duplicate) { // it follows the kept point in its ring
        int32_t pent = numbering_.PentOf(duplicate->first), keptPent = numbering_.PentOf(duplicate->second);
        PointRecord& p = m_.bxy.At(static_cast<size_t>(pent - 1));
        PointRecord& e = m_.bxy.At(static_cast<size_t>(keptPent - 1));
        p.agent = e.agent != 0 ? e.agent : keptPent;
        e.agent = pent;
        p.Set(kFag, true);
        m_.bxy.Touch(static_cast<size_t>(pent - 1));
        m_.bxy.Touch(static_cast<size_t>(keptPent - 1));
    }
}

// Adds the block's points to the mesh.
bool TriangulationRun::Insert(int32_t block) {
    auto [v, keptEnd] = sieve_.Kept(static_cast<size_t>(block));
    for (; v != keptEnd; ++v)
        if (!mesh_->Insert(*v)) return false;
    return mesh_->Triangles().size() <= size_t(kMaxTriangles);
}

// The whole mesh on this thread, block after block, then the frame points along
// the sides.
bool TriangulationRun::InsertInOrder() {
    for (int32_t b = 0; b < static_cast<int32_t>(plan_.blocks.size()); ++b)
        if (!Insert(b)) return false;
    for (int32_t v : sideFramePoints_)
        if (!mesh_->Insert(v)) return false;
    return true;
}

// A large mesh in bands on threads (BandMesh.h); true when it was built. When the
// bands do not join, the mesh starts afresh for the caller to build in order.
bool TriangulationRun::InsertInBands() {
    m_.lastMeshInBands = false;
    BandJob job;
    job.bands = PlanBands(plan_, sieve_.KeptCount(), m_.bandPoints);
    if (job.bands.bandOfBlock.empty()) return false;
    for (size_t b = 0; b < plan_.blocks.size(); ++b) job.blocks.push_back(sieve_.Kept(b));
    job.corners = frameCorners_;
    job.sideFrame = sideFramePoints_;
    job.modelVertices = static_cast<int32_t>(plan_.order.size());
    m_.lastMeshInBands = BuildInBands(*mesh_, job) == BandResult::Built;
    if (m_.lastMeshInBands) return true;
    mesh_->Clear();
    mesh_->StartWithConvexPolygon(frameCorners_);
    return false;
}

bool TriangulationRun::BuildMesh() {
    DebugLog(m_, "Carv Start\n");
    MakeBlocks(m_.extents, m_.bxy, plan_);
    DebugLog(m_, Text() << "nblocks=" << static_cast<long>(plan_.blocks.size()) << '\n');
    const std::vector<FramePoint> frame = PlaceFrame();
    if (static_cast<long long>(m_.npts) + static_cast<long long>(frame.size()) >= kFirstFramePent + 1LL)
        return false;
    mesh_ = std::make_unique<Mesh>(std::move(plan_.orderXY), plan_.order.size() + frame.size());
    NumberAndSieve(frame.size());
    if (!AddFramePoints(frame)) return false;
    for (int32_t b = 0; b < static_cast<int32_t>(plan_.blocks.size()); ++b) JoinDuplicates(b);
    if (!InsertInBands() && !InsertInOrder()) return false;
    return mesh_->Triangles().size() <= size_t(kMaxTriangles);
}

// A mesh triangle as its .TRI record: clockwise vertices, neighbours by number,
// a triangle with a frame vertex hidden.
TriangleRecord RecordOf(const MeshTriangle& t, const VertexNumbering& numbering, int32_t npts) {
    TriangleRecord r;
    const int order[3] = {0, 2, 1}; // counter-clockwise to clockwise
    int32_t* pents[3] = {&r.pent1, &r.pent2, &r.pent3};
    int32_t* opps[3] = {&r.opp1, &r.opp2, &r.opp3};
    const TriangleFlag breaks[3] = {kBrk1, kBrk2, kBrk3};
    bool frame = false;
    for (int i = 0; i < 3; ++i) {
        int from = order[i];
        *pents[i] = numbering.PentOf(t.v[from]);
        *opps[i] = t.n[from] + 1;
        r.Set(breaks[i], t.Breakline(from));
        frame = frame || *pents[i] > npts;
    }
    r.Set(kFlax, frame);
    r.SetOrigin(static_cast<uint32_t>(t.Origin()));
    r.SetShade(t.Origin() == 2 ? 15 : 13);
    return r;
}

// The mesh into the .TRI records. In debug mode the records stay in memory for the
// dumps that follow; otherwise they go straight to the file. False when a write
// failed.
bool TriangulationRun::WriteTriangles() {
    const auto& tris = mesh_->Triangles();
    m_.ntri = static_cast<int32_t>(tris.size());
    if (!m_.debugMode)
        return m_.tri.WriteThrough(tris.size(), [&](size_t first, TriangleRecord* out, size_t n) {
            ForEachPiece(n, [&](size_t, size_t from, size_t to) {
                for (size_t k = from; k < to; ++k) out[k] = RecordOf(tris[first + k], numbering_, m_.npts);
            });
        });
    m_.tri.Reserve(tris.size());
    for (size_t k = 0; k < tris.size(); ++k) m_.tri.Write(k, RecordOf(tris[k], numbering_, m_.npts));
    return true;
}

// The triangles, and the points' changes on another thread meanwhile (each file
// has a lock of its own). After an indexing that handed the points over open
// (RecordFile::HandOverOpen), the changes are the whole file. Nothing changes the
// points once the breaklines are in. False when a write failed.
bool TriangulationRun::WriteModelFiles() {
    std::future<bool> points = vn::Alongside([this] { return m_.bxy.Flush(); });
    const bool trianglesWritten = WriteTriangles();
    return points.get() && trianglesWritten;
}

bool TriangulationRun::Run(const ModelFileSet& set) {
    if (!Open(set)) return Fail(kTriangulationFilesFailed);
    // Coordinates that are no numbers have no place in the cell grid.
    if (!PlanBlocks(m_.extents, m_.npts, plan_) || !m_.extents.planFinite) return Fail(kDegenerateExtents);
    DebugLog(m_, Text() << "ncell=" << plan_.nxcell * plan_.nycell << " nxcell=" << plan_.nxcell
                        << " nycell=" << plan_.nycell << '\n');
    DebugLog(m_, Text() << "pebble=" << kPebble << " nums=" << plan_.nums << " numb=" << plan_.numb
                        << " nums*numb=" << plan_.nums * plan_.numb << '\n');
    if (Stopped("\n!cobble done!\n\n")) return true;
    DebugLog(m_, Text() << "tie breaker tiber=" << Fixed{kTiber, 12} << '\n');
    if (!BuildMesh()) {
        DebugLog(m_, Text() << "knit=" << Fixed{stats_.knit, 0} << " knot=" << Fixed{stats_.knot, 0} << '\n');
        return Fail(kMeshFailed);
    }
    if (m_.debugMode) WriteTriangles();
    if (!DumpPoints(m_)) return Fail(kMeshPointDumpFailed);
    if (!DumpTriangles(m_)) return Fail(kMeshTriangleDumpFailed);
    if (Stopped("\n!Triangulation Done!\n\n")) return true;
    if (!ReportDuplicatesOfOpenPoints(m_)) return Fail(kDuplicateReportFailed);
    if (Stopped("\n!Duplicate Pnts Report Done!\n\n")) return true;
    if (!InsertBreaklines(m_, *mesh_, numbering_, stats_)) return Fail(kBreaklinesFailed);
    if (!WriteModelFiles()) return Fail(kTriangulationNotSaved);
    if (Stopped("\n!Breaklines Done!\n\n")) return true;
    if (!DumpPoints(m_)) return Fail(kBreaklinePointDumpFailed);
    if (!DumpTriangles(m_)) return Fail(kBreaklineTriangleDumpFailed);
    if (!CloseModelFiles(m_)) return Fail(kTriangulationNotSaved);
    return true;
}

} // namespace

bool Triangulate(ModelState& m, const ModelFileSet& set) {
    TriangulationRun run(m);
    return run.Run(set);
}

} // namespace TESSELLib
