/*
 * Turns the point rows of one survey string into the vertices that are drawn. GetFeatureString
 * reads the live points into pts, then reworks that same array in a fixed order: brick piers,
 * curves, the shape of the first point's method, the square closing. Each step takes the array as
 * the one before left it, with count carried alongside. The free functions build a circle, a
 * rectangle or a closing corner and overwrite or extend the array they are given.
 */
#include "StringPoints.h"

#include <cmath>

#include "FeatureArrays.h"
#include "GenerationErrors.h"
#include "PlanGeometry.h"
#include "core/Messages.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "survey/AttributeLine.h"

namespace drawing {

namespace {

// The circle's step: pi / 10, as the vertices were always placed.
constexpr double kCircleStep = 0.314159265358979;
constexpr int kCircleVertices = 21;
// Length of the square lines of SquareOffPoly (metres).
constexpr double kSquareLine = 100.0;

// The circle through three points; radius 0 when neither rule finds one.
double CircleThrough(const Point& p0, const Point& p1, const Point& p2, Point& centre) {
    Qivutils::pt2d c;
    double radius = VN5::circus(Pt(p0), Pt(p1), Pt(p2), c);
    if (radius == 0) {
        Qivutils::pt3d o{p1[0], p1[1], 0};
        VN5::Simpleosculate(Pt(p0), Pt(p1), Pt(p2), o, radius);
        radius = std::abs(radius);
        c = {o.x, o.y};
    }
    centre = {c.x, c.y, (p0[2] + p1[2] + p2[2]) / 3};
    return radius;
}

} // namespace

void GenerateCircle(PointArray& pts, const Point& centre, double radius) {
    vn::Guarded("GenerateCircle", errors::GenerateCircle, [&] {
        const Point c = centre; // the centre may be one of the array's own points
        pts.resize(kCircleVertices);
        // k * kCircleStep is a bearing, so vertex 0 lies due north of the centre and vertex 5, at
        // pi / 2, due east.
        for (int k = 0; k < kCircleVertices - 1; ++k) pts[k] = Moved(c, k * kCircleStep, radius);
        pts[kCircleVertices - 1] = pts[0];
    });
}

void GenerateRectangle(PointArray& pts, const Point& p, const Point& q, double width) {
    vn::Guarded("GenerateRectangle", errors::GenerateRectangle, [&] {
        // Copied because callers pass elements of pts, which is replaced below. A negative width
        // puts the rectangle on the left of a-b; with a (0,0), b (0,10) and width 3 the far
        // corners are (3,10) and (3,0).
        const Point a = p, b = q;
        const double right = Bearing(a, b) + M_PI / 2;
        pts = {a, b, Moved(b, right, width), Moved(a, right, width), a};
    });
}

void SquareOffPoly(PointArray& pts) {
    vn::Guarded("SquareOffPoly", errors::SquareOffPoly, [&] {
        const std::size_t n = pts.size();
        if (n < 2) return;
        const Point& first = pts[0];
        const Point& last = pts[n - 1];
        // For points (0,0), (0,10), (10,10) the square line at the first end runs along y = 0 and
        // the one at the last along x = 10, so the corner is (10,0).
        const Point a = Moved(first, Bearing(first, pts[1]) - M_PI / 2, kSquareLine);
        const Point b = Moved(last, Bearing(last, pts[n - 2]) - M_PI / 2, kSquareLine);
        Qivutils::pt3d corner;
        if (!CurveFitting::int2l(Pt(first), Pt(a), Pt(last), Pt(b), corner)) return;
        pts.push_back({corner.x, corner.y, last[2]});
    });
}

double StringPoints::attributeValue(int pointRow, const char* key) const {
    std::string request = key;
    return vb::Val(AttributeLine::ExtractAttribute(request, std::string(rows_.Attribute(pointRow))));
}

int StringPoints::GetFeatureString(int stringRow, PointArray& pts, int flags) {
    return vn::Guarded("GetFeatureString", errors::GetFeatureString, [&] {
        const bool closedLoop = rows_.Model(stringRow).find('}') != std::string_view::npos;
        const int first = rows_.FirstPoint(stringRow), end = rows_.PointsEnd(stringRow);
        if (first >= end) {
            VN5::ShowMessage("Error getting String List:" + std::to_string(stringRow));
            return 0;
        }
        int count = 0;
        bool anyShape = false, anyCurve = false, anyPier = false, lastCurve = false;
        for (int row = first; row < end; ++row) {
            // LivePoint writes into pts[count], so that slot must exist beforehand. A deleted
            // point does not raise count, and its slot goes to the next live one.
            if (static_cast<int>(pts.size()) <= count) pts.resize(count + 100);
            const bool live = rows_.LivePoint(rows_.RawRow(row), pts[count]);
            // Reset on deleted rows too, so a string whose last row is deleted is not fitted as a
            // loop.
            lastCurve = false;
            if (!live) continue;
            ++count;
            const bool curvePoint = rows_.Curve(row) == kCurveOn || rows_.Curve(row) == kCurveDisc;
            const int method = rows_.Method(row);
            anyShape = anyShape || (method >= MethodCircleRadius && method <= MethodRectThreePoints) ||
                       method == MethodRectOrtho;
            anyCurve = anyCurve || curvePoint;
            anyPier = anyPier || method == MethodBrickPier;
            lastCurve = curvePoint;
        }
        pts.resize(count);
        if (anyPier && (flags & kWithShapes)) count = InsertBrickPierPoints(pts, first, count);
        if (anyCurve && flags == kWithShapesAndCurves && count > 0) {
            const bool loop = closedLoop && lastCurve;
            pts.resize(count);
            // The first point is repeated for the fit so that the curve takes in the closing side,
            // and is taken off again afterwards.
            if (loop) pts.push_back(pts[0]);
            doCurveFeatureArray(rows_, stringRow, pts);
            if (loop) pts.pop_back();
        }
        if (anyShape && (flags & kWithShapes)) count = FurtherProcessLinearFeature(pts, first);
        if (rows_.Model(stringRow).find(']') != std::string_view::npos && (flags & kWithShapes) &&
            count > 2) {
            SquareOffPoly(pts);
            ++count;
        }
        return count;
    });
}

int StringPoints::FurtherProcessLinearFeature(PointArray& pts, int firstPointRow) {
    return vn::Guarded("FurtherProcessLinearFeature", errors::FurtherProcessLinearFeature, [&] {
        const std::size_t n = pts.size();
        // Read when called, so it reflects the array after a shape replaced it: 20 for a circle, 4
        // for a rectangle.
        auto lastIndex = [&] { return static_cast<int>(pts.size()) - 1; };
        switch (rows_.Method(firstPointRow)) {
        case MethodCircleRadius:
            if (n >= 1) GenerateCircle(pts, pts[0], attributeValue(firstPointRow, "CIRRAD:"));
            break;
        case MethodCircleCentre:
            if (n >= 2) GenerateCircle(pts, pts[0], PlanDistance(pts[0], pts[1]));
            break;
        case MethodCircleDiameter:
            if (n >= 2) GenerateCircle(pts, Mean(pts[0], pts[1]), PlanDistance(pts[0], pts[1]) / 2);
            break;
        case MethodCircleThreePoints:
            if (n >= 3) {
                Point centre;
                const double radius = CircleThrough(pts[0], pts[1], pts[2], centre);
                GenerateCircle(pts, centre, radius);
            }
            break;
        case MethodRectWidth:
            if (n >= 2) {
                double width = attributeValue(firstPointRow, "WID:");
                // The width may stand on the second point instead. The level test keeps the read
                // inside this string, as the row after a lone point could belong to another
                // string.
                if (width == 0 && firstPointRow + 1 < rows_.Feat().Rows() &&
                    rows_.Feat().Outline().Level(firstPointRow + 1) == kPointLevel)
                    width = attributeValue(firstPointRow + 1, "WID:");
                if (width == 0) return 0;
                GenerateRectangle(pts, pts[0], pts[1], width);
            }
            break;
        case MethodRectThreePoints:
            // The offset is signed, so the rectangle falls on the side where the third point lies.
            if (n >= 3) GenerateRectangle(pts, pts[0], pts[1], OffsetFromLine(pts[2], pts[0], pts[1]));
            break;
        case MethodRectOrtho:
            if (n >= 2) {
                // The two points are opposite corners of a rectangle parallel to the grid axes:
                // (0,0) and (4,3) add (0,3) and (4,0). The ordinates are copied before pts is
                // replaced.
                const double x0 = pts[0][0], y0 = pts[0][1], x1 = pts[1][0], y1 = pts[1][1];
                const double z = (pts[0][2] + pts[1][2]) / 2;
                pts = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}};
            }
            break;
        default:
            break;
        }
        return lastIndex();
    });
}

