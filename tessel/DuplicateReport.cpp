#include "DuplicateReport.h"

#include "ModelFiles.h"
#include "ModelState.h"
#include "TextFormat.h"

namespace TESSELLib {

bool ReportDuplicates(ModelState& m) {
    return ReportDuplicates(m, [&m](int32_t n, PointRecord& point) {
        if (!ReadPoint(m, n)) return false;
        point = m.point;
        return true;
    });
}

bool ReportDuplicates(ModelState& m, const PointSource& points) {
    PointRecord p;
    PointRecord r;
    for (int32_t pent = 1; pent <= m.npts; ++pent) {
        if (!points(pent, p)) return false;
        if (p.agent == 0) continue;
        if (p.Has(kExcl)) {
            ReportLine(m, Text() << "error. excluded point " << pent << ' ' << Fixed{p.x, 3} << ' '
                                 << Fixed{p.y, 3} << ' ' << Fixed{p.z, 3} << '\n');
            return false;
        }
        if (p.Has(kFag)) continue;
        if (!ReportLine(m, Text() << pent << " is used as agent for duplicate points in the triangulation:\n"))
            return false;
        int32_t member = pent;
        for (int32_t steps = 0; steps <= m.npts; ++steps) { // bounded against a broken ring
            if (!points(member, r)) return false;
            ReadFeature(m, r.find);
            if (!ReportLine(m, Text() << Pad{member, 5} << " <" << m.feature.Name() << "> " << Fixed{r.x, 3}
                                      << ' ' << Fixed{r.y, 3} << ' ' << Fixed{r.z, 3} << '\n'))
                return false;
            member = r.agent;
            if (member == pent || member == 0) break;
        }
        if (!ReportLine(m, "\n")) return false;
    }
    return true;
}

} // namespace TESSELLib
