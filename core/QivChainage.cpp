/*
 * Measures points against polylines in plan and tests points against polygons. The public
 * functions run inside vn::Guarded under their own name and number, check the vertex count, build
 * a pt3d vector and then walk it edge by edge. Both chainage searches share FindChainage and
 * differ in the SearchRules they pass; varObjFullChainageCalc goes the other way, from chainage to
 * point. Both area tests end in InsidePolygon. Nothing is kept between calls.
 */
#include "QivChainage.h"

#include <cmath>

#include "QivAngles.h"
#include "QivGeometry.h"
#include "VnError.h"

namespace {

using Qivutils::pt3d;

constexpr double kNotFound = 9999.0;  // an offset this large means no segment matched
constexpr double kAtVertex = 0.001;   // a chainage this close to a vertex is at it
constexpr double kClosingGap = 0.002; // a last vertex this close to the first closes the polygon

void CheckCount(size_t available, int32_t count) {
    if (count < 0 || static_cast<size_t>(count) > available) vn::Raise(Qivutils::kSubscriptOutOfRange);
}

// The first `count` vertices in plan, with their heights when they carry one.
std::vector<pt3d> PlanVertices(const std::vector<VN5::vpt>& vertices, int32_t count, bool heightsRequired) {
    // The check comes first because a negative count cast to size_t would ask reserve for an
    // enormous size.
    CheckCount(vertices.size(), count);
    std::vector<pt3d> points;
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const VN5::vpt& v = vertices[static_cast<size_t>(i)];
        points.push_back({Qivutils::VptElement(v, 0), Qivutils::VptElement(v, 1),
                          heightsRequired || v.size() > 2 ? Qivutils::VptElement(v, 2) : 0.0});
    }
    return points;
}

struct SearchRules {
    bool roundTinyAlong; // an along within 1e-4 of 0 counts as 0
    bool endBelongsHere; // a foot exactly at the segment's end vertex belongs to this segment
};

// The offset parameter doubles as scratch space: PtLineOffset overwrites it for each segment, so
// it is meaningful to the caller only after a true return.
bool FindChainage(const std::vector<pt3d>& v, const pt3d& p, SearchRules rules, double& chainage,
                  double& offset, double& bearing) {
    // best starts above kNotFound, so a search in which no segment qualifies fails the final test;
    // so does a match 9999.5 away.
    double best = 9999.9, running = 0;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        double along = Qivutils::PtLineOffset(p, v[i], v[i + 1], offset);
        if (rules.roundTinyAlong && std::fabs(along) < 1e-4) along = 0;
        const double length = Qivutils::PtDist2D(v[i], v[i + 1]);
        // On a straight line with vertices at chainages 0, 10 and 25, a foot at 10 goes to the
        // first segment when endBelongsHere is set, otherwise to the second, where along is 0. In
        // the second case a foot at 25 matches nothing.
        const bool footOnSegment = along >= 0 && (rules.endBelongsHere ? length >= along : length > along);
        if (footOnSegment && std::fabs(offset) < std::fabs(best)) {
            chainage = running + along;
            best = offset;
            bearing = Qivutils::PtBearing(v[i], v[i + 1]);
        }
        running += length;
    }
    if (std::fabs(best) >= kNotFound) return false;
    // Segments tried after the winner have overwritten offset, so the winning value is put back.
    offset = best;
    return true;
}

// Counts the crossings of the ray due north of P with edge A-B. The edge is taken
// half-open in x, so a ray through a shared vertex meets exactly one of its edges.
bool CrossesNorthRay(const pt3d& p, const pt3d& a, const pt3d& b) {
    const double ax = a.x - p.x, bx = b.x - p.x;
    // A vertex exactly north or south of P counts as not greater for both of its edges. A vertical
    // edge returns here too, so the divisor below is not zero.
    if ((ax > 0) == (bx > 0)) return false;
    const double ay = a.y - p.y, by = b.y - p.y;
    // With A at (-1, 4) and B at (3, 8) relative to P this gives 4 + 1 * 4 / 4 = 5, a crossing
    // north of P.
    const double yAtP = ay + (0 - ax) * (by - ay) / (bx - ax);
    return yAtP > 0;
}

