#include "DrawingStream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <utility>

#include "ContourSmoothing.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "PointLocation.h"
#include "Tessel.h"
#include "TriangleCells.h"
#include "Volumes.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

constexpr double kMinContourInterval = 0.001;
constexpr double kMinBandInterval = 0.01;
constexpr double kFlatRise = 1e-9;
constexpr double kLabelMargin = 0.001;
constexpr double kParallel = 1e-9; // 1 - cos^2 of the angle between two lines

// The vertices sorted by level, as indices into the stored order.
struct LevelOrder {
    int low, middle, high;
};

LevelOrder SortByLevel(const ContourVertex v[3]) {
    int high = v[0].z >= v[1].z ? 0 : 1, low = 1 - high;
    if (v[2].z < v[low].z) return {2, low, high};
    if (v[2].z > v[high].z) return {low, high, 2};
    return {low, 2, high};
}

// The smallest multiple of the interval not below `level`, as the levels are counted:
// trunc(level / interval) lowered while not below it, then one interval up.
double FirstLevelAbove(double level, double interval) {
    double first = std::trunc(level / interval) * interval;
    while (first >= level) first -= interval;
    return first + interval;
}

PlanPoint Cut(const ContourVertex& from, const ContourVertex& to, double level) {
    double t = (level - from.z) / (to.z - from.z);
    return {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
}

int Next(int i) {
    return i == 2 ? 0 : i + 1;
}
int Prev(int i) {
    return i == 0 ? 2 : i - 1;
}

// The segment of one level: from the low vertex's edges below the middle level, else
// from the high vertex's; either way the lower ground lies on its right.
void AddSegmentOfLevel(const ContourVertex v[3], const LevelOrder& o, double level, ContourBuffer& out) {
    out.Begin(level);
    if (level <= v[o.middle].z && v[o.low].z != v[o.middle].z) {
        out.Add(Cut(v[o.low], v[Next(o.low)], level));
        out.Add(Cut(v[o.low], v[Prev(o.low)], level));
    } else {
        out.Add(Cut(v[o.high], v[Prev(o.high)], level));
        out.Add(Cut(v[o.high], v[Next(o.high)], level));
    }
}

// Where the segment a-b crosses the window's diagonal, each within its box widened by
// the label margin; false when they are parallel or do not meet.
bool FindLabelPoint(PlanPoint a, PlanPoint b, const DrawingWindow& w, PlanPoint& at) {
    const double dx = b.x - a.x, dy = b.y - a.y, ex = w.x2 - w.x1, ey = w.y2 - w.y1;
    const double lengths = (dx * dx + dy * dy) * (ex * ex + ey * ey);
    const double dot = dx * ex + dy * ey, cross = dx * ey - dy * ex;
    if (lengths == 0.0 || 1.0 - dot * dot / lengths < kParallel) return false;
    const double t = ((w.x1 - a.x) * ey - (w.y1 - a.y) * ex) / cross;
    at = {a.x + t * dx, a.y + t * dy};
    auto inBox = [&](double x1, double y1, double x2, double y2) {
        return at.x >= std::min(x1, x2) - kLabelMargin && at.x <= std::max(x1, x2) + kLabelMargin &&
               at.y >= std::min(y1, y2) - kLabelMargin && at.y <= std::max(y1, y2) + kLabelMargin;
    };
    return inBox(w.x1, w.y1, w.x2, w.y2) && inBox(a.x, a.y, b.x, b.y);
}

// The lines [first, last) of a buffer.
struct LineRange {
    const ContourBuffer* buffer = nullptr;
    size_t first = 0, last = 0;
};

void FireContours(const LineRange& range, const DrawingSettings& s, const DrawingWindow& w,
                  _DTesselEvents& sink) {
    for (size_t k = range.first; k < range.last; ++k) {
        const ContourBuffer::Line& line = range.buffer->lines[k];
        const PlanPoint* nodes = range.buffer->nodes.data() + line.first;
        const size_t n = line.count;
        for (size_t j = 0; j < n; ++j) {
            const PlanPoint& p = nodes[j];
            sink.addContourNode(p.x, p.y, line.level, j + 1 == n);
            PlanPoint at{};
            if (s.labels && j + 1 < n && FindLabelPoint(p, nodes[j + 1], w, at))
                sink.DrawContourText(at.x, at.y, line.level, Bearing(p, nodes[j + 1]));
        }
    }
}

void FirePoly(_DTesselEvents& sink, const std::vector<PlanPoint>& nodes, double level) {
    const PlanPoint& fourth = nodes.size() > 3 ? nodes[3] : nodes[2];
    sink.DrawPoly(static_cast<int16_t>(nodes.size()), nodes[0].x, nodes[0].y, nodes[1].x, nodes[1].y,
                  nodes[2].x, nodes[2].y, fourth.x, fourth.y, level);
}

// The base polygon in the middle vertex's colour, then the bands from the low vertex
// (triangle, then quadrilaterals) and from the high vertex (triangles painted over
// each other), each in its band's middle level.
void FireBandPolygons(const ContourVertex v[3], double interval, _DTesselEvents& sink) {
    if (interval < kMinBandInterval) return;
    const LevelOrder o = SortByLevel(v);
    const ContourVertex &low = v[o.low], &middle = v[o.middle], &high = v[o.high];
    FirePoly(sink, {{low.x, low.y}, {middle.x, middle.y}, {high.x, high.y}, {low.x, low.y}}, middle.z);
    const double first = FirstLevelAbove(low.z, interval) - interval;
    bool started = false;
    PlanPoint previous[2]{};
    for (int k = 1;; ++k) {
        const double level = first + k * interval;
        if (level > high.z) break;
        if (level < middle.z && low.z != middle.z) {
            const PlanPoint c1 = Cut(low, middle, level), c2 = Cut(low, high, level);
            if (!started)
                FirePoly(sink, {c1, c2, {low.x, low.y}}, level - interval / 2);
            else
                FirePoly(sink, {c1, c2, previous[1], previous[0]}, level - interval / 2);
            previous[0] = c1;
            previous[1] = c2;
            started = true;
        } else if (high.z != middle.z && high.z != low.z) { // a flat edge has no cut point
            FirePoly(sink, {Cut(high, middle, level), Cut(high, low, level), {high.x, high.y}},
                     level + interval / 2);
        }
    }
}

void FireFlowArrow(ModelState& m, const ContourVertex v[3], _DTesselEvents& sink) {
    const double cx = (v[0].x + v[1].x + v[2].x) / 3, cy = (v[0].y + v[1].y + v[2].y) / 3;
    if (!LocatePoint(m, cx, cy)) return;
    const SlopeFigures f = SlopeAtPoint(m, cx, cy);
    sink.DrawFlowArrow(cx, cy, (v[0].z + v[1].z + v[2].z) / 3, f.bearing, f.gradient);
}

bool OutsideWindow(const ContourVertex v[3], double xmin, double xmax, double ymin, double ymax) {
    auto all = [&](auto test) { return test(v[0]) && test(v[1]) && test(v[2]); };
    return all([&](const ContourVertex& p) { return p.x < xmin; }) ||
           all([&](const ContourVertex& p) { return p.x > xmax; }) ||
           all([&](const ContourVertex& p) { return p.y < ymin; }) ||
           all([&](const ContourVertex& p) { return p.y > ymax; });
}

void FireBreaklines(const TriangleRecord& t, const ContourVertex v[3], _DTesselEvents& sink) {
    const int16_t flag = t.Has(kFlax) ? 1 : 0;
    if (t.Has(kBrk1)) sink.DrawLine(v[1].x, v[1].y, v[2].x, v[2].y, flag);
    if (t.Has(kBrk2)) sink.DrawLine(v[0].x, v[0].y, v[2].x, v[2].y, flag);
    if (t.Has(kBrk3)) sink.DrawLine(v[0].x, v[0].y, v[1].x, v[1].y, flag);
}

// The vertex of point `pent` as PeekPoint reads it, a surveyed point's straight from
// the loaded records: the threads read millions of them.
bool PeekVertex(const ModelState& m, int32_t pent, ContourVertex& v) {
    if (pent >= 1 && pent <= m.npts && static_cast<size_t>(pent) <= m.bxy.Count() && m.bxy.IsOpen()) {
        const PointRecord& p = m.bxy.At(static_cast<size_t>(pent - 1));
        v = {p.x, p.y, p.z};
        return true;
    }
    PointRecord p;
    if (!PeekPoint(m, pent, p)) return false;
    v = {p.x, p.y, p.z};
    return true;
}

// A triangle as the contour threads read it: its record, its vertices and, once
// asked for, its fall.
struct SeenTriangle {
    TriangleRecord record;
    ContourVertex v[3];
    bool readable = false;
    bool fallKnown = false;
    TriangleFall fall;
    size_t firstLine = 0, endLine = 0; // its contour lines
    uint8_t outsideEdges = 0;          // bit i: the neighbour across edge i was read from outside the run
    uint32_t outsideFirst = 0;         // where those neighbours' readings begin, in edge order

    const TriangleFall& Fall() {
        if (!fallKnown) {
            fall = FallOf(v);
            fallKnown = true;
        }
        return fall;
    }
};

// What the model holds of the neighbour across an edge: whether a contour turns
// toward it (false when it cannot be read, is hidden or has no third vertex), and
// its third vertex.
struct OutsideNeighbour {
    bool turns = false;
    ContourVertex apex{};
};

OutsideNeighbour ReadNeighbour(const ModelState& m, const TriangleRecord& t, int i, int32_t opp) {
    TriangleRecord n;
    if (!PeekTriangle(m, opp, n) || n.Has(kFlax) || n.Has(kFreed)) return {};
    const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
    const int32_t nearEnd = pents[(i + 1) % 3], farEnd = pents[(i + 2) % 3];
    int32_t apex = 0;
    for (int32_t p : {n.pent1, n.pent2, n.pent3})
        if (p != nearEnd && p != farEnd) apex = p;
    OutsideNeighbour read;
    read.turns = apex != 0 && PeekVertex(m, apex, read.apex);
    return read;
}

// The triangles of a run, all read before the contours of any: a triangle's
// neighbours among them are taken from here, each fall worked out once. Its
// neighbours outside the run were read with it, where reading runs fastest. The
// run's numbers are first, first + 1, ... or, when drawn through the cells, the
// rising numbers given.
struct SeenRun {
    int32_t first = 1;
    const int32_t* numbers = nullptr; // one a triangle; null: numbered from first on
    std::vector<SeenTriangle>* triangles = nullptr;
    const std::vector<OutsideNeighbour>* outside = nullptr;

    // The neighbour across edge i of t read from outside the run; null when none was.
    const OutsideNeighbour* Outside(const SeenTriangle& t, int i) const {
        if (!(t.outsideEdges >> i & 1u)) return nullptr;
        const unsigned before = t.outsideEdges & ((1u << i) - 1u);
        return &(*outside)[t.outsideFirst + static_cast<unsigned>(__builtin_popcount(before))];
    }

    // Where triangle `mut` is in the run, -1 when it is not.
    int64_t Place(int32_t mut) const {
        const int64_t count = static_cast<int64_t>(triangles->size());
        if (!numbers) {
            const int64_t at = int64_t{mut} - first;
            return at >= 0 && at < count ? at : -1;
        }
        const int32_t* found = std::lower_bound(numbers, numbers + count, mut);
        return found != numbers + count && *found == mut ? found - numbers : -1;
    }

    SeenTriangle* Find(int32_t mut) const {
        const int64_t at = Place(mut);
        if (at < 0) return nullptr;
        SeenTriangle& t = (*triangles)[static_cast<size_t>(at)];
        return t.readable ? &t : nullptr;
    }
};

// The turn tangent of edge i of triangle t toward a neighbour as the model holds it.
double EdgeTangentOutside(const ContourVertex v[3], const TriangleFall& fall, int i,
                          const OutsideNeighbour& n) {
    return n.turns ? EdgeTurnTangent(*fall.g, fall.w, v[(i + 1) % 3], v[(i + 2) % 3], n.apex) : 0.0;
}

// The turn tangent of edge i of triangle t toward a neighbour already read, which
// shares the edge's two ends; false when it does not.
bool EdgeTangentSeen(const TriangleRecord& t, const ContourVertex v[3], const TriangleFall& fall, int i,
                     SeenTriangle& neighbour, double& tangent) {
    const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
    const int32_t nearEnd = pents[(i + 1) % 3], farEnd = pents[(i + 2) % 3];
    const TriangleRecord& n = neighbour.record;
    const int32_t np[3] = {n.pent1, n.pent2, n.pent3};
    int apex = -1, shared = 0;
    for (int k = 0; k < 3; ++k) {
        if (np[k] == nearEnd || np[k] == farEnd)
            ++shared;
        else
            apex = k;
    }
    if (nearEnd == farEnd || shared != 2) return false;
    tangent = 0.0;
    if (n.Has(kFlax) || n.Has(kFreed) || np[apex] == 0) return true;
    const bool storedFromFarEnd = np[0] == farEnd && np[1] == nearEnd;
    tangent = EdgeTurnTangent(*fall.g, fall.w, v[(i + 1) % 3], v[(i + 2) % 3], neighbour.v[apex],
                              neighbour.Fall(), storedFromFarEnd);
    return true;
}

// The turn tangent of each edge of the triangle (opposite v[i]): 0 across a
// breakline, toward no neighbour or a hidden one.
void EdgeTangents(const ModelState& m, const SeenRun& run, const SeenTriangle& triangle,
                  const TriangleFall& fall, double tangent[3]) {
    const TriangleRecord& t = triangle.record;
    const ContourVertex* v = triangle.v;
    const int32_t opp[3] = {t.opp1, t.opp2, t.opp3};
    const TriangleFlag brk[3] = {kBrk1, kBrk2, kBrk3};
    for (int i = 0; i < 3; ++i) {
        tangent[i] = 0.0;
        if (!fall.g || t.Has(brk[i]) || opp[i] <= 0) continue;
        if (const OutsideNeighbour* outside = run.Outside(triangle, i)) {
            tangent[i] = EdgeTangentOutside(v, fall, i, *outside);
            continue;
        }
        SeenTriangle* seen = run.Find(opp[i]);
        if (!seen || !EdgeTangentSeen(t, v, fall, i, *seen, tangent[i]))
            tangent[i] = EdgeTangentOutside(v, fall, i, ReadNeighbour(m, t, i, opp[i]));
    }
}

void ContourTriangle(const ModelState& m, const SeenRun& run, SeenTriangle& seen, const DrawingSettings& s,
                     ContourBuffer& out) {
    const TriangleRecord& t = seen.record;
    const ContourVertex* v = seen.v;
    if (s.smoothing <= 0.0 || t.Straight()) return TraceStraightContours(v, s.interval, out);
    // The neighbours are read only for a triangle that a level crosses.
    const LevelOrder o = SortByLevel(v);
    if (s.interval < kMinContourInterval || FirstLevelAbove(v[o.low].z, s.interval) > v[o.high].z) return;
    const TriangleFall& fall = seen.Fall();
    double tangent[3];
    EdgeTangents(m, run, seen, fall, tangent);
    const bool breakline[3] = {t.Has(kBrk1), t.Has(kBrk2), t.Has(kBrk3)};
    TraceSmoothContours(v, fall, tangent, breakline, s.interval, s.smoothing, t.Smoothing(), out);
}

// Threads beside the caller's, which fires the events and which the host draws
// them on: up to four, more gain little.
constexpr int kMostDrawingThreads = 4;

struct WindowBox {
    double xmin, xmax, ymin, ymax;
};

// Asks the memory for a point's record ahead of its use: the records of one
// triangle's vertices and neighbours lie far apart.
void PrefetchPoint(const ModelState& m, int32_t pent) {
    if (pent >= 1 && static_cast<size_t>(pent) <= m.bxy.Count())
        __builtin_prefetch(&m.bxy.At(static_cast<size_t>(pent - 1)));
}

// The vertices and contour lines of the triangles, read and worked out ahead of
// their events on several threads (with contours off, the vertices alone, which lie
// far apart in memory): a triangle's lines depend only on the model's records, which
// the threads read without touching the state, while the events go out in triangle
// order from the caller's thread. The triangles are cut into chunks; each thread
// takes the next chunk not taken and works it out into a slot of a ring, which the
// caller frees once it has fired the chunk's events. So many chunks are in flight at
// once and a slow chunk holds up no thread but the caller, and it only when the
// caller has caught up with it: the caller then works out a chunk not yet taken
// itself. A chunk's triangles are all read first, with their neighbours outside it,
// so that the tracing finds what it needs at hand. The triangles are every one of
// the model's or, when drawn through the cells, those numbered in `near`; either way
// they are asked for by their place k in that order.
class ContoursAhead {
public:
    ContoursAhead(const ModelState& m, const DrawingSettings& s, const WindowBox& box,
                  const std::vector<int32_t>* near)
        : m_(m), s_(s), box_(box), near_(near),
          count_(near ? static_cast<int32_t>(near->size()) : std::max(m.ntri, 0)),
          chunks_((count_ + kChunk - 1) / kChunk) {}
    ContoursAhead(const ContoursAhead&) = delete;
    ContoursAhead& operator=(const ContoursAhead&) = delete;
    ~ContoursAhead() { Stop(); }

    // The vertices of the triangle in place k as the threads read them; false when
    // one could not be read. The places are asked for in rising order.
    bool Vertices(int32_t k, ContourVertex v[3]) {
        const int32_t chunk = k / kChunk;
        if (chunk != current_) Advance(chunk);
        const Triangle& t = Slot(chunk).triangles[static_cast<size_t>(k % kChunk)];
        std::copy(t.v, t.v + 3, v);
        return t.readable;
    }

    // The lines of the triangle in place k, once its vertices were asked for.
    LineRange Lines(int32_t k) const {
        const Slot_& slot = Slot(k / kChunk);
        const Triangle& t = slot.triangles[static_cast<size_t>(k % kChunk)];
        return {&slot.lines, t.firstLine, t.endLine};
    }

private:
    static constexpr int32_t kChunk = 1 << 11;    // triangles a thread works out at a time
    static constexpr int32_t kSlotsPerThread = 8; // chunks in flight per thread
    static constexpr int kPrefetch = 16;          // triangles ahead whose records are asked for

    using Triangle = SeenTriangle;
    struct Slot_ {
        ContourBuffer lines;
        std::vector<Triangle> triangles;
        std::vector<OutsideNeighbour> outside;
        std::exception_ptr failure;    // what stopped the thread (out of memory, say)
        std::atomic<int32_t> done{-1}; // the chunk whose lines the slot holds
    };

    Slot_& Slot(int32_t chunk) { return slots_[static_cast<size_t>(chunk) % slots_.size()]; }
    const Slot_& Slot(int32_t chunk) const { return slots_[static_cast<size_t>(chunk) % slots_.size()]; }

    // Frees the slot of the chunk fired and waits for the chunk asked for.
    void Advance(int32_t chunk) {
        if (!started_) StartThreads();
        released_.store(chunk, std::memory_order_release); // the chunks before it are fired
        released_.notify_all();
        current_ = chunk;
        Slot_& slot = Slot(chunk);
        // While its chunk is not ready, the caller works out a chunk not yet taken.
        for (int32_t done = slot.done.load(std::memory_order_acquire); done != chunk;
             done = slot.done.load(std::memory_order_acquire)) {
            int32_t spare = 0;
            if (TakeFreeChunk(spare))
                ComputeInto(spare);
            else
                slot.done.wait(done, std::memory_order_acquire);
        }
        if (slot.failure) std::rethrow_exception(slot.failure);
    }

    // Takes the next chunk when one is left and its slot is free, without waiting.
    bool TakeFreeChunk(int32_t& chunk) {
        const int32_t slots = static_cast<int32_t>(slots_.size());
        chunk = next_.load();
        while (chunk < chunks_ && chunk - slots < released_.load(std::memory_order_acquire))
            if (next_.compare_exchange_weak(chunk, chunk + 1)) return true;
        return false;
    }

    // With no thread beside it (the setting, or none could start) the caller works
    // out every chunk itself as it comes.
    void StartThreads() {
        const int count = DrawingThreads();
        slots_ = std::vector<Slot_>(static_cast<size_t>(std::max(count, 1) * kSlotsPerThread));
        started_ = true;
        threads_.Start(static_cast<size_t>(count), [this] { Run(); });
    }

    void Stop() {
        stop_.store(true);
        released_.store(chunks_);
        released_.notify_all();
        threads_.Join();
    }

    // Runs on a thread of its own: takes chunks until none is left or the stream
    // ends. A failure is kept in the chunk's slot for the caller's thread.
    void Run() {
        const int32_t slots = static_cast<int32_t>(slots_.size());
        for (int32_t chunk = next_.fetch_add(1); chunk < chunks_ && !stop_.load();
             chunk = next_.fetch_add(1)) {
            // The slot is free once the caller has moved past the chunk it held.
            for (int32_t fired = released_.load(std::memory_order_acquire); chunk - slots >= fired;
                 fired = released_.load(std::memory_order_acquire))
                released_.wait(fired, std::memory_order_acquire);
            if (stop_.load()) return;
            ComputeInto(chunk);
        }
    }

    void ComputeInto(int32_t chunk) {
        Slot_& slot = Slot(chunk);
        Compute(chunk, slot);
        slot.done.store(chunk, std::memory_order_release);
        slot.done.notify_all();
    }

    // Reads the chunk's triangles, then works out their contours.
    void Compute(int32_t chunk, Slot_& slot) const {
        slot.failure = nullptr;
        try {
            const int32_t place = chunk * kChunk, count = std::min(kChunk, count_ - place);
            slot.lines.Clear();
            slot.outside.clear();
            slot.triangles.resize(static_cast<size_t>(count));
            const SeenRun run{place + 1, near_ ? near_->data() + place : nullptr, &slot.triangles,
                              &slot.outside};
            auto number = [&](int32_t i) { return near_ ? run.numbers[i] : place + 1 + i; };
            for (int32_t i = 0; i < count; ++i) {
                if (i + kPrefetch < count) Prefetch(number(i + kPrefetch), run);
                Triangle& triangle = slot.triangles[static_cast<size_t>(i)];
                Read(number(i), triangle);
                if (s_.contours && s_.smoothing > 0.0 && triangle.readable)
                    ReadOutsideNeighbours(triangle, run, slot.outside);
            }
            for (int32_t i = 0; i < count; ++i) {
                Triangle& triangle = slot.triangles[static_cast<size_t>(i)];
                triangle.firstLine = slot.lines.lines.size();
                Work(run, triangle, slot.lines);
                triangle.endLine = slot.lines.lines.size();
            }
        } catch (...) {
            slot.failure = std::current_exception();
        }
    }

    // Asks for the vertices of a coming triangle of the run and, with smoothing, for
    // the records of its neighbours outside it.
    void Prefetch(int32_t mut, const SeenRun& run) const {
        if (mut < 1 || static_cast<size_t>(mut) > m_.tri.Count()) return;
        const TriangleRecord& t = m_.tri.At(static_cast<size_t>(mut - 1));
        for (int32_t p : {t.pent1, t.pent2, t.pent3}) PrefetchPoint(m_, p);
        if (!s_.contours || s_.smoothing <= 0.0) return;
        for (int32_t opp : {t.opp1, t.opp2, t.opp3})
            if (opp >= 1 && static_cast<size_t>(opp) <= m_.tri.Count() && run.Place(opp) < 0)
                __builtin_prefetch(&m_.tri.At(static_cast<size_t>(opp - 1)));
    }

    // Reads the triangle's neighbours outside the run for its smoothed contours' turns.
    void ReadOutsideNeighbours(Triangle& triangle, const SeenRun& run,
                               std::vector<OutsideNeighbour>& outside) const {
        const TriangleRecord& t = triangle.record;
        triangle.outsideEdges = 0;
        triangle.outsideFirst = static_cast<uint32_t>(outside.size());
        const int32_t opp[3] = {t.opp1, t.opp2, t.opp3};
        for (int i = 0; i < 3; ++i) {
            if (opp[i] <= 0 || run.Place(opp[i]) >= 0) continue;
            triangle.outsideEdges |= static_cast<uint8_t>(1u << i);
            outside.push_back(ReadNeighbour(m_, t, i, opp[i]));
        }
    }

    void Read(int32_t mut, Triangle& triangle) const {
        triangle.fallKnown = false;
        triangle.outsideEdges = 0;
        triangle.readable =
            PeekTriangle(m_, mut, triangle.record) && PeekVertices(m_, triangle.record, triangle.v);
    }

    void Work(const SeenRun& run, Triangle& triangle, ContourBuffer& out) const {
        const TriangleRecord& t = triangle.record;
        if (!s_.contours || !triangle.readable || t.Has(kFlax) || t.Has(kFreed)) return;
        const ContourVertex* v = triangle.v;
        if (!OutsideWindow(v, box_.xmin, box_.xmax, box_.ymin, box_.ymax))
            ContourTriangle(m_, run, triangle, s_, out);
    }

    const ModelState& m_;
    const DrawingSettings& s_;
    const WindowBox box_;
    const std::vector<int32_t>* near_; // null: every triangle
    const int32_t count_;              // triangles to draw
    const int32_t chunks_;
    int32_t current_ = -1; // the chunk being fired
    std::vector<Slot_> slots_;
    std::atomic<int32_t> next_{0};     // the next chunk for a thread to take
    std::atomic<int32_t> released_{0}; // the chunks before it are fired
    std::atomic<bool> stop_{false};
    bool started_ = false;
    vn::Crew threads_;
};

void DrawTriangle(ModelState& m, const TriangleRecord& t, const ContourVertex v[3], const DrawingSettings& s,
                  const DrawingWindow& w, ContoursAhead* contours, int32_t place, _DTesselEvents& sink) {
    if (s.triangles) {
        const int16_t status = static_cast<int16_t>((t.Has(kFlax) ? 1 : 0) + (t.Has(kPicked) ? 2 : 0));
        sink.DrawTri4(v[0].x, v[0].y, v[0].z, v[1].x, v[1].y, v[1].z, v[2].x, v[2].y, v[2].z, status,
                      static_cast<int16_t>(t.Material()));
    }
    if (!t.Has(kFlax) && !t.Has(kFreed)) {
        if (s.bands) FireBandPolygons(v, s.interval, sink);
        if (contours) FireContours(contours->Lines(place), s, w, sink);
        if (s.arrows) FireFlowArrow(m, v, sink);
    }
    FireBreaklines(t, v, sink);
}

} // namespace

