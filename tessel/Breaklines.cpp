#include "Breaklines.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "ModelFiles.h"
#include "ModelState.h"
#include "TesselTolerances.h"
#include "TextFormat.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

constexpr int32_t kMaxFeatures = 4000;
// The most triangles one breakline segment may cross: the list of triangles freed
// for the rebuilt cavity holds this many.
constexpr size_t kCavityLimit = 250;

uint64_t EdgeKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

const PointRecord& PointAt(ModelState& m, int32_t pent) {
    return m.bxy.At(static_cast<size_t>(pent - 1));
}

// The member of a duplicate ring that stands in the mesh.
int32_t RingAgent(ModelState& m, int32_t pent) {
    for (int32_t steps = 0; PointAt(m, pent).Has(kFag) && steps <= m.npts; ++steps)
        pent = PointAt(m, pent).agent;
    return pent;
}

// Every member of the ring of a point (the point alone when it has none).
std::vector<int32_t> RingOf(ModelState& m, int32_t pent) {
    std::vector<int32_t> ring{pent};
    for (int32_t p = PointAt(m, pent).agent; p != 0 && p != pent && ring.size() <= size_t(m.npts);
         p = PointAt(m, p).agent)
        ring.push_back(p);
    return ring;
}

std::string FeatureName(ModelState& m, int32_t find) {
    ReadFeature(m, find);
    return std::string(m.feature.Name());
}

class SegmentInserter {
public:
    SegmentInserter(ModelState& m, Mesh& mesh, const VertexNumbering& numbering, KnitStats& stats)
        : m_(m), mesh_(mesh), numbering_(numbering), stats_(stats) {}

    // Forces the segment from point `from` to point `to`, the breakline link from
    // `linkStart` to its successor.
    bool Insert(int32_t from, int32_t to, int32_t linkStart);
    // Whether the last segment crossed an earlier breakline (and was not forced).
    bool Crossed() const { return crossingFound_; }

private:
    struct Line {
        double x0, y0, dx, dy, length;
    };
    int Side(int32_t v) const;
    bool Forward(int32_t from, int32_t v) const;
    void MarkEdge(int32_t t, int edge);
    bool Cross(int32_t cur, int32_t t, int i, int32_t& reached);
    bool Rebuild(int32_t cur, int32_t stop);
    bool ReportCrossing(int32_t edgeA, int32_t edgeB);

    ModelState& m_;
    Mesh& mesh_;
    const VertexNumbering& numbering_;
    KnitStats& stats_;
    Line line_{};
    int32_t from_ = 0, to_ = 0, linkStart_ = 0;
    // An earlier breakline was crossed: the segment is not forced, and the rest of
    // its walk only reports further crossings.
    bool crossingFound_ = false;
    std::vector<int32_t> crossed_, left_, right_;
    // The link each forced edge came from: a segment through a point on its line
    // is forced as two edges, and neither joins the ends of its link.
    std::unordered_map<uint64_t, int32_t> forcedBy_;
    void RecordForced(int32_t va, int32_t vb) {
        forcedBy_[EdgeKey(std::min(va, vb), std::max(va, vb))] = linkStart_;
    }
};

int SegmentInserter::Side(int32_t v) const {
    double hare = (line_.dy * (mesh_.X(v) - line_.x0) - line_.dx * (mesh_.Y(v) - line_.y0)) / line_.length;
    return hare > kTiber ? 1 : hare < -kTiber ? -1 : 0;
}

bool SegmentInserter::Forward(int32_t from, int32_t v) const {
    return (mesh_.X(v) - mesh_.X(from)) * line_.dx + (mesh_.Y(v) - mesh_.Y(from)) * line_.dy > 0;
}

// An existing edge along the segment becomes a breakline in both its triangles.
void SegmentInserter::MarkEdge(int32_t t, int edge) {
    auto mark = [&](int32_t tri, int e) {
        MeshTriangle& m = mesh_.Triangles()[static_cast<size_t>(tri)];
        m.SetBreakline(e);
        if (m.Origin() == 0) m.SetOrigin(1);
    };
    const MeshTriangle& m = mesh_.Triangles()[static_cast<size_t>(t)];
    RecordForced(m.v[Mesh::Next(edge)], m.v[Mesh::Prev(edge)]);
    int32_t u = m.n[edge];
    mark(t, edge);
    if (u >= 0) mark(u, mesh_.EdgeTo(u, t));
}

