/*
 * Turns the whole active layout into a unit-size symbol about the origin. Each public function
 * first checks that its extents or picked points give a usable size, then builds one matrix and
 * hands it to TransformAll. The checks come before any entity is touched, so a false result leaves
 * the drawing as it was. Matrix steps take effect in the order they are called: shift, turn, then
 * scale.
 */
#include "DrawingToSymbol.h"

#include "core/QivGeometry.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/EngineMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vn::compute {

namespace {

// The entity pointers are gathered first, skipping null entries, so the layout's list is not being
// walked while Transform runs.
void TransformAll(cadengine::Document& drawing, const cadengine::EngineMatrix& m) {
    std::vector<cadengine::Entity*> all;
    for (const auto& e : drawing.ActiveLayout().entities)
        if (e) all.push_back(e.get());
    for (cadengine::Entity* e : all) drawing.Transform(*e, m);
}

} // namespace

bool TransformToOnePointSymbol(cadengine::Document& drawing) {
    const cadengine::Box box = drawing.Extents();
    if (box.IsEmpty()) return false;
    // The larger side sets one scale for all axes, keeping proportions: a drawing 20 wide and 10
    // high ends 1 wide and 0.5 high.
    const double size = std::max(box.hi.x - box.lo.x, box.hi.y - box.lo.y);
    if (!(size > 0)) return false;
    cadengine::EngineMatrix m;
    m.Translate(-(box.lo.x + box.hi.x) / 2, -(box.lo.y + box.hi.y) / 2, 0);
    m.Scale(1 / size, 1 / size, 1 / size);
    TransformAll(drawing, m);
    return true;
}

bool TransformToTwoPointSymbol(cadengine::Document& drawing, const cadengine::Point3& first,
                               const cadengine::Point3& second) {
    const double distance = std::hypot(second.x - first.x, second.y - first.y);
    if (!(distance > 0)) return false;
    // The bearing first to second is clockwise from north: turning anticlockwise
    // by it brings that direction to north.
    const double bearing = Qivutils::GetBearing(first.x, first.y, second.x, second.y);
    cadengine::EngineMatrix m;
    m.Translate(-(first.x + second.x) / 2, -(first.y + second.y) / 2, 0);
    m.RotateZ(bearing);
    m.Scale(1 / distance, 1 / distance, 1 / distance);
    TransformAll(drawing, m);
    return true;
}

bool TransformToThreePointSymbol(cadengine::Document& drawing, const cadengine::Point3& first,
                                 const cadengine::Point3& second, const cadengine::Point3& third) {
    const double distance = std::hypot(second.x - first.x, second.y - first.y);
    if (!(distance > 0)) return false;
    // The third point's offset from the first-to-second line, right positive.
    const double dx = (second.x - first.x) / distance, dy = (second.y - first.y) / distance;
    // With first (0,0), second (0,10) and third (5,4), dx is 0 and dy is 1, so the offset is 5.
    const double offset = (third.x - first.x) * dy - (third.y - first.y) * dx;
    if (!(std::abs(offset) > 0)) return false;
    cadengine::EngineMatrix m;
    m.Translate(-first.x, -first.y, 0);
    m.RotateZ(Qivutils::GetBearing(first.x, first.y, second.x, second.y));
    m.Scale(1 / distance, 1 / distance, 1 / distance);
    // Only x is stretched, by 10 / 5 = 2 in that example, taking the third point from (0.5, 0.4)
    // to (1, 0.4), and the last shift to (0.5, -0.1). A third point on the left gives a negative
    // factor, which mirrors the drawing.
    m.Scale(distance / offset, 1, 1);
    m.Translate(-0.5, -0.5, 0);
    TransformAll(drawing, m);
    return true;
}

} // namespace vn::compute
