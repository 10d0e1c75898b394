#pragma once
// Construction points of the drawing: the intersection of two picked lines
// ("conint") and the point a given distance beyond the end of a picked line
// nearest the pick ("conex"). A picked line is a line entity or the segment of
// a polyline nearest the pick; lines are taken as extended without limit.
// Plan geometry (x, y); heights are carried from the nearer end.
#include "platform/cadengine/Geometry.h"

#include <optional>
#include <utility>
#include <vector>

namespace cadengine {
class Entity;
}

namespace cad {

struct Segment {
    cadengine::Point3 a, b;
};

// The line or the polyline segment nearest the pick (a closed polyline's closing
// side included); nothing for other entities.
std::optional<Segment> SegmentNear(const cadengine::Entity& e, cadengine::Point3 pick);

// Where the two lines (extended) cross; nothing when they are parallel.
std::optional<cadengine::Point3> LineIntersection(const Segment& s, const Segment& t);

// The end of the entity nearest the pick moved on by the distance along its
// own direction (a negative distance shortens).
std::optional<cadengine::Point3> ExtendedEnd(const cadengine::Entity& e, cadengine::Point3 pick,
                                             double distance);

} // namespace cad