bool SegmentInserter::Insert(int32_t from, int32_t to, int32_t linkStart) {
    from_ = from;
    to_ = to;
    linkStart_ = linkStart;
    crossingFound_ = false;
    int32_t a = numbering_.VertexOf(from), b = numbering_.VertexOf(to);
    line_ = {mesh_.X(a), mesh_.Y(a), mesh_.X(b) - mesh_.X(a), mesh_.Y(b) - mesh_.Y(a), 0};
    line_.length = std::hypot(line_.dx, line_.dy);
    if (line_.length < kShortestLine) {
        DebugLog(m_, Text() << "siding. line segment not defined. lend=" << from << " rend=" << to << '\n');
        return true;
    }
    int32_t cur = a;
    while (cur != b) {
        int32_t start = mesh_.TriangleAt(cur);
        int32_t t = start;
        bool found = false;
        for (size_t turns = 0; !found && turns < mesh_.Triangles().size(); ++turns) {
            const MeshTriangle& m = mesh_.Triangles()[static_cast<size_t>(t)];
            int i = mesh_.IndexOf(t, cur);
            int32_t v1 = m.v[Mesh::Next(i)], v2 = m.v[Mesh::Prev(i)];
            int s1 = Side(v1), s2 = Side(v2);
            if (s1 == 0 && Forward(cur, v1)) {
                if (!crossingFound_) MarkEdge(t, Mesh::Prev(i));
                cur = v1;
                found = true;
            } else if (s2 == 0 && Forward(cur, v2)) {
                if (!crossingFound_) MarkEdge(t, Mesh::Next(i));
                cur = v2;
                found = true;
            } else if (s1 > 0 && s2 < 0) {
                int32_t reached = -1;
                if (!Cross(cur, t, i, reached)) return false;
                cur = reached;
                found = true;
            } else {
                t = m.n[Mesh::Next(i)]; // the next triangle round cur, counter-clockwise
                if (t < 0 || t == start) return false;
            }
        }
        if (!found) return false;
    }
    return true;
}

// Walks from vertex cur across the edge opposite it in t until a vertex on the
// line; records the crossed triangles and the vertices left and right of the line.
// Every breakline crossed on the way is reported, each with its own lines (the host
// marks each); once one is crossed the cavity is left as it was.
bool SegmentInserter::Cross(int32_t cur, int32_t t, int i, int32_t& reached) {
    crossed_.assign(1, t);
    const MeshTriangle& first = mesh_.Triangles()[static_cast<size_t>(t)];
    int32_t right = first.v[Mesh::Next(i)], left = first.v[Mesh::Prev(i)];
    right_.assign(1, right);
    left_.assign(1, left);
    int edge = i;
    const int32_t target = numbering_.VertexOf(to_);
    for (;;) {
        const MeshTriangle& m = mesh_.Triangles()[static_cast<size_t>(t)];
        if (m.Breakline(edge)) {
            if (!ReportCrossing(right, left)) return false;
            crossingFound_ = true;
        }
        int32_t u = m.n[edge];
        if (u < 0) return false;
        int j = mesh_.EdgeTo(u, t);
        const MeshTriangle& mu = mesh_.Triangles()[static_cast<size_t>(u)];
        int32_t w = mu.v[j];
        crossed_.push_back(u);
        if (crossed_.size() > kCavityLimit) {
            ReportLine(m_, Text() << "error. breakline segment " << from_ << ' ' << to_
                                  << " crosses more than " << static_cast<int32_t>(kCavityLimit)
                                  << " triangles\n");
            return false;
        }
        int side = Side(w);
        if (w == target || side == 0) {
            reached = w;
            return crossingFound_ || Rebuild(cur, w);
        }
        if (side > 0) { // u = (w, left, right): the next edge is w-left, opposite right
            right = w;
            right_.push_back(w);
            edge = Mesh::Prev(j);
        } else {
            left = w;
            left_.push_back(w);
            edge = Mesh::Next(j);
        }
        t = u;
    }
}

