#include "LocalRetriangulation.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BlockPlan.h"
#include "Knitting.h"
#include "Mesh.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "TesselTolerances.h"
#include "WorkPieces.h"
#include "platform/profile/FileContents.h"

namespace TESSELLib {
namespace {

// More changed points than this are triangulated whole.
constexpr size_t kMostNoted = 64;
constexpr uint32_t kPlainShade = 13;
constexpr uint32_t kKnittedShade = 15;

int32_t& Vertex(TriangleRecord& t, int i) {
    return i == 0 ? t.pent1 : i == 1 ? t.pent2 : t.pent3;
}
int32_t Vertex(const TriangleRecord& t, int i) {
    return i == 0 ? t.pent1 : i == 1 ? t.pent2 : t.pent3;
}
int32_t& Neighbour(TriangleRecord& t, int i) {
    return i == 0 ? t.opp1 : i == 1 ? t.opp2 : t.opp3;
}
int32_t Neighbour(const TriangleRecord& t, int i) {
    return i == 0 ? t.opp1 : i == 1 ? t.opp2 : t.opp3;
}
TriangleFlag EdgeBreak(int i) {
    return static_cast<TriangleFlag>(kBrk1 << i);
}
int After(int i) {
    return i == 2 ? 0 : i + 1;
}
int Before(int i) {
    return i == 0 ? 2 : i - 1;
}

// A point the triangulation puts into the mesh (unless it follows another in
// a duplicate ring).
bool Meshed(const PointRecord& p) {
    return !p.Has(kNonc) && p.z != kNoLevel;
}

// Whether a point setting changed nothing but whether the point is modelled.
bool OnlyModelledChanged(const PointRecord& a, const PointRecord& b) {
    const uint32_t modelled = kNonc | kExcl;
    return a.pt == b.pt && a.x == b.x && a.y == b.y && a.z == b.z && a.agent == b.agent && a.link == b.link &&
           a.scent == b.scent && a.find == b.find && (a.flags & ~modelled) == (b.flags & ~modelled);
}

// Whether a point of the mesh moved in plan (its level with it or not) and
// stays in the mesh, nothing else of it changed.
bool MovedInMesh(const PointRecord& a, const PointRecord& b) {
    return a.pt == b.pt && (a.x != b.x || a.y != b.y) && a.agent == b.agent && a.link == b.link &&
           a.scent == b.scent && a.find == b.find && a.flags == b.flags && Meshed(a) && Meshed(b);
}

// A triangle as a whole triangulation writes it: no property, no pick, hidden
// exactly when it has a frame vertex.
bool AsTriangulated(const TriangleRecord& t, int32_t npts) {
    const bool frame = t.pent1 > npts || t.pent2 > npts || t.pent3 > npts;
    const uint32_t shade = t.Shade();
    return (t.look & ~(0x1Fu << 8)) == 0 && (shade == kPlainShade || shade == kKnittedShade) &&
           !t.Has(kFreed) && !t.Has(kPicked) && t.Has(kFlax) == frame;
}

// The report of the last triangulation: the lines between its first model
// summary and the next (the duplicate rings and the crossing breaklines),
// with "\n" line ends. False when the report is not one a triangulation wrote.
bool TriangulationFindings(const ModelFileSet& set, std::string& findings) {
    std::optional<std::string> read = vn::files::ReadWholeFile(set.Spelled("RPT"));
    if (!read) read = vn::files::ReadWholeFile(set.Name("RPT"));
    if (!read) return false;
    const std::string& text = *read;
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    const std::string summary = "Model Summary\n";
    if (lf.compare(0, summary.size(), summary) != 0) return false;
    const size_t blockEnd = lf.find("\n\n");
    if (blockEnd == std::string::npos) return false;
    const size_t from = blockEnd + 2;
    size_t to = lf.find("\n" + summary, from - 1);
    to = to == std::string::npos ? lf.size() : to + 1;
    findings = from <= to ? lf.substr(from, to - from) : std::string();
    // Every line must be one of the duplicate or crossing findings.
    static const std::string_view kFindings[] = {"break line <", "crosses break line <",
                                                 "crossed breakline comprises", "segment ", "crossing "};
    for (size_t at = 0; at < findings.size();) {
        size_t end = findings.find('\n', at);
        if (end == std::string::npos) end = findings.size();
        const std::string_view line(findings.data() + at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == ' ' || (line[0] >= '0' && line[0] <= '9')) continue;
        if (std::none_of(std::begin(kFindings), std::end(kFindings),
                         [&](std::string_view start) { return line.starts_with(start); }))
            return false;
    }
    return true;
}

class LocalRun {
public:
    explicit LocalRun(ModelState& m) : m_(m) {}

