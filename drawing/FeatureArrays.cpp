/*
 * Reshapes the point array of one survey string in place, either by fitting curves or by moving it
 * sideways. The curve fit walks the string's point rows in step with the array, so the n-th point
 * row must belong to the n-th point. Spans are read from an untouched copy while vertices go into
 * a second one, and CurveWalk carries the flags and the insertion index from span to span. The
 * parallel copy hands its points to the engine and writes the result back over them.
 */
#include "FeatureArrays.h"

#include <cmath>

#include "GenerationErrors.h"
#include "core/CurveFitting.h"
#include "core/QivGeometry.h"
#include "core/VnError.h"
#include "platform/cadengine/GeometryEdits.h"

namespace drawing {

namespace {

// The flags that carry from point to point while a string is fitted.
struct CurveWalk {
    int straightBefore = 0;          // s: the span before was straight
    int endsAtNext = 0;              // e: the curve ends at the next point
    bool nextDiscontinuous = false;  // n
    bool startDiscontinuous = false; // d
    std::int32_t insertAt = 0;       // k: insertion index in the working polyline
};

// A tangent flag as the fitting takes it: -1 ignores the neighbouring vertex.
std::int16_t TangentFlag(bool discontinuous) {
    return discontinuous ? -1 : 0;
}

void LookAtNext(const SurveyRows& rows, int next, int end, CurveWalk& w) {
    if (next >= end) return; // the flags keep their values
    const std::string_view state = rows.Curve(next);
    w.endsAtNext = state != kCurveOn ? 1 : 0;
    w.nextDiscontinuous = state == kCurveDisc || state == kStraightDisc;
}

int FitSpan(int span, const CurveFitting::VertexList& source, CurveFitting::VertexList& target, int startFlag,
            bool startDisc, const CurveWalk& w) {
    int segments = kCurveSegments;
    // A fit without a result counts as no vertices inserted, so the walk moves on by one vertex,
    // as it does for a straight span.
    return CurveFitting::CurveFit(span, source, w.insertAt, target, startFlag, w.endsAtNext, segments,
                                  TangentFlag(startDisc), TangentFlag(w.nextDiscontinuous))
        .value_or(0);
}

} // namespace

void doCurveFeatureArray(const SurveyRows& rows, int stringRow, PointArray& pts) {
    vn::Guarded("doCurveFeatureArray", errors::doCurveFeatureArray, [&] {
        const CurveFitting::VertexList source(pts);
        CurveFitting::VertexList working(pts);
        CurveWalk w;
        const int end = rows.PointsEnd(stringRow);
        int span = 0;
        for (int row = rows.FirstPoint(stringRow); row < end; ++row, ++span) {
            const std::string_view state = rows.Curve(row);
            if (state == kCurveOn || state == kCurveDisc) {
                LookAtNext(rows, row + 1, end, w);
                const bool disc = state == kCurveDisc;
                const int inserted = FitSpan(span, source, working, disc ? 0 : w.straightBefore,
                                             disc || w.startDiscontinuous, w);
                w.straightBefore = 0;
                if (disc) w.startDiscontinuous = w.nextDiscontinuous;
                // insertAt counts in the working polyline, which grows, while span counts in the
                // source. If a fit at index 0 inserts 19 vertices, the next source point stands at
                // 20.
                w.insertAt += inserted + 1;
            } else {
                w.straightBefore = 1;
                w.insertAt += 1;
            }
        }
        pts = working.vertices();
    });
}

void doParallelFeatureArray(PointArray& pts, int count, double offset, double voffset) {
    vn::Guarded("doParallelFeatureArray", errors::doParallelFeatureArray, [&] {
        count = std::min(count, static_cast<int>(pts.size()));
        if (count < 2) return; // a single point has no direction to offset from
        std::vector<cadengine::Point3> list;
        list.reserve(count);
        for (int i = 0; i < count; ++i) list.push_back({pts[i][0], pts[i][1], pts[i][2] + voffset});
        const double bearing = Qivutils::GetBearing(pts[0][0], pts[0][1], pts[1][0], pts[1][1]) + M_PI / 2;
        // A point just beside the second vertex shows the engine which side a positive offset
        // means. For a string from (0,0) to (0,10) the bearing is 0 and side becomes (0.1,10), on
        // the right.
        const cadengine::Point3 side{pts[1][0] + 0.1 * std::sin(bearing), pts[1][1] + 0.1 * std::cos(bearing),
                                     0};
        const std::vector<cadengine::Point3> parallel = cadengine::OffsetPointList(list, offset, side);
        for (int i = 0; i < count && i < static_cast<int>(parallel.size()); ++i)
            pts[i] = {parallel[i].x, parallel[i].y, parallel[i].z};
    });
}

} // namespace drawing