// Replaces the crossed triangles by the knitting of the two sides of the segment
// cur-stop, reusing their numbers, and marks the segment as a breakline.
bool SegmentInserter::Rebuild(int32_t cur, int32_t stop) {
    std::vector<MeshTriangle>& tris = mesh_.Triangles();
    std::unordered_set<int32_t> cavity(crossed_.begin(), crossed_.end());
    struct Outside {
        int32_t triangle;
        bool breakline;
    };
    std::unordered_map<uint64_t, Outside> border;
    for (int32_t t : crossed_) {
        const MeshTriangle& m = tris[static_cast<size_t>(t)];
        for (int i = 0; i < 3; ++i)
            if (!cavity.count(m.n[i]))
                border[EdgeKey(m.v[Mesh::Next(i)], m.v[Mesh::Prev(i)])] = {m.n[i], m.Breakline(i)};
    }
    std::vector<int32_t> rightPolygon{cur, stop};
    rightPolygon.insert(rightPolygon.end(), right_.rbegin(), right_.rend());
    std::vector<int32_t> leftPolygon{stop, cur};
    leftPolygon.insert(leftPolygon.end(), left_.begin(), left_.end());
    std::vector<KnitTriangle> made;
    if (!KnitPolygon(mesh_, rightPolygon, made, stats_) || !KnitPolygon(mesh_, leftPolygon, made, stats_) ||
        made.size() != crossed_.size())
        return false;

    std::unordered_map<uint64_t, std::pair<int32_t, int>> inner;
    for (size_t k = 0; k < made.size(); ++k) {
        int32_t t = crossed_[k];
        MeshTriangle& m = tris[static_cast<size_t>(t)];
        m = MeshTriangle{
            {made[k][0], made[k][2], made[k][1]}, {-1, -1, -1}, 0}; // clockwise to counter-clockwise
        m.SetOrigin(2);
        for (int i = 0; i < 3; ++i) {
            int32_t a = m.v[Mesh::Next(i)], b = m.v[Mesh::Prev(i)];
            mesh_.SetTriangleAt(m.v[i], t);
            if (auto out = border.find(EdgeKey(a, b)); out != border.end()) {
                m.n[i] = out->second.triangle;
                if (out->second.breakline) m.SetBreakline(i);
                if (int32_t o = out->second.triangle; o >= 0) {
                    MeshTriangle& mo = tris[static_cast<size_t>(o)];
                    for (int e = 0; e < 3; ++e)
                        if (mo.v[Mesh::Next(e)] == b && mo.v[Mesh::Prev(e)] == a) mo.n[e] = t;
                }
            } else if (auto back = inner.find(EdgeKey(b, a)); back != inner.end()) {
                m.n[i] = back->second.first;
                tris[static_cast<size_t>(back->second.first)].n[back->second.second] = t;
                bool segment = (a == cur && b == stop) || (a == stop && b == cur);
                if (segment) {
                    RecordForced(a, b);
                    m.SetBreakline(i);
                    tris[static_cast<size_t>(back->second.first)].SetBreakline(back->second.second);
                }
            } else {
                inner.emplace(EdgeKey(a, b), std::make_pair(t, i));
            }
        }
    }
    return true;
}

