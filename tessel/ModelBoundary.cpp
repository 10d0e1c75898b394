#include "ModelBoundary.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "FailureCodes.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "SharedRoutines.h"
#include "StringEdges.h"
#include "TextFormat.h"
#include "Triangulation.h"

namespace TESSELLib {
namespace {

constexpr int kMaxFloodDepth = 300;

int32_t Vertex(const TriangleRecord& t, int i) {
    return i == 0 ? t.pent1 : (i == 1 ? t.pent2 : t.pent3);
}
int32_t Neighbour(const TriangleRecord& t, int i) {
    return i == 0 ? t.opp1 : (i == 1 ? t.opp2 : t.opp3);
}
TriangleFlag EdgeBreak(int i) {
    return static_cast<TriangleFlag>(kBrk1 << i);
}

bool HasFrameVertex(const ModelState& m, const TriangleRecord& t) {
    return t.pent1 > m.npts || t.pent2 > m.npts || t.pent3 > m.npts;
}

// The triangles whose border with the visible ones becomes boundary strings.
class HiddenTriangles {
public:
    // Every hidden triangle: the outline of a model that is joined to another.
    static HiddenTriangles All(const ModelState& m) {
        HiddenTriangles set(m);
        for (size_t k = 0; k < set.count_; ++k) set.hidden_[k + 1] = m.tri.At(k).Has(kFlax);
        return set;
    }

    // The triangles the user hid, for a model triangulated again. The frame's
    // triangles are made again round the points that stay, so their border is
    // not kept: kept, it would run through a point that leaves (a shot erased
    // on the edge of the survey), and the hidden state would flood in where
    // the point was. Likewise a point that leaves takes the triangles round it
    // into a hidden region it touches, so that the region's border runs
    // through points that stay.
    static HiddenTriangles ByUser(const ModelState& m) {
        HiddenTriangles set(m);
        std::vector<int32_t> grown;
        for (size_t k = 0; k < set.count_; ++k) {
            const TriangleRecord& t = m.tri.At(k);
            if (!t.Has(kFlax) || HasFrameVertex(m, t)) continue;
            set.hidden_[k + 1] = 1;
            grown.push_back(static_cast<int32_t>(k + 1));
        }
        set.TakeStarsOfLeavingPoints(m, grown);
        return set;
    }

    bool Has(int32_t mut) const {
        return mut > 0 && static_cast<size_t>(mut) <= count_ && hidden_[size_t(mut)];
    }

    // How many points marking the border can add: one a hidden triangle's edge
    // toward a neighbour at most.
    size_t MostBoundaryPoints(const ModelState& m) const {
        size_t most = 0;
        for (size_t k = 0; k < count_; ++k) {
            const TriangleRecord& t = m.tri.At(k);
            if (hidden_[k + 1]) most += (t.opp1 != 0) + (t.opp2 != 0) + (t.opp3 != 0);
        }
        return most;
    }

private:
    explicit HiddenTriangles(const ModelState& m)
        : count_(std::min(m.tri.Count(), static_cast<size_t>(std::max(m.ntri, 0)))), hidden_(count_ + 1, 0) {}

    // A model point that the next triangulation leaves out.
    static bool Leaving(const ModelState& m, int32_t pent) {
        if (pent < 1 || pent > m.npts || static_cast<size_t>(pent) > m.bxy.Count()) return false;
        const PointRecord& p = m.bxy.At(static_cast<size_t>(pent - 1));
        return p.Has(kNonc) || p.z == kNoLevel;
    }

    // Adds, until none is left, the model triangles round every leaving vertex
    // of a triangle of the set; `from` holds the set's triangles to look at.
    void TakeStarsOfLeavingPoints(const ModelState& m, std::vector<int32_t> from) {
        std::vector<size_t> starStart, star; // the triangles round each point, built when first needed
        std::vector<char> taken;
        while (!from.empty()) {
            const TriangleRecord t = m.tri.At(static_cast<size_t>(from.back() - 1));
            from.pop_back();
            for (int i = 0; i < 3; ++i) {
                const int32_t v = Vertex(t, i);
                if (!Leaving(m, v)) continue;
                if (starStart.empty()) BuildStars(m, starStart, star), taken.assign(size_t(m.npts) + 1, 0);
                if (taken[size_t(v)]) continue;
                taken[size_t(v)] = 1;
                for (size_t s = starStart[size_t(v)]; s < starStart[size_t(v) + 1]; ++s) {
                    const size_t k = star[s];
                    if (hidden_[k + 1] || HasFrameVertex(m, m.tri.At(k))) continue;
                    hidden_[k + 1] = 1;
                    from.push_back(static_cast<int32_t>(k + 1));
                }
            }
        }
    }

