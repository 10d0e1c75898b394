#include "EdgeEdits.h"

#include <memory>
#include <vector>

#include "Breaklines.h"
#include "Mesh.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "PointLocation.h"
#include "StringEdges.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

constexpr uint32_t kEditShade = 15;
constexpr uint32_t kOriginEditFlip = 3;

// The stored triangles as a mesh: vertex numbers for every point and frame point,
// triangle k + 1 as mesh triangle k (counter-clockwise, so its vertices and
// neighbours turn round: pent1, pent3, pent2).
class StoredMesh {
public:
    bool Load(ModelState& m) {
        std::vector<int32_t> order(static_cast<size_t>(m.npts));
        for (int32_t p = 1; p <= m.npts; ++p) order[size_t(p - 1)] = p;
        numbering_.Assign(m.npts, order, m.nframe);
        std::vector<PlanPoint> plan(numbering_.Count());
        for (size_t v = 0; v < plan.size(); ++v) {
            if (!ReadPoint(m, numbering_.PentOf(static_cast<int32_t>(v)))) return false;
            plan[v] = {m.point.x, m.point.y};
        }
        mesh_ = std::make_unique<Mesh>(std::move(plan), numbering_.Count());
        for (int32_t mut = 1; mut <= m.ntri; ++mut) {
            if (!ReadTriangle(m, mut)) return false;
            const TriangleRecord& r = m.triangle;
            const int32_t pents[3] = {r.pent1, r.pent3, r.pent2}, opps[3] = {r.opp1, r.opp3, r.opp2};
            const bool brk[3] = {r.Has(kBrk1), r.Has(kBrk3), r.Has(kBrk2)};
            MeshTriangle t{{0, 0, 0}, {-1, -1, -1}, 0};
            for (int i = 0; i < 3; ++i) {
                if (pents[i] < 1 || (pents[i] > m.npts && pents[i] < m.firstFrame) ||
                    pents[i] > kFirstFramePent)
                    return false;
                t.v[i] = numbering_.VertexOf(pents[i]);
                t.n[i] = opps[i] - 1;
                if (brk[i]) t.SetBreakline(i);
                mesh_->SetTriangleAt(t.v[i], mut - 1);
            }
            t.SetOrigin(static_cast<int>(r.Origin()));
            mesh_->Triangles().push_back(t);
        }
        loaded_ = mesh_->Triangles();
        return true;
    }

    Mesh& mesh() { return *mesh_; }
    const VertexNumbering& numbering() const { return numbering_; }
    int32_t VertexOf(int32_t pent) const { return numbering_.VertexOf(pent); }

    // Writes back the triangles that changed: vertices, neighbours and breaklines
    // from the mesh, hidden when a vertex is a frame point, shade 15, origin 2 when
    // rebuilt round a forced segment and 3 when flipped; other properties cleared.
    bool Save(ModelState& m) {
        const auto& tris = mesh_->Triangles();
        for (size_t k = 0; k < tris.size(); ++k) {
            const MeshTriangle& t = tris[k];
            const MeshTriangle& was = loaded_[k];
            if (Same(t, was)) continue;
            TriangleRecord r;
            r.pent1 = numbering_.PentOf(t.v[0]);
            r.pent2 = numbering_.PentOf(t.v[2]);
            r.pent3 = numbering_.PentOf(t.v[1]);
            r.opp1 = t.n[0] + 1;
            r.opp2 = t.n[2] + 1;
            r.opp3 = t.n[1] + 1;
            r.Set(kBrk1, t.Breakline(0));
            r.Set(kBrk2, t.Breakline(2));
            r.Set(kBrk3, t.Breakline(1));
            r.Set(kFlax, r.pent1 > m.npts || r.pent2 > m.npts || r.pent3 > m.npts);
            const bool reshaped = t.v[0] != was.v[0] || t.v[1] != was.v[1] || t.v[2] != was.v[2];
            if (reshaped) {
                r.SetOrigin(t.Origin() == 2 ? 2u : kOriginEditFlip);
                r.SetShade(kEditShade);
            } else { // only a link or a breakline bit changed: the triangle keeps the rest
                if (!ReadTriangle(m, static_cast<int32_t>(k + 1))) return false;
                r.look = m.triangle.look;
                r.Set(kFlax, m.triangle.Has(kFlax));
                r.Set(kPicked, m.triangle.Has(kPicked));
                r.SetOrigin(static_cast<uint32_t>(t.Origin()));
            }
            m.triangle = r;
            if (!WriteTriangle(m, static_cast<int32_t>(k + 1))) return false;
        }
        return true;
    }

private:
    static bool Same(const MeshTriangle& a, const MeshTriangle& b) {
        for (int i = 0; i < 3; ++i)
            if (a.v[i] != b.v[i] || a.n[i] != b.n[i]) return false;
        return a.flags == b.flags;
    }

    VertexNumbering numbering_;
    std::unique_ptr<Mesh> mesh_;
    std::vector<MeshTriangle> loaded_;
};

