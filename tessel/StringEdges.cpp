#include "StringEdges.h"

#include "ModelFiles.h"
#include "ModelState.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

struct Copy {
    int32_t pent;
    PointRecord record;
};

// Reads the ring's copies; false after the report line when one is excluded.
bool ReadCopies(ModelState& m, int32_t pent, std::vector<Copy>& out, bool& excluded) {
    excluded = false;
    for (int32_t copy : DuplicateRing(m, pent)) {
        if (!ReadPoint(m, copy)) return false;
        const PointRecord& p = m.point;
        if (p.Has(kExcl)) {
            ReportLine(m, Text() << "error. excluded point " << copy << ' ' << Fixed{p.x, 3} << ' '
                                 << Fixed{p.y, 3} << ' ' << Fixed{p.z, 3} << '\n');
            excluded = true;
            return false;
        }
        out.push_back({copy, p});
    }
    return !out.empty();
}

bool Better(const PointRecord& candidate, const PointRecord* best, int32_t noFeature) {
    if (!best) return true;
    bool cb = candidate.Has(kBseg), bb = best->Has(kBseg);
    if (cb != bb) return cb;
    bool cs = candidate.Has(kStr), bs = best->Has(kStr);
    if (cs != bs) return cs;
    int32_t bestFeature = best->find == 0 ? noFeature : best->find;
    return candidate.find != 0 && candidate.find < bestFeature;
}

} // namespace

std::vector<int32_t> DuplicateRing(ModelState& m, int32_t pent) {
    std::vector<int32_t> ring{pent};
    if (!ReadPoint(m, pent)) return {};
    int32_t next = m.point.agent;
    while (next != 0 && next != pent && ring.size() <= static_cast<size_t>(kMaxPoints)) {
        ring.push_back(next);
        if (!ReadPoint(m, next)) return {};
        next = m.point.agent;
    }
    return ring;
}

int StringAlongEdge(ModelState& m, int32_t p, int32_t q, int32_t* start) {
    std::vector<Copy> ps, qs;
    bool excluded = false;
    if (!ReadCopies(m, p, ps, excluded) || !ReadCopies(m, q, qs, excluded)) return excluded ? -1 : 0;
    const Copy* best = nullptr;
    int direction = 0;
    const int32_t noFeature = m.nfeat + 1;
    for (const Copy& a : ps) {
        for (const Copy& b : qs) {
            if (a.record.scent == b.pent && Better(a.record, best ? &best->record : nullptr, noFeature)) {
                best = &a;
                direction = 1;
            }
            if (b.record.scent == a.pent && Better(b.record, best ? &best->record : nullptr, noFeature)) {
                best = &b;
                direction = 2;
            }
        }
    }
    if (!best) return 0;
    m.point = best->record;
    if (start) *start = best->pent;
    return direction;
}

} // namespace TESSELLib
