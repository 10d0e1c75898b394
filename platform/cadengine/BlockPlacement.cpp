#include "BlockPlacement.h"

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
        if (const auto* arc = As<ArcEntity>(&part))
            return placed.push_back(
                StretchedCurve(part, arc->centre, arc->radius, arc->startAngle, arc->Sweep(), false, m));
    }
    auto copy = part.Clone();
    copy->Transform(m);
    placed.push_back(std::move(copy));
}

} // namespace cadengine