    void BuildStars(const ModelState& m, std::vector<size_t>& start, std::vector<size_t>& star) const {
        const size_t points = static_cast<size_t>(std::max(m.npts, 0));
        start.assign(points + 2, 0);
        auto each = [&](auto&& visit) {
            for (size_t k = 0; k < count_; ++k)
                for (int i = 0; i < 3; ++i)
                    if (const int32_t v = Vertex(m.tri.At(k), i); v >= 1 && size_t(v) <= points)
                        visit(size_t(v), k);
        };
        each([&](size_t v, size_t) { ++start[v + 1]; });
        for (size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
        star.assign(start.back(), 0);
        std::vector<size_t> fill(start.begin(), start.end() - 1);
        each([&](size_t v, size_t k) { star[fill[v]++] = k; });
    }

    size_t count_;
    std::vector<char> hidden_; // by triangle number
};

// Sets the breakline bit of the edge of triangle `mut` that it shares with `other`.
bool FlagSharedEdge(ModelState& m, int32_t mut, int32_t other) {
    if (!ReadTriangle(m, mut)) return false;
    TriangleRecord& t = m.triangle;
    for (int i = 0; i < 3; ++i)
        if (Neighbour(t, i) == other) t.Set(EdgeBreak(i), true);
    return WriteTriangle(m, mut);
}

// Appends a copy of p, joined to p's duplicate ring, that starts a one-segment
// boundary string from p to q with the outside on its left.
bool AddBoundaryPoint(ModelState& m, int32_t p, int32_t q) {
    int32_t added = m.npts + 1;
    if (added >= m.firstFrame || added > kMaxPoints || !ReadPoint(m, p)) return false;
    PointRecord copy = m.point;
    m.point.agent = added;
    if (!WritePoint(m, p)) return false;
    copy.agent = copy.agent != 0 ? copy.agent : p;
    copy.find = 0;
    copy.scent = q;
    copy.link = 0;
    copy.Set(kFag, true);
    copy.Set(kStr, true);
    copy.Set(kBseg, true);
    copy.Set(kLex, true);
    copy.Set(kRex, false);
    m.point = copy;
    m.npts = added;
    return WritePoint(m, added);
}

// Records the hidden side of the edge p-q of hidden triangle `mut`, given in the
// order of its visible neighbour.
bool MarkBoundaryEdge(ModelState& m, const HiddenTriangles& hidden, int32_t mut, int32_t neighbour, int32_t p,
                      int32_t q) {
    if (neighbour == 0) return true;
    if (!ReadTriangle(m, neighbour)) return false;
    if (m.triangle.Has(kFlax) || hidden.Has(neighbour)) return true;
    if (!ReportLine(m, Text() << "boundary edge " << p << ' ' << q << '\n')) return false;
    int32_t start = 0;
    int along = StringAlongEdge(m, p, q, &start);
    if (along < 0) return false;
    bool flagEdges = true;
    if (along == 0) {
        if (!AddBoundaryPoint(m, p, q)) return false;
    } else {
        PointRecord& point = m.point; // the segment's start, left there by StringAlongEdge
        point.Set(kLex, along == 1);
        point.Set(kRex, along == 2);
        flagEdges = !point.Has(kBseg);
        point.Set(kBseg, true);
        if (!WritePoint(m, start)) return false;
    }
    return !flagEdges || (FlagSharedEdge(m, neighbour, mut) && FlagSharedEdge(m, mut, neighbour));
}

// 1 when a copy of a starts a boundary segment to a copy of b with the outside on
// its left, 2 when a copy of b starts one to a copy of a with the outside on its
// right, 0 when neither, -1 when such a segment carries a side mark but no breakline.
int BoundarySideOf(ModelState& m, int32_t a, int32_t b) {
    std::vector<int32_t> as = DuplicateRing(m, a), bs = DuplicateRing(m, b);
    if (as.empty() || bs.empty()) return -1;
    // Does a copy of `from` start a segment to a copy of `to` carrying `mark`?
    auto marked = [&m](const std::vector<int32_t>& from, const std::vector<int32_t>& to, PointFlag mark) {
        for (int32_t f : from) {
            if (!ReadPoint(m, f)) return -1;
            const PointRecord p = m.point;
            for (int32_t t : to) {
                if (p.scent != t || !p.Has(mark)) continue;
                return p.Has(kBseg) ? 1 : -1;
            }
        }
        return 0;
    };
    int left = marked(as, bs, kLex);
    if (left != 0) return left;
    int right = marked(bs, as, kRex);
    return right > 0 ? 2 : right;
}

bool HideExteriorTriangles(ModelState& m) {
    for (int32_t mut = 1; mut <= m.ntri; ++mut) {
        if (!ReadTriangle(m, mut)) return false;
        TriangleRecord t = m.triangle;
        if (t.Has(kFlax)) continue;
        for (int i = 0; i < 3; ++i) {
            if (!t.Has(EdgeBreak(i))) continue;
            // The edge against the triangle's own order: the triangle lies on its left.
            int side = BoundarySideOf(m, Vertex(t, (i + 2) % 3), Vertex(t, (i + 1) % 3));
            if (side < 0) return false;
            if (side == 0) continue;
            t.Set(kFlax, true);
            m.triangle = t;
            if (!WriteTriangle(m, mut)) return false;
            DebugLog(m, Text() << "triangle " << mut << " made invisible\n");
            break;
        }
    }
    return true;
}

// Spreads the hidden state from triangle to triangle; the outer loop of CleanModel
// floods from the triangles above its position when it reaches them.
class Flood {
public:
    explicit Flood(ModelState& m) : m_(m) {}