// Stores the breakline link from pentl to pentr: an existing link of their rings
// gets its breakline flag, else a copy of pentl joins its ring carrying the link.
bool AddBreakLink(ModelState& m, int32_t pentl, int32_t pentr) {
    int32_t start = 0;
    const int along = StringAlongEdge(m, pentl, pentr, &start);
    if (along < 0) return false;
    if (along > 0) {
        if (m.point.Has(kBseg)) return true;
        m.point.Set(kBseg, true);
        return WritePoint(m, start);
    }
    if (!ReadPoint(m, pentl)) return false;
    PointRecord link = m.point;
    const int32_t linkPent = m.npts + 1;
    link.agent = m.point.agent != 0 ? m.point.agent : pentl;
    link.find = 0;
    link.scent = pentr;
    link.Set(kFag, true);
    link.Set(kStr, true);
    link.Set(kBseg, true);
    link.Set(kLex, false);
    link.Set(kRex, false);
    m.point.agent = linkPent;
    if (!WritePoint(m, pentl)) return false;
    m.point = link;
    if (!m.bxy.Write(static_cast<size_t>(linkPent - 1), link)) return false;
    m.npts = linkPent;
    return true;
}

// The link from `start` is no breakline any more; a point of no string feature is no
// string point either.
bool ClearBreakLink(ModelState& m, int32_t start) {
    if (!ReadPoint(m, start)) return false;
    PointRecord p = m.point;
    p.Set(kBseg, false);
    bool pointFeature = p.find == 0;
    if (!pointFeature && ReadFeature(m, p.find)) pointFeature = m.feature.Type == 'P';
    if (pointFeature) p.Set(kStr, false);
    m.point = p;
    return WritePoint(m, start);
}

bool IsModelPoint(const ModelState& m, int32_t pent) {
    return pent >= 1 && pent <= m.npts;
}

// Forces pentl-pentr as an edit breakline. Refused (false, no link stored) when the
// segment crosses an earlier breakline: the crossing is reported and nothing changes.
bool InsertEditBreakline(ModelState& m, int32_t pentl, int32_t pentr) {
    if (!IsModelPoint(m, pentl) || !IsModelPoint(m, pentr) || pentl == pentr) {
        DebugLog(m, Text() << "invalid point in the breakline pentl=" << pentl << " pentr=" << pentr << '\n');
        return false;
    }
    StoredMesh stored;
    if (!stored.Load(m)) return false;
    int32_t start = 0;
    const int32_t linkStart = StringAlongEdge(m, pentl, pentr, &start) > 0 ? start : pentl;
    const int forced = ForceSegment(m, stored.mesh(), stored.numbering(), pentl, pentr, linkStart);
    if (forced <= 0) {
        if (forced == 0) DebugLog(m, "breakline not allowed before crossing breakline deleted\n");
        return false;
    }
    DebugLog(m, "specified breakline introduced\n");
    return AddBreakLink(m, pentl, pentr) && stored.Save(m);
}

} // namespace

EdgeEditResult PickEdge(ModelState& m, double x, double y, PickedEdge& edge) {
    if (!LocatePoint(m, x, y)) return EdgeEditResult::kIllegalPick;
    double w[3];
    BarycentricWeights(m, x, y, w);
    int facing = 0;
    for (int i = 1; i < 3; ++i)
        if (w[i] < w[facing]) facing = i;
    const WalkTriangle& t = m.walk.current;
    edge.triangle = t.mut;
    edge.apex = t.v[facing].pent;
    edge.from = t.v[(facing + 1) % 3].pent;
    edge.to = t.v[(facing + 2) % 3].pent;
    edge.neighbour = t.opp[facing];
    edge.breakline = t.brk[facing];
    if (!IsModelPoint(m, edge.from) || !IsModelPoint(m, edge.to)) {
        DebugLog(m, "invalid edge involving frame point\n");
        return EdgeEditResult::kIllegalPick;
    }
    return StringAlongEdge(m, edge.from, edge.to) < 0 ? EdgeEditResult::kLinkSearchFailed
                                                      : EdgeEditResult::kDone;
}

EdgeEditResult FlipPickedEdge(ModelState& m, const PickedEdge& edge) {
    if (edge.neighbour <= 0 || !ReadTriangle(m, edge.neighbour))
        return EdgeEditResult::kDone; // no alternative
    int32_t far = 0;
    for (int32_t p : {m.triangle.pent1, m.triangle.pent2, m.triangle.pent3})
        if (p != edge.from && p != edge.to) far = p;
    if (far == 0 || far == edge.apex) return EdgeEditResult::kDone; // no alternative diagonal
    if (!IsModelPoint(m, far) || !IsModelPoint(m, edge.apex))
        return EdgeEditResult::kDone; // frame point involved
    return InsertEditBreakline(m, far, edge.apex) ? EdgeEditResult::kDone : EdgeEditResult::kFlipFailed;
}

EdgeEditResult RemoveEditBreakline(ModelState& m, const PickedEdge& edge) {
    DebugLog(m, Text() << "delete breakline " << edge.from << ", " << edge.to << '\n');
    // Every link with a breakline between the two rings loses it.
    for (int guard = 0; guard <= m.npts; ++guard) {
        int32_t start = 0;
        const int along = StringAlongEdge(m, edge.from, edge.to, &start);
        if (along < 0) return EdgeEditResult::kRemoveFailed;
        if (along == 0 || !m.point.Has(kBseg)) break;
        if (!ClearBreakLink(m, start)) return EdgeEditResult::kRemoveFailed;
    }
    StoredMesh stored;
    if (!stored.Load(m)) return EdgeEditResult::kRemoveFailed;
    Mesh& mesh = stored.mesh();
    const int32_t t = edge.triangle - 1, apex = stored.VertexOf(edge.apex);
    const int i = mesh.IndexOf(t, apex);
    if (i < 0) return EdgeEditResult::kRemoveFailed;
    mesh.Unbreak(t, i);
    return stored.Save(m) ? EdgeEditResult::kDone : EdgeEditResult::kRemoveFailed;
}

} // namespace TESSELLib