    LocalResult Run(const ModelFileSet& set, const NotedPointChanges& noted);

private:
    LocalResult Whole(const char* why) {
        m_.wholeBecause = why;
        return LocalResult::kWhole;
    }
    PlanPoint At(int32_t pent) const {
        const PointRecord& p = pent <= m_.npts ? m_.bxy.At(static_cast<size_t>(pent - 1))
                                               : m_.fra.At(static_cast<size_t>(kFirstFramePent - pent));
        return {p.x, p.y};
    }
    double Orient(int32_t a, int32_t b, PlanPoint c) const {
        const PlanPoint pa = At(a), pb = At(b);
        return (pb.x - pa.x) * (c.y - pa.y) - (pb.y - pa.y) * (c.x - pa.x);
    }
    TriangleRecord& Tri(int32_t mut) { return m_.tri.At(static_cast<size_t>(mut - 1)); }
    void Touch(int32_t mut) { m_.tri.Touch(static_cast<size_t>(mut - 1)); }
    bool ValidTriangles();
    bool BreaklineEndsAt(const std::vector<int32_t>& changed) const;
    bool Holds(const TriangleRecord& t, PlanPoint q) const {
        return Orient(t.pent1, t.pent2, q) <= 0 && Orient(t.pent2, t.pent3, q) <= 0 &&
               Orient(t.pent3, t.pent1, q) <= 0;
    }
    int32_t WalkTo(PlanPoint q) const;
    template <class Test> std::vector<int32_t> Around(PlanPoint q, Test test) const;
    std::vector<int32_t> Star(int32_t pent, PlanPoint at) const;
    std::vector<int32_t> Holding(PlanPoint q) const;
    bool InCircle(int32_t mut, PlanPoint q, double filter = kInCircleFilter) const;
    // Points the other edge of `outside` that met the triangle on edge a -> b at `mut`.
    void Relink(int32_t outside, int32_t a, int32_t b, int32_t mut);
    const char* Remove(int32_t pent, PlanPoint at);
    const char* Insert(int32_t pent);
    void FreeTriangles(std::vector<int32_t> freed);
    bool WriteReport(const ModelFileSet& set, const std::string& findings);

    // How late the triangulation puts a point into the mesh: the frame's
    // corners first, then the points block by block (each block from its
    // highest number down), then the frame points along its sides.
    std::pair<int64_t, int64_t> Lateness(int32_t pent) const {
        if (pent > m_.npts) {
            const PointRecord& f = m_.fra.At(static_cast<size_t>(kFirstFramePent - pent));
            const bool corner =
                (f.x == frameLeft_ || f.x == frameRight_) && (f.y == frameBottom_ || f.y == frameTop_);
            return corner ? std::pair<int64_t, int64_t>{-1, pent}
                          : std::pair<int64_t, int64_t>{INT64_MAX, -pent};
        }
        return {blockOf_[static_cast<size_t>(pent)], -static_cast<int64_t>(pent)};
    }
    void FrameBox() {
        for (size_t k = 0; k < m_.fra.Count(); ++k) {
            const PointRecord& f = m_.fra.At(k);
            frameLeft_ = std::min(frameLeft_, f.x), frameRight_ = std::max(frameRight_, f.x);
            frameBottom_ = std::min(frameBottom_, f.y), frameTop_ = std::max(frameTop_, f.y);
        }
    }
    // Turns a triangle made here so that it starts at the point the
    // triangulation puts in last, as each triangle the mesh makes starts at the
    // point whose coming made it.
    void StartAtLatest(int32_t mut) {
        TriangleRecord& t = Tri(mut);
        int latest = 0;
        for (int i = 1; i < 3; ++i)
            if (Lateness(Vertex(t, i)) > Lateness(Vertex(t, latest))) latest = i;
        if (latest == 0) return;
        const TriangleRecord was = t;
        for (int i = 0; i < 3; ++i) {
            const int from = (i + latest) % 3;
            Vertex(t, i) = Vertex(was, from);
            Neighbour(t, i) = Neighbour(was, from);
            t.Set(EdgeBreak(i), was.Has(EdgeBreak(from)));
        }
        Touch(mut);
    }