bool InsidePolygon(const pt3d& p, const std::vector<pt3d>& v) {
    if (v.size() < 3) return false;
    int crossings = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (CrossesNorthRay(p, v[i - 1], v[i])) ++crossings;
    if (Qivutils::PtDist2D(v.back(), v.front()) > kClosingGap && CrossesNorthRay(p, v.back(), v.front()))
        ++crossings;
    return crossings % 2 == 1;
}

} // namespace

namespace VN5 {

double varObjPolyLength(const std::vector<vpt>& vertices, int32_t count) {
    return vn::Guarded("varObjPolyLength", 1438, [&] {
        const auto v = PlanVertices(vertices, count, false);
        double length = 0;
        for (size_t i = 0; i + 1 < v.size(); ++i) length += Qivutils::PtDist2D(v[i], v[i + 1]);
        return length;
    });
}

bool varObjFullFindChainageCalc(const std::vector<vpt>& vertices, int32_t count, const pt3d& p,
                                double& chainage, double& offset, double& bearing) {
    return vn::Guarded("varObjFullFindChainageCalc", 1436, [&] {
        return FindChainage(PlanVertices(vertices, count, false), p, {true, true}, chainage, offset, bearing);
    });
}

bool varFullFindChainageCalc(const std::vector<vpt>& vertices, int32_t count, const vpt& p, double& chainage,
                             double& offset, double& bearing) {
    return vn::Guarded("varFullFindChainageCalc", 1435, [&] {
        const pt3d point{Qivutils::VptElement(p, 0), Qivutils::VptElement(p, 1), 0};
        return FindChainage(PlanVertices(vertices, count, false), point, {false, false}, chainage, offset,
                            bearing);
    });
}

bool varObjFullChainageCalc(const std::vector<vpt>& vertices, int32_t count, double chainage, double offset,
                            pt3d& point, double& bearing) {
    return vn::Guarded("varObjFullChainageCalc", 1437, [&] {
        const auto v = PlanVertices(vertices, count, true);
        double before = 0;
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            const double end = before + Qivutils::PtDist2D(v[i], v[i + 1]);
            const bool atEndVertex = std::fabs(end - chainage) < kAtVertex;
            // With segments of 10 and 15, chainage 12 stops at the second with before = 10. The
            // tolerance also lets 25.0005 through, although it lies just past the end.
            if (end >= chainage || atEndVertex) {
                bearing = Qivutils::PtBearing(v[i], v[i + 1]);
                // The last vertex has no following segment to average with, so it takes the other
                // branch and keeps its own segment's bearing.
                if (atEndVertex && i + 2 < v.size()) {
                    bearing = Qivutils::MeanBearing(bearing, Qivutils::PtBearing(v[i + 1], v[i + 2]));
                    pt3d vertex = v[i + 1];
                    Qivutils::Polar2D(vertex.x, vertex.y, bearing + Qivutils::kHalfPi, offset, point.x,
                                      point.y);
                    point.z = vertex.z;
                } else {
                    // A negative chainage stops at the first segment with before = 0, so
                    // SegmentPoint receives the negative distance itself.
                    point = Qivutils::SegmentPoint(v[i], v[i + 1], chainage - before, offset);
                }
                return true;
            }
            before = end;
        }
        return false;
    });
}

} // namespace VN5

namespace CurveFitting {

bool isPtInArea(const Qivutils::pt3d& p, const std::vector<Qivutils::pt3d>& vertices, int32_t count) {
    return vn::Guarded("isPtInArea", 1101, [&] {
        CheckCount(vertices.size(), count);
        return InsidePolygon(p, std::vector<pt3d>(vertices.begin(), vertices.begin() + count));
    });
}

bool isPtInVarArea(const Qivutils::pt3d& p, const std::vector<double>& xyz, int32_t count) {
    return vn::Guarded("isPtInVarArea", 1102, [&] {
        // Integer division ignores an incomplete trailing triple: 8 numbers hold 2 vertices.
        CheckCount(xyz.size() / 3, count);
        std::vector<pt3d> v;
        for (int32_t i = 0; i < count; ++i) v.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
        return InsidePolygon(p, v);
    });
}

} // namespace CurveFitting