bool SegmentInserter::ReportCrossing(int32_t edgeA, int32_t edgeB) {
    int32_t pa = numbering_.PentOf(edgeA), pb = numbering_.PentOf(edgeB);
    if (pa > m_.npts || pb > m_.npts) return false;
    std::string segmentName = FeatureName(m_, PointAt(m_, linkStart_).find);
    int32_t linkEnd = PointAt(m_, linkStart_).scent;
    int links = 0;
    auto reportLink = [&](int32_t start, int32_t end) {
        ++links;
        return ReportLine(m_, Text() << "break line <" << segmentName << "> " << linkStart_ << ' ' << linkEnd
                                     << ' ') &&
               ReportLine(m_, Text() << "crosses break line <" << FeatureName(m_, PointAt(m_, start).find)
                                     << "> " << start << ' ' << end << '\n');
    };
    for (int32_t u : RingOf(m_, pa))
        for (int32_t v : RingOf(m_, pb))
            for (auto [s, e] : {std::pair{u, v}, std::pair{v, u}})
                if (PointAt(m_, s).scent == e && !reportLink(s, e)) return false;
    if (links == 0) { // part of a link forced through a point on its line
        auto forced = forcedBy_.find(EdgeKey(std::min(edgeA, edgeB), std::max(edgeA, edgeB)));
        if (forced != forcedBy_.end() && !reportLink(forced->second, PointAt(m_, forced->second).scent))
            return false;
    }
    if (links == 0) {
        ReportLine(m_, "error. unidentified crossed breakline\n");
        return false;
    }
    if (links > 1 &&
        !ReportLine(m_, Text() << "crossed breakline comprises " << links << " coincident links\n"))
        return false;
    if (!ReportLine(m_, Text() << "segment " << from_ << ' ' << to_ << " crosses segment " << pa << ' ' << pb
                               << '\n'))
        return false;
    for (int32_t p : {from_, to_, pa, pb}) {
        const PointRecord& r = PointAt(m_, p);
        if (!ReportLine(m_, Text() << Pad{p, 5} << ' ' << r.pt << ' ' << Fixed{r.x, 3} << ' ' << Fixed{r.y, 3}
                                   << ' ' << Fixed{r.z, 3} << '\n'))
            return false;
    }
    // Where the two cross, and the level of each there.
    const PointRecord &s0 = PointAt(m_, from_), &s1 = PointAt(m_, to_), &e0 = PointAt(m_, pa),
                      &e1 = PointAt(m_, pb);
    double ex = e1.x - e0.x, ey = e1.y - e0.y;
    double denominator = line_.dx * ey - line_.dy * ex;
    double f = denominator == 0 ? 0 : ((e0.x - s0.x) * ey - (e0.y - s0.y) * ex) / denominator;
    double g = denominator == 0 ? 0 : ((e0.x - s0.x) * line_.dy - (e0.y - s0.y) * line_.dx) / denominator;
    double x = s0.x + f * line_.dx, y = s0.y + f * line_.dy;
    double segmentLevel = (s0.z == kNoLevel || s1.z == kNoLevel) ? kNoLevel : s0.z + f * (s1.z - s0.z);
    double edgeLevel = (e0.z == kNoLevel || e1.z == kNoLevel) ? kNoLevel : e0.z + g * (e1.z - e0.z);
    return ReportLine(m_, Text() << "crossing " << Fixed{x, 3} << ' ' << Fixed{y, 3} << " at levels "
                                 << Fixed{segmentLevel, 3} << " and " << Fixed{edgeLevel, 3} << "\n\n");
}

// Whether the walk along a string has work at point r: a breakline flag, or a
// link to no point of the model. Any other link just leads on.
bool ToFollow(const PointRecord& r, int32_t npts) {
    return r.scent < 0 || r.scent > npts || r.Has(kBseg);
}

// What one pass over the points, in pieces on threads, finds for the breakline
// pass: whether any point has work for the walk along the strings, and the points
// of no string that link somewhere or carry a breakline flag, in number order.
// The pass changes no point, so this holds throughout it.
struct LinkSurvey {
    bool anyToFollow = false;
    std::vector<int32_t> loose;
};

LinkSurvey SurveyLinks(const ModelState& m) {
    struct Piece {
        bool anyToFollow = false;
        std::vector<int32_t> loose;
    } pieces[kWorkPieces];
    ForEachPiece(static_cast<size_t>(std::max(m.npts, 0)), [&](size_t piece, size_t from, size_t to) {
        Piece& found = pieces[piece];
        for (size_t i = from; i < to; ++i) {
            const PointRecord& r = m.bxy.At(i);
            found.anyToFollow = found.anyToFollow || ToFollow(r, m.npts);
            if (r.find == 0 && (r.scent != 0 || r.Has(kBseg)))
                found.loose.push_back(static_cast<int32_t>(i + 1));
        }
    });
    LinkSurvey survey;
    for (const Piece& piece : pieces) {
        survey.anyToFollow = survey.anyToFollow || piece.anyToFollow;
        survey.loose.insert(survey.loose.end(), piece.loose.begin(), piece.loose.end());
    }
    return survey;
}

