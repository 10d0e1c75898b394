#include "BlockPlacement.h"

#include "Geometry.h"
#include "Predicates.h"
#include "Tables.h"

#include <algorithm>
#include <cmath>

namespace cadengine {
namespace {

// Deeper nesting is a block that inserts itself.
constexpr int kMaxPlacementDepth = 32;
constexpr int kMostCurveSteps = 4096;

double PlanLength(Point3 v) {
    return std::hypot(v.x, v.y);
}

// The ellipse of a circle or an arc of a block, placed by a stretching matrix.
std::unique_ptr<Entity> StretchedCurve(const Entity& part, Point3 centre, double radius, double start,
                                       double sweep, bool closed, const EngineMatrix& m) {
    const double largest =
        radius * (PlanLength(m.TransformVector({1, 0, 0})) + PlanLength(m.TransformVector({0, 1, 0})));
    auto curve = std::make_unique<PolylineEntity>();
    curve->TakeCommonProperties(part);
    for (const Point3 p :
         PlacedArcPoints(centre, radius, start, sweep, largest, [&](Point3 q) { return m.Transform(q); }))
        curve->vertices.push_back({p, 0.0});
    if (closed) {
        curve->vertices.pop_back(); // the closing segment returns to the first point
        curve->SetClosed(true);
    }
    return curve;
}

// The drawn width of a band across a chord in block space once the matrix has
// placed it: the band keeps its area per length, so a stretch along the chord
// leaves it and a stretch across it widens it.
double PlacedWidth(double width, Point3 chord, const EngineMatrix& m) {
    const double length = PlanLength(chord);
    if (width == 0.0 || length == 0.0) return width;
    const Point3 along = m.TransformVector({chord.x / length, chord.y / length, 0.0});
    const double alongLength = PlanLength(along);
    return alongLength > 0.0 ? width * std::fabs(m.PlanDeterminant()) / alongLength : width;
}

// A polyline of a block placed by a stretching matrix: each bulge becomes the
// elliptic arc the stretch makes of it (points along it), and each width
// follows the direction of its segment.
std::unique_ptr<Entity> StretchedPolyline(const PolylineEntity& part, const EngineMatrix& m) {
    auto placed = std::unique_ptr<PolylineEntity>(static_cast<PolylineEntity*>(part.Clone().release()));
    placed->Transform(m);
    placed->vertices.clear();
    placed->vertexWidths.clear();
    const double stretch =
        PlanLength(m.TransformVector({1, 0, 0})) + PlanLength(m.TransformVector({0, 1, 0}));
    std::vector<SegmentWidth> widths;
    for (size_t i = 0; i < part.SegmentCount(); ++i) {
        const Vertex& a = part.SegmentStart(i);
        const Point3 b = part.SegmentEnd(i).point;
        std::vector<Point3> points{a.point, b};
        if (a.bulge != 0.0) {
            const BulgeArc arc = ArcOfBulge(a.point, b, a.bulge);
            points = PlacedArcPoints(arc.centre, arc.radius, arc.startAngle, arc.sweep, arc.radius * stretch,
                                     [](Point3 q) { return q; });
            points.back() = b; // the arc ends on the next vertex exactly
            // Along the arc the height runs from one vertex to the next.
            for (size_t j = 0; j < points.size(); ++j)
                points[j].z = a.point.z + (b.z - a.point.z) * double(j) / double(points.size() - 1);
        }
        const SegmentWidth w = part.WidthOfSegment(i);
        const size_t pieces = points.size() - 1;
        for (size_t j = 0; j < pieces; ++j) {
            const Point3 chord{points[j + 1].x - points[j].x, points[j + 1].y - points[j].y, 0.0};
            const double from = w.start + (w.end - w.start) * double(j) / double(pieces);
            const double to = w.start + (w.end - w.start) * double(j + 1) / double(pieces);
            placed->vertices.push_back({m.Transform(points[j]), 0.0});
            widths.push_back({PlacedWidth(from, chord, m), PlacedWidth(to, chord, m)});
        }
    }
    if (!part.IsClosed() && !part.vertices.empty()) {
        placed->vertices.push_back({m.Transform(part.vertices.back().point), 0.0});
        widths.push_back({});
    }
    placed->width = 0.0;
    placed->vertexWidths = std::move(widths);
    if (!part.HasWidth()) placed->vertexWidths.clear();
    return placed;
}

bool NeedsStretching(const PolylineEntity& polyline) {
    return polyline.HasWidth() || std::any_of(polyline.vertices.begin(), polyline.vertices.end(),
                                              [](const Vertex& v) { return v.bulge != 0.0; });
}

void PlaceNestedParts(const InsertEntity& insert, const EngineMatrix& m, const BlockSource* blocks,
                      std::vector<std::unique_ptr<Entity>>& placed, int depth) {
    if (const Block* block = blocks ? blocks->FindBlock(insert.blockName) : nullptr) {
        EngineMatrix inner = insert.BlockToWorld(*block);
        inner.Then(m);
        for (const auto& child : block->entities) PlacePart(*child, inner, blocks, placed, depth + 1);
    }
    for (const auto& attribute : insert.attributes) {
        auto text = attribute.text.Clone();
        text->Transform(m);
        placed.push_back(std::move(text));
    }
}

} // namespace

bool KeepsPlanShapes(const EngineMatrix& m) {
    const Point3 u = m.TransformVector({1, 0, 0}), v = m.TransformVector({0, 1, 0});
    const double lu = PlanLength(u), lv = PlanLength(v);
    const double scale = std::max(lu, lv);
    return std::fabs(lu - lv) <= 1e-12 * scale && std::fabs(u.x * v.x + u.y * v.y) <= 1e-12 * scale * scale;
}

int CurveSteps(double largestRadius, double sweep) {
    const double step = largestRadius <= kCurveChordTolerance
                            ? kPi / 2
                            : 2.0 * std::acos(1.0 - kCurveChordTolerance / largestRadius);
    const double steps = std::ceil(std::fabs(sweep) / step);
    return static_cast<int>(std::clamp(steps, 4.0, double(kMostCurveSteps)));
}

void PlacePart(const Entity& part, const EngineMatrix& m, const BlockSource* blocks,
               std::vector<std::unique_ptr<Entity>>& placed, int depth) {
    if (depth > kMaxPlacementDepth) return;
    if (!KeepsPlanShapes(m)) {
        if (const auto* insert = As<InsertEntity>(&part); insert && !insert->HoldsTransform(m))
            return PlaceNestedParts(*insert, m, blocks, placed, depth);
        if (const auto* circle = As<CircleEntity>(&part))
            return placed.push_back(
                StretchedCurve(part, circle->centre, circle->radius, 0.0, 2.0 * kPi, true, m));
        if (const auto* polyline = As<PolylineEntity>(&part); polyline && NeedsStretching(*polyline))
            return placed.push_back(StretchedPolyline(*polyline, m));
        if (const auto* arc = As<ArcEntity>(&part))
            return placed.push_back(
                StretchedCurve(part, arc->centre, arc->radius, arc->startAngle, arc->Sweep(), false, m));
    }
    auto copy = part.Clone();
    copy->Transform(m);
    placed.push_back(std::move(copy));
}

} // namespace cadengine
