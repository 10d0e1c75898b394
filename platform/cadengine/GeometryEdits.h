#pragma once
// Geometric edits and intersections of lines, arcs, circles and polylines (with
// bulges), in plan, through the predicate layer of Predicates.h.
#include "Document.h"
#include "Paths.h"

#include <vector>

namespace cadengine {

// Extension options of IntersectEntities (bits).
constexpr int kExtendNone = 0;
constexpr int kExtendFirst = 1;
constexpr int kExtendSecond = 2;
constexpr int kExtendBoth = 3;

// Plan intersections of two entities, ordered along the first; each point has
// the height of the first entity there. Extension lengthens an entity's two
// ends (lines along their line, arcs round their circle); closed figures have
// no ends. Empty for kinds other than line, arc, circle and polyline.
std::vector<Point3> IntersectEntities(const Entity& first, const Entity& second,
                                      int extendOption = kExtendNone, double tol = kDistanceTolerance);

// The intersection of segments a-b and c-d within both; false when none (or
// when they only overlap collinearly: no single point).
bool SegmentIntersection(Point3 a, Point3 b, Point3 c, Point3 d, Point3& at);

// Trim results.
constexpr int kTrimNothing = 0;   // no cutting edge crosses it, or nothing would remain
constexpr int kTrimShortened = 1; // the picked end was cut off (a closed figure was opened)
constexpr int kTrimSplit = 2;     // the picked middle part was cut out: a second entity holds the rest

// Removes the part of a line, arc, circle or polyline that contains the pick
// point, between the nearest crossings with the cutting edge on either side.
// A circle becomes an arc (a new entity in its place). Journalled as one step.
int Trim(Document& doc, const Entity& edge, Entity& entity, Point3 pick);

// Extend results.
constexpr int kExtendNothing = 0; // the end never meets the edge (or the entity has no ends)
constexpr int kExtendDone = 1;

// Lengthens the end of a line, arc or open polyline nearer the pick point up to
// the first crossing with the edge ahead of it; heights follow the end segment.
int Extend(Document& doc, const Entity& edge, Entity& entity, Point3 pick);

// The side sign of a point against a point list: +1 left of the nearest
// segment, -1 right (left when on it).
int SideOf(const std::vector<Point3>& points, Point3 side);

// Offset of a point list by a distance towards the side of a point, vertex for
// vertex (corners mitred; point i of the result belongs to point i); a negative
// distance offsets to the other side. Heights stay.
std::vector<Point3> OffsetPointList(const std::vector<Point3>& points, double distance, Point3 side);

// Offset of a polyline (bulges included) by a distance towards the side of a
// point: arcs stay concentric arcs, outer corners are rounded, inner corners
// trimmed, and loops where the offset crosses itself (hairpins, tight turns)
// are cut away. Usually one piece; more when the offset breaks apart. The offset
// of a closed polyline comes back as a ring whose last vertex repeats its first.
std::vector<VertexList> OffsetPolyline(const VertexList& vertices, bool closed, double distance, Point3 side);

// Chains pieces (vertex lists) whose ends meet within the tolerance, in either
// direction, into as few lists as possible.
std::vector<VertexList> JoinVertexLists(std::vector<VertexList> pieces, double tol = 1e-6);

// Joins lines and polylines whose ends meet within the tolerance: each chain is
// added as a new polyline with the properties of its first piece; the pieces
// stay in the drawing (the caller erases them). Returns the new polylines.
std::vector<PolylineEntity*> JoinPolylines(Document& doc, const std::vector<Entity*>& pieces,
                                           double tol = 1e-6);

} // namespace cadengine