    ModelState& m_;
    std::unique_ptr<std::atomic<uint8_t>[]> inMesh_; // by point number: a vertex of some triangle
    std::vector<int32_t> blockOf_;                   // by point number
    double frameLeft_ = 1e300, frameRight_ = -1e300, frameBottom_ = 1e300, frameTop_ = -1e300;
};

bool LocalRun::ValidTriangles() {
    const size_t count = static_cast<size_t>(m_.ntri);
    const int32_t npts = m_.npts;
    inMesh_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(npts) + 1);
    std::atomic<bool> valid{true};
    ForEachPiece(count, [&](size_t, size_t from, size_t to) {
        bool ok = true;
        for (size_t k = from; k < to && ok; ++k) {
            const TriangleRecord& t = m_.tri.At(k);
            ok = AsTriangulated(t, npts);
            for (int i = 0; i < 3 && ok; ++i) {
                const int32_t v = Vertex(t, i), n = Neighbour(t, i);
                ok = v >= 1 && v <= kFirstFramePent && (v <= npts || v >= m_.firstFrame) && n >= 0 &&
                     n <= m_.ntri;
                if (ok && v <= npts) inMesh_[static_cast<size_t>(v)].store(1, std::memory_order_relaxed);
            }
        }
        if (!ok) valid = false;
    });
    return valid;
}

// Whether a breakline of a string could start or end at a changed point, or
// pass over it: the point carries a breakline flag, or the point before it on
// its string does or is left out of the mesh (the strings pass over the
// points left out).
bool LocalRun::BreaklineEndsAt(const std::vector<int32_t>& changed) const {
    for (int32_t pent : changed) {
        const PointRecord& p = m_.bxy.At(static_cast<size_t>(pent - 1));
        if (p.Has(kBseg) || p.Has(kLex) || p.Has(kRex)) return true;
    }
    std::atomic<bool> found{false};
    ForEachPiece(static_cast<size_t>(m_.npts), [&](size_t, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const PointRecord& q = m_.bxy.At(i);
            if (q.scent == 0) continue;
            if (std::find(changed.begin(), changed.end(), q.scent) == changed.end()) continue;
            if (q.Has(kBseg) || q.Has(kExcl) || !Meshed(q)) found = true;
        }
    });
    return found;
}

// The triangle holding q (inside or on its border), walked to through the
// neighbour links from the sampled triangle nearest q; 0 when the walk leaves
// the mesh or goes on too long. Each step leaves across an edge q lies beyond,
// the edges tried from a turning start so that no run of steps goes round in
// a ring.
int32_t LocalRun::WalkTo(PlanPoint q) const {
    constexpr int32_t kSamples = 256;
    constexpr int kMostSteps = 1 << 16;
    int32_t mut = 0;
    double nearest = 0;
    for (int32_t k = 0; k < kSamples; ++k) {
        const int32_t at = 1 + static_cast<int32_t>(int64_t{m_.ntri} * k / kSamples);
        if (at > m_.ntri) break;
        const TriangleRecord& t = m_.tri.At(static_cast<size_t>(at - 1));
        double cx = 0, cy = 0;
        for (int i = 0; i < 3; ++i) cx += At(Vertex(t, i)).x, cy += At(Vertex(t, i)).y;
        const double d = (cx / 3 - q.x) * (cx / 3 - q.x) + (cy / 3 - q.y) * (cy / 3 - q.y);
        if (mut == 0 || d < nearest) mut = at, nearest = d;
    }
    int32_t from = 0;
    for (int step = 0; mut > 0 && step < kMostSteps; ++step) {
        const TriangleRecord& t = m_.tri.At(static_cast<size_t>(mut - 1));
        if (Holds(t, q)) return mut;
        int32_t next = 0;
        for (int k = 0; k < 3 && next == 0; ++k) {
            const int i = (step + k) % 3;
            if (Neighbour(t, i) != from && Orient(Vertex(t, After(i)), Vertex(t, Before(i)), q) > 0)
                next = Neighbour(t, i) > 0 ? Neighbour(t, i) : -1;
        }
        if (next == 0) { // q lies beyond only the edge come in by
            for (int i = 0; i < 3 && next == 0; ++i)
                if (Orient(Vertex(t, After(i)), Vertex(t, Before(i)), q) > 0) next = Neighbour(t, i);
        }
        if (next <= 0 || next > m_.ntri) return 0;
        from = mut;
        mut = next;
    }
    return 0;
}

