#pragma once
// Where an entity is, for the members that need one point of it.
#include "platform/cadengine/Entities.h"

#include <optional>

namespace cad {

// Where an entity is: a point's position, the insertion point of a text, an
// insert or an image, a viewport's centre, a polyline's first vertex.
inline std::optional<cadengine::Point3> LocationOf(const cadengine::Entity& e) {
    if (auto* p = cadengine::As<cadengine::PointEntity>(&e)) return p->position;
    if (auto* t = cadengine::As<cadengine::TextEntity>(&e)) return t->insertion;
    if (auto* i = cadengine::As<cadengine::InsertEntity>(&e)) return i->insertion;
    if (auto* v = cadengine::As<cadengine::ViewportEntity>(&e)) return v->centre;
    if (auto* pl = cadengine::As<cadengine::PolylineEntity>(&e); pl && !pl->vertices.empty())
        return pl->vertices.front().point;
    if (auto* img = cadengine::As<cadengine::ImageEntity>(&e)) return img->insertion;
    return std::nullopt;
}

} // namespace cad
