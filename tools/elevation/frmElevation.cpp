/*
 * Turns two picked polylines into an elevation drawing. A button arms the routing of the next plan
 * click, ClickHandler stores the picked handle, and once both handles are known DrawElev selects,
 * copies and transforms. The copies live in the elevation document, so moving or deleting them
 * leaves the plan's entities alone. btnAddAsBlock_Click later copies that document back into the
 * plan, so it needs a drawing made before it.
 */
#include "frmElevation.h"

#include "core/AppGlobals.h"
#include "core/QivGeometry.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"

#include <cmath>

namespace vn::elevation {

namespace {

using cadengine::Entity;
using cadengine::Point3;

// The point in the frame: (along, height, across).
struct Frame {
    Qivutils::pt3d origin;
    // The direction must have length 1, because AlongAcross takes across from Pythagoras; the
    // default points due north.
    double dx = 0, dy = 1;
    Point3 Of(Point3 p) const {
        double along = 0, across = 0;
        AlongAcross(dx, dy, p.x - origin.x, p.y - origin.y, along, across);
        return {along, p.z, across};
    }
};

// A polyline's vertices inside the fence moved into the frame; one outside is
// removed, or the whole polyline goes when it is down to fewer than 3. False
// when the polyline is to be deleted.
bool FramePolyline(cadengine::PolylineEntity& line, const cadengine::PolylineEntity& fence,
                   const Frame& frame) {
    for (size_t i = 0; i < line.vertices.size();) {
        Point3& p = line.vertices[i].point;
        // The test needs plan coordinates, so it comes before the vertex is overwritten with its
        // frame position.
        if (InsideFence(fence, p.x, p.y)) {
            p = frame.Of(p);
            ++i;
            continue;
        }
        // The size is checked before the removal: of 3 vertices one may go, leaving 2, but a
        // further one outside then deletes the whole polyline.
        if (line.vertices.size() < 3) return false;
        // The index stays put, since the next vertex slides into this place and must be tested
        // too.
        line.vertices.erase(line.vertices.begin() + static_cast<std::ptrdiff_t>(i));
        if (line.vertexWidths.size() > i)
            line.vertexWidths.erase(line.vertexWidths.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

// Moves one entity into the frame; false when it is to be deleted.
bool FrameEntity(Entity& e, const cadengine::PolylineEntity& fence, const Frame& frame) {
    auto inside = [&](Point3 p) { return InsideFence(fence, p.x, p.y); };
    if (auto* point = cadengine::As<cadengine::PointEntity>(&e)) {
        if (!inside(point->position)) return false;
        point->position = frame.Of(point->position);
    } else if (auto* polyline = cadengine::As<cadengine::PolylineEntity>(&e)) {
        return FramePolyline(*polyline, fence, frame);
    } else if (auto* line = cadengine::As<cadengine::LineEntity>(&e)) {
        // Both ends have to be inside; a line is not cut at the fence.
        if (!inside(line->start) || !inside(line->end)) return false;
        line->start = frame.Of(line->start);
        line->end = frame.Of(line->end);
    } else if (auto* text = cadengine::As<cadengine::TextEntity>(&e)) {
        text->insertion = frame.Of(text->insertion);
    } else if (auto* insert = cadengine::As<cadengine::InsertEntity>(&e)) {
        if (!inside(insert->insertion)) return false;
        insert->insertion = frame.Of(insert->insertion);
    }
    return true;
}

} // namespace

// The target is kept until the click arrives, when ClickHandler uses it to decide which handle to
// fill.
void frmElevation::StartPick(int target) {
    if (setClickMode) setClickMode(kSelectClickMode);
    iPickTarget = target;
    if (feedback) feedback(target == 1 ? "Select the Elevation Baseline" : "Select the Elevation Fence");
    input_.setSwallowMethod(kRouteToElevation);
}

cadengine::Document* frmElevation::Plan() const {
    return entities_.GetVD() ? entities_.GetVD()->Engine() : nullptr;
}

std::string frmElevation::DefinitionFile() const {
    if (!definitionFile.empty()) return definitionFile;
    return vn::App().strWorkFolder + "/" + kDefinitionFile;
}

void frmElevation::ClickHandler() {
    // Routing ends before the early returns below, so an empty pick or one that is no polyline
    // also uses up the armed click.
    input_.setSwallowMethod(0);
    cadengine::Document* plan = Plan();
    cadengine::SelectionSet* click = plan ? plan->SelectionSets().Find("Click") : nullptr;
    if (!click || click->Count() == 0) return;
    const auto* picked = cadengine::As<cadengine::PolylineEntity>(click->Item(0));
    if (!picked) return;
    if (iPickTarget == 1) {
        strRefLineHandle = picked->HandleString();
        btnSelectBaselineCaption = "Elevation Ref Line: " + strRefLineHandle;
    } else if (iPickTarget == 2) {
        strFenceHandle = picked->HandleString();
        btnSelectFenceCaption = "Elevation Boundary: " + strFenceHandle;
    }
    // Handles stay set after a drawing, so picking either one again redraws with the other
    // unchanged.
    if (!strRefLineHandle.empty() && !strFenceHandle.empty()) DrawElev();
}

bool frmElevation::DrawElev() {
    cadengine::Document* plan = Plan();
    if (!plan) return false;
    // Handles are looked up afresh for each drawing, so no pointer to a plan entity is held
    // between picks.
    const auto* fence = cadengine::As<cadengine::PolylineEntity>(plan->FindByHandle(strFenceHandle));
    const auto* line = cadengine::As<cadengine::PolylineEntity>(plan->FindByHandle(strRefLineHandle));
    if (!fence || !line || fence->vertices.empty() || line->vertices.size() < 2) return false;

    // The fence was found above, so the selection set is not null here.
    cadengine::SelectionSet& set = *SelectElevationSet();

    elevation.New();
    elevation.settings.pointDisplayMode = 3;
    elevation.settings.pointDisplaySize = 0.1;
    std::vector<const Entity*> copies;
    // The fence and the reference line can fall in the box themselves; they define the frame and
    // are not part of the drawing.
    for (size_t i = 0; i < set.Count(); ++i)
        if (const Entity* e = set.Item(i); e && e != fence && e != line) copies.push_back(e);
    elevation.CopyFrom(*plan, copies);

    // Just the first two vertices set the frame; later ones of the reference line have no effect.
    const Point3 first = line->vertices[0].point, second = line->vertices[1].point;
    const Qivutils::pt3d origin{first.x, first.y, first.z};
    const double bearing = Qivutils::PtBearing(origin, {second.x, second.y, second.z});
    const double length = std::hypot(second.x - first.x, second.y - first.y);
    if (length <= 0) return false;
    SaveAsElevationDefinition(DefinitionFile(), origin, bearing);
    // Dividing by the length gives the unit direction Frame needs: from (100, 200) to (110, 200)
    // it is (1, 0).
    Transform(*fence, origin, (second.x - first.x) / length, (second.y - first.y) / length);
    if (drawn) drawn();
    return true;
}

cadengine::SelectionSet* frmElevation::SelectElevationSet() {
    cadengine::Document* plan = Plan();
    const auto* fence = plan ? plan->FindByHandle(strFenceHandle) : nullptr;
    if (!fence) return nullptr;
    cadengine::SelectionSet& set = plan->SelectionSets().Add(kElevationSet);
    // The set keeps its name between drawings, so the entities of the last one are cleared first.
    set.Clear();
    const cadengine::Box box = fence->Bounds(plan);
    // The box can be larger than the fence, as in a notch, so FrameEntity tests the points again.
    set.Select("C", box.lo, box.hi);
    return &set;
}

void frmElevation::Transform(const cadengine::PolylineEntity& fence, const Qivutils::pt3d& origin, double dx,
                             double dy) {
    const Frame frame{origin, dx, dy};
    // Pointers are gathered first because Delete changes the list that would otherwise be walked.
    std::vector<Entity*> entities;
    for (const auto& e : elevation.Model().entities) entities.push_back(e.get());
    for (Entity* e : entities) {
        if (FrameEntity(*e, fence, frame))
            elevation.Update(*e);
        else
            elevation.Delete(e);
    }
}

std::string frmElevation::btnAddAsBlock_Click(double midX, double midY) {
    cadengine::Document* plan = Plan();
    if (!plan || strRefLineHandle.empty() || strFenceHandle.empty()) return "";
    std::string name = "Elevation_" + strRefLineHandle + strFenceHandle;
    cadengine::Block* block = plan->Tables().FindBlock(name);
    // The base point is given when the block is made; a later refill keeps the old one, whatever
    // midX and midY are.
    if (!block) block = &plan->Tables().AddBlock(name, {midX, midY, 0});
    std::vector<Entity*> old;
    // The old contents go before the copy, so a second call replaces the entities instead of
    // doubling them.
    for (const auto& e : block->entities) old.push_back(e.get());
    for (Entity* e : old) plan->Delete(e);
    std::vector<const Entity*> parts;
    for (const auto& e : elevation.Model().entities) parts.push_back(e.get());
    plan->CopyFrom(elevation, parts, &block->entities);
    input_.USERSymbol(name, "CAD", 0, false, false);
    return name;
}

} // namespace vn::elevation