// The triangles that pass `test`, in number order. They lie side by side round
// q (a point's star round the point, the triangles holding q round q): they are
// gathered through the neighbour links from the triangle holding q. Where the
// walk to q fails or ends in a triangle that fails the test, every triangle is
// tested.
template <class Test> std::vector<int32_t> LocalRun::Around(PlanPoint q, Test test) const {
    std::vector<int32_t> found;
    if (const int32_t start = WalkTo(q); start > 0 && test(m_.tri.At(static_cast<size_t>(start - 1)))) {
        found.push_back(start);
        for (size_t k = 0; k < found.size(); ++k) {
            const TriangleRecord& t = m_.tri.At(static_cast<size_t>(found[k] - 1));
            for (int i = 0; i < 3; ++i) {
                const int32_t u = Neighbour(t, i);
                if (u <= 0 || u > m_.ntri || std::find(found.begin(), found.end(), u) != found.end())
                    continue;
                if (test(m_.tri.At(static_cast<size_t>(u - 1)))) found.push_back(u);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<int32_t> pieces[kWorkPieces];
    ForEachPiece(static_cast<size_t>(m_.ntri), [&](size_t piece, size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
            if (test(m_.tri.At(k))) pieces[piece].push_back(static_cast<int32_t>(k + 1));
    });
    for (const auto& piece : pieces) found.insert(found.end(), piece.begin(), piece.end());
    return found;
}

// The triangles round point `pent`, which stands at `at` in the mesh.
std::vector<int32_t> LocalRun::Star(int32_t pent, PlanPoint at) const {
    return Around(at, [pent](const TriangleRecord& t) {
        return t.pent1 == pent || t.pent2 == pent || t.pent3 == pent;
    });
}

// The triangles that hold q inside or on their border (clockwise: q to the
// right of or on each edge).
std::vector<int32_t> LocalRun::Holding(PlanPoint q) const {
    return Around(q, [this, q](const TriangleRecord& t) { return Holds(t, q); });
}

// q lies clearly inside the circle through the triangle's corners (with a
// negative filter: inside, on it, or too near it to tell).
bool LocalRun::InCircle(int32_t mut, PlanPoint q, double filter) const {
    const TriangleRecord& t = m_.tri.At(static_cast<size_t>(mut - 1));
    // Counter-clockwise: pent1, pent3, pent2.
    const PlanPoint a = At(t.pent1), b = At(t.pent3), c = At(t.pent2);
    const double adx = a.x - q.x, ady = a.y - q.y, bdx = b.x - q.x, bdy = b.y - q.y;
    const double cdx = c.x - q.x, cdy = c.y - q.y;
    const double alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy, clift = cdx * cdx + cdy * cdy;
    const double bc = bdx * cdy - bdy * cdx, ca = cdx * ady - cdy * adx, ab = adx * bdy - ady * bdx;
    const double det = alift * bc + blift * ca + clift * ab;
    const double permanent = alift * std::fabs(bc) + blift * std::fabs(ca) + clift * std::fabs(ab);
    return det > filter * permanent;
}

void LocalRun::Relink(int32_t outside, int32_t a, int32_t b, int32_t mut) {
    if (outside <= 0) return;
    TriangleRecord& t = Tri(outside);
    for (int i = 0; i < 3; ++i)
        if (Vertex(t, After(i)) == b && Vertex(t, Before(i)) == a) Neighbour(t, i) = mut;
    Touch(outside);
}

// A triangle a -> b -> c (clockwise) as the triangulation writes it.
TriangleRecord NewRecord(int32_t a, int32_t b, int32_t c, int32_t npts) {
    TriangleRecord r;
    r.pent1 = a;
    r.pent2 = b;
    r.pent3 = c;
    r.Set(kFlax, a > npts || b > npts || c > npts);
    r.SetShade(kPlainShade);
    return r;
}

// Takes the point out of the mesh, where it stands at `at`: its triangles go,
// and the hole they leave is knitted again from its border. Null when done,
// else why it cannot be.
const char* LocalRun::Remove(int32_t pent, PlanPoint at) {
    const std::vector<int32_t> star = Star(pent, at);
    if (star.size() < 3) return "a point leaving has too few triangles";
    // Triangles knitted along a breakline are the breakline's: the whole
    // triangulation knits them again round the points left.
    for (int32_t mut : star)
        if (m_.tri.At(static_cast<size_t>(mut - 1)).Origin() == 2)
            return "a point leaving has triangles knitted along a breakline";
    struct Side {
        int32_t from, to, outside;
        bool breakline;
    };
    std::unordered_map<int32_t, size_t> sideFrom; // the side starting at a vertex
    std::vector<Side> sides;
    for (int32_t mut : star) {
        const TriangleRecord& t = m_.tri.At(static_cast<size_t>(mut - 1));
        int i = 0;
        while (Vertex(t, i) != pent) ++i;
        if (t.Has(EdgeBreak(After(i))) || t.Has(EdgeBreak(Before(i))))
            return "a breakline ends at a point leaving";
        const Side side{Vertex(t, After(i)), Vertex(t, Before(i)), Neighbour(t, i), t.Has(EdgeBreak(i))};
        if (side.from > m_.npts || side.to > m_.npts) return "a point leaving lies next to the frame";
        if (!sideFrom.emplace(side.from, sides.size()).second) return "a point leaving has a broken star";
        sides.push_back(side);
    }
    // The hole's border, clockwise (the hole to the right of each side).
    std::vector<int32_t> border;
    std::vector<size_t> sideOf;
    for (size_t s = 0; border.size() < sides.size();) {
        border.push_back(sides[s].from);
        sideOf.push_back(s);
        auto next = sideFrom.find(sides[s].to);
        if (next == sideFrom.end()) return "a point leaving has an open star";
        s = next->second;
        if (s == 0 && border.size() < sides.size()) return "a point leaving has a broken star";
    }
    if (sides[sideOf.back()].to != border.front()) return "a point leaving has a broken star";

    std::vector<PlanPoint> corners;
    for (int32_t v : border) corners.push_back(At(v));
    const Mesh local(corners, corners.size());
    std::vector<int32_t> polygon(border.size());
    for (size_t k = 0; k < polygon.size(); ++k) polygon[k] = static_cast<int32_t>(k);
    std::vector<KnitTriangle> made;
    KnitStats stats;
    if (!KnitPolygon(local, polygon, made, stats) || made.size() != border.size() - 2)
        return "the hole of a point leaving could not be knitted";
    // The knitted triangles must cover the hole once: their areas add up to its area.
    double hole = 0, covered = 0;
    for (size_t k = 0; k < border.size(); ++k) {
        const PlanPoint a = corners[k], b = corners[(k + 1) % corners.size()];
        hole += a.x * b.y - b.x * a.y;
    }
    for (const KnitTriangle& t : made) {
        const double twice = -local.Orient(t[0], t[1], t[2]); // clockwise: positive
        if (!(twice > kTiber)) return "the hole of a point leaving knits flat triangles";
        covered += twice;
    }
    hole = -hole;
    if (!(std::fabs(covered - hole) <= 1e-9 * std::max(1.0, hole)))
        return "the hole of a point leaving is not star-shaped";

    // The knitted triangles take the star's first numbers; the other two go.
    std::vector<int32_t> slots = star;
    std::sort(slots.begin(), slots.end());
    std::unordered_map<uint64_t, std::pair<int32_t, int>> inner; // directed edge -> triangle, index
    auto key = [](int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    std::unordered_map<uint64_t, size_t> borderSide;
    for (size_t k = 0; k < border.size(); ++k)
        borderSide[key(border[k], border[(k + 1) % border.size()])] = k;
    for (size_t k = 0; k < made.size(); ++k) {
        const int32_t mut = slots[k];
        TriangleRecord r = NewRecord(border[size_t(made[k][0])], border[size_t(made[k][1])],
                                     border[size_t(made[k][2])], m_.npts);
        for (int i = 0; i < 3; ++i) {
            const int32_t a = Vertex(r, After(i)), b = Vertex(r, Before(i));
            if (auto side = borderSide.find(key(a, b)); side != borderSide.end()) {
                const Side& s = sides[sideOf[side->second]];
                Neighbour(r, i) = s.outside;
                r.Set(EdgeBreak(i), s.breakline);
                if (s.breakline) r.SetOrigin(1);
                Relink(s.outside, a, b, mut);
            } else if (auto back = inner.find(key(b, a)); back != inner.end()) {
                Neighbour(r, i) = back->second.first;
                Neighbour(Tri(back->second.first), back->second.second) = mut;
            } else {
                inner.emplace(key(a, b), std::make_pair(mut, i));
            }
        }
        Tri(mut) = r;
        Touch(mut);
    }
    for (size_t k = 0; k < made.size(); ++k) StartAtLatest(slots[k]);
    FreeTriangles({slots.end() - 2, slots.end()});
    PointRecord& p = m_.bxy.At(static_cast<size_t>(pent - 1));
    if (!Meshed(p)) { // out of the mesh, not moving within it
        p.Set(kExcl, true);
        m_.bxy.Touch(static_cast<size_t>(pent - 1));
    }
    return nullptr;
}

// Drops the freed triangles: the last triangles take their numbers.
void LocalRun::FreeTriangles(std::vector<int32_t> freed) {
    std::sort(freed.rbegin(), freed.rend());
    for (int32_t f : freed) {
        const int32_t last = m_.ntri;
        if (f != last) {
            Tri(f) = Tri(last);
            Touch(f);
            const TriangleRecord moved = Tri(f);
            for (int i = 0; i < 3; ++i) {
                const int32_t n = Neighbour(moved, i);
                if (n <= 0) continue;
                TriangleRecord& t = Tri(n);
                for (int j = 0; j < 3; ++j)
                    if (Neighbour(t, j) == last) Neighbour(t, j) = f;
                Touch(n);
            }
        }
        m_.ntri = last - 1;
    }
    m_.tri.Shorten(static_cast<size_t>(m_.ntri));
}

// Puts the point back: the triangles whose circles hold it, reached from the
// one it lies in without crossing a breakline, make way for a fan round it.
const char* LocalRun::Insert(int32_t pent) {
    const PlanPoint q = At(pent);
    // The triangle it lies in, or the two either side of the edge it lies on.
    const std::vector<int32_t> holding = Holding(q);
    if (holding.empty() || holding.size() > 2) return "a point coming back lies on a vertex";
    if (holding.size() == 2) {
        const TriangleRecord& t = m_.tri.At(static_cast<size_t>(holding[0] - 1));
        int shared = -1;
        for (int i = 0; i < 3; ++i)
            if (Neighbour(t, i) == holding[1]) shared = i;
        if (shared < 0 || t.Has(EdgeBreak(shared))) return "a point coming back lies on a breakline";
    }
    std::vector<int32_t> cavity = holding;
    for (size_t k = 0; k < cavity.size(); ++k) {
        const TriangleRecord t = m_.tri.At(static_cast<size_t>(cavity[k] - 1));
        for (int i = 0; i < 3; ++i) {
            const int32_t u = Neighbour(t, i);
            if (u <= 0 || t.Has(EdgeBreak(i)) || std::find(cavity.begin(), cavity.end(), u) != cavity.end())
                continue;
            if (InCircle(u, q)) cavity.push_back(u);
        }
    }
    struct Side {
        int32_t from, to, outside;
        bool breakline;
    };
    std::vector<Side> sides;
    for (int32_t mut : cavity) {
        const TriangleRecord& t = m_.tri.At(static_cast<size_t>(mut - 1));
        for (int i = 0; i < 3; ++i) {
            const int32_t u = Neighbour(t, i);
            if (u > 0 && std::find(cavity.begin(), cavity.end(), u) != cavity.end()) continue;
            sides.push_back({Vertex(t, After(i)), Vertex(t, Before(i)), u, t.Has(EdgeBreak(i))});
        }
    }
    if (sides.size() != cavity.size() + 2) return "the triangles round a point coming back have holes";
    // A breakline the point comes next to must stay an edge the mesh would
    // make without it (else the whole triangulation knits along it), and the
    // triangles it replaces none knitted along a breakline.
    for (int32_t mut : cavity)
        if (m_.tri.At(static_cast<size_t>(mut - 1)).Origin() == 2)
            return "a point coming back takes triangles knitted along a breakline";
    for (const Side& side : sides)
        if (side.breakline && side.outside > 0 &&
            (Tri(side.outside).Origin() == 2 || InCircle(side.outside, q, -kInCircleFilter)))
            return "a point coming back reaches across a breakline";
    std::unordered_map<int32_t, size_t> byFrom, byTo;
    for (size_t s = 0; s < sides.size(); ++s) {
        const PlanPoint a = At(sides[s].from);
        if (std::fabs(a.x - q.x) <= 2 * kQuantum && std::fabs(a.y - q.y) <= 2 * kQuantum)
            return "a point coming back lies as near another as a duplicate";
        if (!(Orient(sides[s].from, sides[s].to, q) < -kTiber))
            return "a point coming back sees a side edge-on";
        if (!byFrom.emplace(sides[s].from, s).second || !byTo.emplace(sides[s].to, s).second)
            return "the triangles round a point coming back are not star-shaped";
    }
    std::vector<int32_t> slots = cavity;
    std::sort(slots.begin(), slots.end());
    slots.push_back(m_.ntri + 1);
    slots.push_back(m_.ntri + 2);
    for (size_t s = 0; s < sides.size(); ++s) {
        TriangleRecord r = NewRecord(sides[s].from, sides[s].to, pent, m_.npts);
        auto next = byFrom.find(sides[s].to), previous = byTo.find(sides[s].from);
        if (next == byFrom.end() || previous == byTo.end())
            return "the triangles round a point coming back are open";
        r.opp1 = slots[next->second];     // across to -> pent
        r.opp2 = slots[previous->second]; // across pent -> from
        r.opp3 = sides[s].outside;
        r.Set(kBrk3, sides[s].breakline);
        if (sides[s].breakline) r.SetOrigin(1);
        const int32_t mut = slots[s];
        if (static_cast<size_t>(mut) > m_.tri.Count()) {
            m_.triangle = r;
            if (!WriteTriangle(m_, mut)) return "a triangle could not be written";
        } else {
            Tri(mut) = r;
            Touch(mut);
        }
    }
    m_.ntri += 2;
    for (size_t s = 0; s < sides.size(); ++s) Relink(sides[s].outside, sides[s].from, sides[s].to, slots[s]);
    for (int32_t mut : slots) StartAtLatest(mut);
    return nullptr;
}

bool LocalRun::WriteReport(const ModelFileSet& set, const std::string& findings) {
    if (!m_.rpt.Close() || !m_.rpt.Open(set.Name("RPT"), true)) return false;
    return WriteModelSummary(m_) && m_.rpt.Append(findings) && WriteModelSummary(m_);
}

LocalResult LocalRun::Run(const ModelFileSet& set, const NotedPointChanges& noted) {
    if (m_.debugMode) return Whole("debug mode");
    if (noted.before.empty() || noted.model != set.Spelled("TRI")) return Whole("no point changes noted");
    if (noted.tooMany) return Whole("too many points changed");
    if (std::ifstream(set.Spelled("SCR")).good() || std::ifstream(set.Name("SCR")).good())
        return Whole("the model has an edit script");
    std::string findings;
    if (!TriangulationFindings(set, findings)) return Whole("the report is not a triangulation's");
    if (!OpenModel(m_, set)) return Whole("the model could not be opened");
    if (m_.npts != noted.npts || m_.bxy.Count() < static_cast<size_t>(m_.npts) ||
        m_.tri.Count() != static_cast<size_t>(m_.ntri) || m_.ntri == 0)
        return Whole("the points changed in number");
    std::vector<int32_t> leaving, coming, changed;
    std::vector<std::pair<int32_t, bool>> toggled;
    std::vector<std::pair<int32_t, PlanPoint>> moved; // each with its place before
    for (const auto& [pent, before] : noted.before) {
        if (pent < 1 || pent > m_.npts) return Whole("a point changed outside the model");
        const PointRecord& now = m_.bxy.At(static_cast<size_t>(pent - 1));
        if (MovedInMesh(before, now)) {
            if (now.agent != 0 || now.Has(kFag) || now.link != 0) return Whole("a duplicate point moved");
            // The extents, which place the frame, stay as they were only when the
            // point lies inside them both before and after.
            const Extents& e = m_.extents;
            for (const PointRecord* p : {&before, &now})
                if (!(p->x > e.xmin && p->x < e.xmax && p->y > e.ymin && p->y < e.ymax))
                    return Whole("a point moved to or from the edge of the survey");
            moved.emplace_back(pent, PlanPoint{before.x, before.y});
            continue;
        }
        if (!OnlyModelledChanged(before, now)) return Whole("a point moved or was linked again");
        if (Meshed(before) == Meshed(now)) continue;
        if (now.agent != 0 || now.Has(kFag) || now.link != 0) return Whole("a duplicate point changed");
        (Meshed(now) ? coming : leaving).push_back(pent);
        changed.push_back(pent);
        toggled.emplace_back(pent, Meshed(now));
    }
    if (!ValidTriangles()) return Whole("the triangles carry properties or hidden marks");
    if (m_.nframe != static_cast<int32_t>(m_.fra.Count())) return Whole("the frame is not the model's");
    // The mesh must hold exactly the points the model had before the changes.
    std::atomic<bool> agrees{true};
    ForEachPiece(static_cast<size_t>(m_.npts), [&](size_t, size_t from, size_t to) {
        bool ok = true;
        for (size_t i = from; i < to && ok; ++i) {
            const PointRecord& p = m_.bxy.At(i);
            const int32_t pent = static_cast<int32_t>(i + 1);
            bool expected = Meshed(p) && !p.Has(kFag);
            if (std::find(changed.begin(), changed.end(), pent) != changed.end()) expected = !expected;
            ok = expected == (inMesh_[i + 1].load(std::memory_order_relaxed) != 0) && !p.Has(kLex) &&
                 !p.Has(kRex) && p.link == 0;
        }
        if (!ok) agrees = false;
    });
    if (!agrees) return Whole("the mesh does not hold the points the model had");
    if (changed.empty() && moved.empty()) {
        ++m_.localUpdates;
        return WriteReport(set, findings) && CloseModelFiles(m_) ? LocalResult::kDone
                                                                 : Whole("the files could not be written");
    }
    std::vector<int32_t> touched = changed;
    for (const auto& [pent, from] : moved) touched.push_back(pent);
    if (BreaklineEndsAt(touched)) return Whole("a breakline ends at a changed point");
    const double margin =
        (std::max(m_.extents.xmax - m_.extents.xmin, m_.extents.ymax - m_.extents.ymin) + 1) * m_.frameFactor;
    if (!SameFrameWithout(m_.extents, m_.npts, m_.bxy, toggled, moved, margin, &blockOf_))
        return Whole("the frame changes");
    FrameBox();
    for (int32_t pent : leaving)
        if (const char* why = Remove(pent, At(pent))) return Whole(why);
    // A point moved leaves from where it was and comes back where it is.
    for (const auto& [pent, from] : moved)
        if (const char* why = Remove(pent, from)) return Whole(why);
    for (const auto& [pent, from] : moved) coming.push_back(pent);
    for (int32_t pent : coming)
        if (const char* why = Insert(pent)) return Whole(why);
    // A mesh built in one piece starts each triangle at its latest point: the
    // blocks' order may have changed with the points, and every triangle
    // follows it as the whole triangulation's would (the frame's and those
    // knitted along breaklines aside).
    if (static_cast<size_t>(m_.npts) < m_.bandPoints)
        for (int32_t mut = 1; mut <= m_.ntri; ++mut) {
            const TriangleRecord& t = m_.tri.At(static_cast<size_t>(mut - 1));
            if (t.Origin() != 2 && t.pent1 <= m_.npts && t.pent2 <= m_.npts && t.pent3 <= m_.npts)
                StartAtLatest(mut);
        }
    if (!WriteReport(set, findings) || !CloseModelFiles(m_)) return Whole("the files could not be written");
    m_.landmarks.ntri = -1; // the triangles' numbers moved: the walks' landmarks are made again
    m_.currentTriangle = 0;
    ++m_.localUpdates;
    return LocalResult::kDone;
}

} // namespace

void NotePointChange(ModelState& m, const ModelFileSet& set, int32_t pent) {
    NotedPointChanges& noted = m.pointChanges;
    const std::string model = set.Spelled("TRI");
    if (noted.model != model) noted = NotedPointChanges{model, m.npts, {}, false};
    if (noted.npts != m.npts) noted.tooMany = true; // points were added meanwhile
    if (pent < 1 || pent > m.npts || static_cast<size_t>(pent) > m.bxy.Count()) {
        noted.tooMany = true; // something unknown changed: the whole model is triangulated
        return;
    }
    for (const auto& [known, before] : noted.before)
        if (known == pent) return;
    if (noted.before.size() >= kMostNoted) {
        noted.tooMany = true;
        return;
    }
    noted.before.emplace_back(pent, m.bxy.At(static_cast<size_t>(pent - 1)));
}

void ForgetPointChanges(ModelState& m) {
    m.pointChanges = NotedPointChanges{};
}

LocalResult RetriangulateLocally(ModelState& m, const ModelFileSet& set) {
    const NotedPointChanges noted = std::move(m.pointChanges);
    ForgetPointChanges(m);
    LocalRun run(m);
    return run.Run(set, noted);
}

} // namespace TESSELLib
