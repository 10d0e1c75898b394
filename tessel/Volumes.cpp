#include "Volumes.h"

#include <algorithm>
#include <cmath>

#include "ModelFiles.h"
#include "ModelState.h"
#include "PointLocation.h"
#include "SharedRoutines.h"
#include "TextFormat.h"

namespace TESSELLib {
namespace {

constexpr double kSlopeVolumeDatum = 100.0;
constexpr const char* kSquareMetres = "m\xB2";
constexpr const char* kCubicMetres = "m\xB3";

bool ReadVertex(ModelState& m, int32_t pent, PlanePoint& out) {
    if (!ReadPoint(m, pent)) return false;
    const PointRecord& p = m.point;
    out = {p.x, p.y, p.z};
    return true;
}

double SlopeFactor(const PlanePoint& p1, const PlanePoint& p2, const PlanePoint& p3) {
    double a = 0.0, b = 0.0;
    PlaneSlopes(p1, p2, p3, a, b);
    return std::sqrt(a * a + b * b + 1.0);
}

} // namespace

PrismVolume PrismVolumes(double area, double h1, double h2, double h3) {
    PrismVolume v;
    v.total = area * (h1 + h2 + h3) / 3.0;
    double h[3] = {h1, h2, h3};
    std::sort(h, h + 3);
    double lo = h[0], mid = h[1], hi = h[2];
    if (lo >= 0.0) {
        v.above = v.total;
        return v;
    }
    if (hi <= 0.0) {
        v.below = -v.total;
        return v;
    }
    if (mid > 0.0)
        v.above = v.total - area * lo * lo * lo / (3.0 * (mid - lo) * (hi - lo));
    else
        v.above = area * hi * hi * hi / (3.0 * (hi - mid) * (hi - lo));
    v.below = v.above - v.total;
    return v;
}

bool PlaneSlopes(const PlanePoint& p1, const PlanePoint& p2, const PlanePoint& p3, double& slopeX,
                 double& slopeY) {
    double d0 = (p3.x - p2.x) * (p1.y - p2.y) - (p1.x - p2.x) * (p3.y - p2.y);
    slopeX = slopeY = 0.0;
    if (d0 == 0.0) return false;
    slopeX = ((p3.z - p2.z) * (p1.y - p2.y) - (p1.z - p2.z) * (p3.y - p2.y)) / d0;
    slopeY = ((p3.x - p2.x) * (p1.z - p2.z) - (p3.z - p2.z) * (p1.x - p2.x)) / d0;
    return true;
}

bool SumVolumesToDatum(ModelState& m, double datum, VolumeSums& sums) {
    sums = VolumeSums{};
    for (int32_t mut = 1; mut <= m.ntri; ++mut) {
        if (!ReadTriangle(m, mut)) return false;
        const TriangleRecord t = m.triangle;
        if (t.Has(kFlax) || t.Has(kFreed)) continue;
        PlanePoint p1, p2, p3;
        if (!ReadVertex(m, t.pent1, p1) || !ReadVertex(m, t.pent2, p2) || !ReadVertex(m, t.pent3, p3))
            return false;
        double area = PlanArea(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        sums.planArea += area;
        sums.slopeArea += area * SlopeFactor(p1, p2, p3);
        PrismVolume v = PrismVolumes(area, p1.z - datum, p2.z - datum, p3.z - datum);
        sums.net += v.total;
        sums.above += v.above;
        sums.below += v.below;
    }
    return true;
}

bool ReportVolumes(ModelState& m, double datum, const VolumeSums& s) {
    bool ok = ReportLine(m, "Visible Triangle Areas\n") && ReportLine(m, "-----------------------\n") &&
              ReportLine(m, Text() << "Plan Area   : " << Fixed{s.planArea, 3} << kSquareMetres << '\n') &&
              ReportLine(m, Text() << "Slope Area  : " << Fixed{s.slopeArea, 3} << kSquareMetres << "\n\n");
    if (datum == 0.0)
        ok = ok && ReportLine(m, "Visible Triangle Volumes\n") && ReportLine(m, "------------------------\n");
    else
        ok = ok && ReportLine(m, Text() << "Visible Triangle Volumes to " << Fixed{datum, 3} << '\n') &&
             ReportLine(m, "----------------------------------\n");
    return ok && ReportLine(m, Text() << "Below Volume: " << Fixed{s.below, 0} << kCubicMetres << '\n') &&
           ReportLine(m, Text() << "Above Volume: " << Fixed{s.above, 0} << kCubicMetres << '\n') &&
           ReportLine(m, Text() << "Total Volume: " << Fixed{s.net, 0} << kCubicMetres << '\n');
}

SlopeFigures SlopeAtPoint(ModelState& m, double x, double y) {
    const WalkVertex* v = m.walk.current.v;
    double wt[3];
    BarycentricWeights(m, x, y, wt);
    SlopeFigures f;
    f.level = wt[0] * v[0].z + wt[1] * v[1].z + wt[2] * v[2].z;
    PlanePoint p[3];
    for (int i = 0; i < 3; ++i) p[i] = {v[i].x, v[i].y, v[i].z};
    double a = 0.0, b = 0.0;
    PlaneSlopes(p[0], p[1], p[2], a, b);
    f.gradient = std::sqrt(a * a + b * b);
    f.bearing = Bearing({0.0, 0.0}, {a, b});
    // The current triangle may be turned; its plan area does not depend on where
    // the turn starts as long as the order stays clockwise.
    double area = PlanArea(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
    f.slopeArea = area * std::sqrt(f.gradient * f.gradient + 1.0);
    f.volume =
        PrismVolumes(area, p[0].z - kSlopeVolumeDatum, p[1].z - kSlopeVolumeDatum, p[2].z - kSlopeVolumeDatum)
            .total;
    return f;
}

} // namespace TESSELLib