    bool FromHidden(int32_t mut) {
        loopPosition_ = mut;
        depth_ = 0;
        if (!ReadTriangle(m_, mut)) return false;
        const TriangleRecord t = m_.triangle;
        if (!WriteLine(mut, t)) return false;
        for (int i = 0; i < 3; ++i)
            if (Neighbour(t, i) != 0 && !t.Has(EdgeBreak(i)) && !Hide(Neighbour(t, i), mut)) return false;
        return true;
    }

private:
    bool Hide(int32_t mut, int32_t from) {
        if (++depth_ > kMaxFloodDepth) return false;
        if (!ReadTriangle(m_, mut)) return false;
        TriangleRecord t = m_.triangle;
        if (!WriteLine(mut, t)) return false;
        if (!t.Has(kFlax)) {
            t.Set(kFlax, true);
            m_.triangle = t;
            if (!WriteTriangle(m_, mut)) return false;
            if (mut < loopPosition_)
                for (int i = 0; i < 3; ++i) {
                    int32_t next = Neighbour(t, i);
                    if (next != 0 && next != from && !t.Has(EdgeBreak(i)) && !Hide(next, mut)) return false;
                }
        }
        --depth_;
        return ReadTriangle(m_, from) && WriteLine(from, m_.triangle);
    }

    bool WriteLine(int32_t mut, const TriangleRecord& t) {
        return ReportLine(m_, Text() << "mut=" << mut << " opp1=" << t.opp1 << " opp2=" << t.opp2
                                     << " opp3=" << t.opp3 << " flax=" << (t.Has(kFlax) ? 1 : 0)
                                     << " curl=" << depth_ << '\n');
    }

