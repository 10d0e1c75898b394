/*
 * Walks each ring of duplicate points through its agent links and writes the ring's members as
 * report lines. The public functions differ only in how they get point records; all hand each
 * candidate point to one ring walker, which reports a ring once, from its agent. The first failed
 * read or write ends the report, and lines already written stay.
 */
#include "DuplicateReport.h"

#include <algorithm>
#include <vector>

#include "ModelFiles.h"
#include "ModelState.h"
#include "TextFormat.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

// The lines of point `pent`'s ring when it is the ring's agent (p, read as point
// `pent`, has an agent and is no duplicate itself). False as ReportDuplicates.
bool ReportRing(ModelState& m, const PointSource& points, int32_t pent, const PointRecord& p) {
    if (p.agent == 0) return true;
    // Tested before the duplicate flag, so an excluded duplicate stops the report as well as an
    // excluded agent.
    if (p.Has(kExcl)) {
        ReportLine(m, Text() << "error. excluded point " << pent << ' ' << Fixed{p.x, 3} << ' '
                             << Fixed{p.y, 3} << ' ' << Fixed{p.z, 3} << '\n');
        return false;
    }
    // A flagged duplicate is listed when its agent's turn comes; going on here would print the
    // ring again.
    if (p.Has(kFag)) return true;
    if (!ReportLine(m, Text() << pent << " is used as agent for duplicate points in the triangulation:\n"))
        return false;
    PointRecord r;
    int32_t member = pent;
    for (int32_t steps = 0; steps <= m.npts; ++steps) { // bounded against a broken ring
        if (!points(member, r)) return false;
        ReadFeature(m, r.find);
        if (!ReportLine(m, Text() << Pad{member, 5} << " <" << m.feature.Name() << "> " << Fixed{r.x, 3}
                                  << ' ' << Fixed{r.y, 3} << ' ' << Fixed{r.z, 3} << '\n'))
            return false;
        member = r.agent;
        // With links 4 to 9, 9 to 12 and 12 to 4, point 4 prints 4, 9 and 12, then stops.
        if (member == pent || member == 0) break;
    }
    return ReportLine(m, "\n");
}

} // namespace

bool ReportDuplicates(ModelState& m) {
    return ReportDuplicates(m, [&m](int32_t n, PointRecord& point) {
        if (!ReadPoint(m, n)) return false;
        point = m.point;
        return true;
    });
}

bool ReportDuplicates(ModelState& m, const PointSource& points) {
    PointRecord p;
    for (int32_t pent = 1; pent <= m.npts; ++pent)
        if (!points(pent, p) || !ReportRing(m, points, pent, p)) return false;
    return true;
}

bool ReportDuplicatesOfOpenPoints(ModelState& m) {
    const RecordFile<PointRecord>& records = m.bxy;
    auto points = [&records](int32_t n, PointRecord& point) {
        return n >= 1 && records.Read(static_cast<size_t>(n - 1), point);
    };
    // With fewer records than points, the threads would index past the end, so the checked reads
    // take over.
    if (records.Count() < static_cast<size_t>(std::max(m.npts, 0))) return ReportDuplicates(m, points);
    // Only the points with an agent belong to rings: they are found on threads.
    std::vector<int32_t> withAgent[kWorkPieces];
    ForEachPiece(static_cast<size_t>(std::max(m.npts, 0)), [&](size_t piece, size_t from, size_t to) {
        // Each piece fills its own list, so no lock is needed; record 0 is point 1.
        for (size_t i = from; i < to; ++i)
            if (records.At(i).agent != 0) withAgent[piece].push_back(static_cast<int32_t>(i + 1));
    });
    for (const std::vector<int32_t>& piece : withAgent)
        for (int32_t pent : piece)
            if (!ReportRing(m, points, pent, records.At(static_cast<size_t>(pent - 1)))) return false;
    return true;
}

} // namespace TESSELLib