bool PeekVertices(const ModelState& m, const TriangleRecord& t, ContourVertex v[3]) {
    return PeekVertex(m, t.pent1, v[0]) && PeekVertex(m, t.pent2, v[1]) && PeekVertex(m, t.pent3, v[2]);
}

void SetDrawingThreads(int count) {
    vn::SetWorkThreads(count > 0 ? static_cast<size_t>(count) + 1 : 0);
}

int DrawingThreads() {
    return static_cast<int>(std::min<size_t>(WorkThreads() - 1, kMostDrawingThreads));
}

void TraceStraightContours(const ContourVertex v[3], double interval, ContourBuffer& out) {
    const LevelOrder o = SortByLevel(v);
    const double low = v[o.low].z, high = v[o.high].z;
    if (interval < kMinContourInterval || high - low < kFlatRise) return;
    const double first = FirstLevelAbove(low, interval);
    for (int k = 0;; ++k) {
        const double level = first + k * interval;
        if (level > high) break;
        AddSegmentOfLevel(v, o, level, out);
    }
}

std::vector<ContourLine> TraceStraightContours(const ContourVertex v[3], double interval) {
    ContourBuffer lines;
    TraceStraightContours(v, interval, lines);
    return lines.Copy();
}

std::vector<ContourLine> ContourBuffer::Copy() const {
    std::vector<ContourLine> copy;
    for (const Line& line : lines)
        copy.push_back({line.level, {nodes.begin() + line.first, nodes.begin() + line.first + line.count}});
    return copy;
}