int StringPoints::InsertBrickPierPoints(PointArray& pts, int firstPointRow, int count) {
    const int end = rows_.PointsEnd(firstPointRow - 1);
    int k = 0;
    for (int row = firstPointRow; row < end; ++row, ++k) {
        if (rows_.Method(row) != MethodBrickPier || row + 1 >= end) continue;
        if (rows_.Method(row + 1) != MethodBrickPier) {
            if (k <= 1 || k >= count - 1) continue;
            // A single pier point D between the wall A-B and C: the wall steps out to D and back.
            const Point a = pts[k - 2], b = pts[k - 1], d = pts[k], c = pts[k + 1];
            const double o = OffsetFromLine(d, a, b);
            double unused = 0;
            const double alongC = Qivutils::PtLineOffset(Pt(c), Pt(a), Pt(b), unused);
            // The later point goes in first so that index k still holds for the second insert.
            // With A (0,0), B (0,10), D (2,11), C (0,14) the wall runs B, (2,10), D, (2,14), C.
            pts.insert(pts.begin() + k + 1, LinePoint(a, b, alongC, o, b[2]));
            pts.insert(pts.begin() + k, LinePoint(a, b, PlanDistance(a, b), o, b[2]));
            count += 2;
            k += 2;
        } else {
            if (k <= 0 || k >= count - 2) continue;
            // A pier face D-F: the wall A and E meet it square.
            const Point a = pts[k - 1], d = pts[k], f = pts[k + 1], e = pts[k + 2];
            const double length = PlanDistance(d, f);
            // A (0,0), D (2,4), F (2,8), E (0,12) gain (0,4) before D and (0,8) after F.
            pts.insert(pts.begin() + k + 2, LinePoint(d, f, length, OffsetFromLine(e, d, f), f[2]));
            pts.insert(pts.begin() + k, LinePoint(d, f, 0, OffsetFromLine(a, d, f), d[2]));
            count += 2;
            ++row; // F's node
            // Steps over the two inserted points and F, so the loop's own step brings k to E.
            k += 3;
        }
    }
    return count;
}

} // namespace drawing