    ModelState& m_;
    int32_t loopPosition_ = 0;
    int depth_ = 0;
};

bool MarkBoundary(ModelState& m, const HiddenTriangles& hidden) {
    // Room for the points added, so that the point records are not moved as they grow.
    if (m.bxy.IsOpen()) m.bxy.Reserve(m.bxy.Count() + hidden.MostBoundaryPoints(m));
    for (int32_t mut = 1; mut <= m.ntri; ++mut) {
        if (!hidden.Has(mut)) continue;
        if (!ReadTriangle(m, mut)) return false;
        const TriangleRecord t = m.triangle;
        if (!MarkBoundaryEdge(m, hidden, mut, t.opp1, t.pent3, t.pent2) ||
            !MarkBoundaryEdge(m, hidden, mut, t.opp2, t.pent1, t.pent3) ||
            !MarkBoundaryEdge(m, hidden, mut, t.opp3, t.pent2, t.pent1))
            return false;
    }
    return true;
}

bool Fail(ModelState& m, FailureCode code) {
    FailWithCode(m, code);
    return false;
}

} // namespace

size_t MostBoundaryPoints(const ModelState& m) {
    return HiddenTriangles::All(m).MostBoundaryPoints(m);
}

bool MarkModelBoundary(ModelState& m) {
    return MarkBoundary(m, HiddenTriangles::All(m));
}

bool CleanModel(ModelState& m, bool floodFromFrame) {
    if (!HideExteriorTriangles(m)) return false;
    Flood flood(m);
    for (int32_t mut = 1; mut <= m.ntri; ++mut) {
        if (!ReadTriangle(m, mut)) return false;
        if (!m.triangle.Has(kFlax) || (!floodFromFrame && HasFrameVertex(m, m.triangle))) continue;
        if (!flood.FromHidden(mut)) return false;
    }
    return true;
}

bool ClearExteriorFlags(ModelState& m) {
    for (int32_t pent = 1; pent <= m.npts; ++pent) {
        if (!ReadPoint(m, pent)) return false;
        if (!m.point.Has(kLex) && !m.point.Has(kRex)) continue;
        m.point.Set(kLex, false);
        m.point.Set(kRex, false);
        if (!WritePoint(m, pent)) return false;
    }
    return true;
}

bool RetriangulateKeepingHidden(ModelState& m, const ModelFileSet& set) {
    if (!OpenModel(m, set)) return Fail(m, kRetriangulationFilesFailed);
    if (!MarkBoundary(m, HiddenTriangles::ByUser(m))) return Fail(m, kBoundaryNotMarked);
    if (!CloseModelFiles(m)) return Fail(m, kRetriangulationFilesFailed);
    if (!Triangulate(m, set)) return false;
    if (!OpenModel(m, set)) return Fail(m, kRetriangulationFilesFailed);
    if (!CleanModel(m, false)) return Fail(m, kHiddenAreasNotRestored);
    if (!ClearExteriorFlags(m)) return Fail(m, kBoundaryMarksNotCleared);
    return CloseModelFiles(m) || Fail(m, kBoundaryMarksNotCleared);
}

bool ExtractBoundaryDump(ModelState& m, const ModelFileSet& model, const ModelFileSet& newModel) {
    // A model that cannot be opened leaves the counters of the last one: nothing
    // may be read through them.
    if (!newModel.Valid() || !OpenModel(m, model)) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> dump(std::fopen(newModel.Name("SRT").c_str(), "wb"),
                                                         std::fclose);
    if (!dump) return false;
    std::string text = "VN5 Secondary Surface\r\n";
    long written = 0;
    for (int32_t mut = 1; mut <= m.ntri; ++mut) {
        if (!ReadTriangle(m, mut)) break;
        const TriangleRecord t = m.triangle;
        if (t.pent1 <= m.npts && t.pent2 <= m.npts && t.pent3 <= m.npts) continue;
        for (int i = 0; i < 3; ++i) {
            int32_t pent = Vertex(t, i);
            if (pent > m.npts || !ReadPoint(m, pent)) continue;
            const PointRecord p = m.point;
            ReadFeature(m, p.find);
            text += Text() << '"' << m.feature.Name() << "\"," << Fixed{p.x, 3} << ',' << Fixed{p.y, 3} << ','
                           << Fixed{p.z, 3} << ',' << written++ << ",P," << (p.Has(kNonc) ? 1 : 0)
                           << ",0\r\n";
        }
    }
    return std::fwrite(text.data(), 1, text.size(), dump.get()) == text.size();
}

} // namespace TESSELLib