int32_t StreamModelDrawing(ModelState& m, const DrawingSettings& s, const DrawingWindow& w,
                           _DTesselEvents& sink) {
    const WindowBox box{std::min(w.x1, w.x2), std::max(w.x1, w.x2), std::min(w.y1, w.y2),
                        std::max(w.y1, w.y2)};
    std::vector<int32_t> near;
    const bool throughCells = TrianglesNearWindow(m, {box.xmin, box.xmax, box.ymin, box.ymax}, near);
    ContoursAhead ahead(m, s, box, throughCells ? &near : nullptr);
    const int32_t count = throughCells ? static_cast<int32_t>(near.size()) : m.ntri;
    // The place of each triangle in the order drawn; through the cells every one
    // was read when they were filed, so only a model that cannot be read ends early.
    int32_t k = 0;
    for (; k < count; ++k) {
        const int32_t mut = throughCells ? near[static_cast<size_t>(k)] : k + 1;
        if (!ReadTriangle(m, mut)) return mut;
        const TriangleRecord t = m.triangle;
        ContourVertex v[3];
        // The threads working out the contours have read the vertices.
        if (!ahead.Vertices(k, v)) return 0;
        if (!OutsideWindow(v, box.xmin, box.xmax, box.ymin, box.ymax))
            DrawTriangle(m, t, v, s, w, s.contours ? &ahead : nullptr, k, sink);
    }
    return throughCells ? m.ntri + 1 : std::max(k, 0) + 1;
}

} // namespace TESSELLib