// False, after a report line naming it, when point p links to no point of the model
// (a damaged point file): its string cannot be followed.
bool LinkInModel(ModelState& m, int32_t p) {
    int32_t next = PointAt(m, p).scent;
    if (next >= 0 && next <= m.npts) return true;
    ReportLine(m, Text() << "error. point " << p << " links to " << next << ", no point of the model\n");
    return false;
}

// The point of p's feature after p that is in the mesh: the points left out
// (an erased shot, one without a level) are passed over, as a string dumped
// without them joins their neighbours. 0 when there is none before the
// string ends or comes back to p; a link of no feature is never passed on.
int32_t NextInMesh(ModelState& m, int32_t p) {
    const int32_t feature = PointAt(m, p).find;
    int32_t next = PointAt(m, p).scent;
    for (int32_t steps = 0; next > 0 && next <= m.npts && PointAt(m, next).Has(kExcl); ++steps) {
        const PointRecord& left = PointAt(m, next);
        if (feature == 0 || left.find != feature || steps > m.npts) return 0;
        next = left.scent == p ? 0 : left.scent;
    }
    return next > 0 && next <= m.npts ? next : 0;
}

// The ends of the breakline segment from point p; false when p starts none.
bool SegmentEnds(ModelState& m, int32_t p, int32_t& from, int32_t& to) {
    const PointRecord& r = PointAt(m, p);
    if (r.scent == 0 || r.Has(kExcl) || !r.Has(kBseg)) return false;
    const int32_t next = NextInMesh(m, p);
    if (next == 0) return false;
    from = RingAgent(m, p);
    to = RingAgent(m, next);
    return !PointAt(m, from).Has(kExcl) && !PointAt(m, to).Has(kExcl);
}

} // namespace

int ForceSegment(ModelState& m, Mesh& mesh, const VertexNumbering& numbering, int32_t from, int32_t to,
                 int32_t linkStart) {
    KnitStats stats;
    SegmentInserter inserter(m, mesh, numbering, stats);
    if (!inserter.Insert(from, to, linkStart)) return -1;
    return inserter.Crossed() ? 0 : 1;
}

bool InsertBreaklines(ModelState& m, Mesh& mesh, const VertexNumbering& numbering, KnitStats& stats) {
    if (m.nfeat > kMaxFeatures) return false;
    const LinkSurvey survey = SurveyLinks(m);
    SegmentInserter inserter(m, mesh, numbering, stats);
    int32_t from = 0, to = 0;
    for (int32_t n = 1; n <= m.nfeat; ++n) {
        if (!ReadFeature(m, n)) return false;
        if (!survey.anyToFollow) continue; // every step of the walk would pass on
        int32_t start = m.feature.Start;
        int32_t p = start;
        for (int32_t steps = 0; p > 0 && p <= m.npts && steps <= m.npts; ++steps) {
            if (ToFollow(PointAt(m, p), m.npts)) {
                if (!LinkInModel(m, p)) return false;
                if (SegmentEnds(m, p, from, to) && !inserter.Insert(from, to, p)) return false;
            }
            p = PointAt(m, p).scent;
            if (p == start) break;
        }
    }
    for (int32_t p : survey.loose) {
        const PointRecord& r = PointAt(m, p);
        if (!LinkInModel(m, p)) return false;
        if (SegmentEnds(m, p, from, to)) {
            if (!inserter.Insert(from, to, p)) return false;
        } else if (r.Has(kBseg)) {
            DebugLog(m, Text() << "unlinked breakline pt " << Pad{p, -3} << '\n');
        } else if (r.scent != 0) {
            DebugLog(m, Text() << "redundant link not breakline pt " << Pad{p, -3} << '\n');
        }
    }
    return true;
}

} // namespace TESSELLib
