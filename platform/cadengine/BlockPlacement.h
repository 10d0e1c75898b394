#pragma once
// Placing the entities of a block by an insert's matrix: explode, hit tests and
// drawing all go through here. Turns, mirrors, moves and scales equal in x and
// y keep every entity what it is. A matrix that scales x and y differently
// does not:
// - a circle or an arc becomes an ellipse, which the engine has no kind for: it
//   is kept as a polyline through the ellipse, within kCurveChordTolerance;
// - a nested insert stays an insert when the stretch runs along its own axes
//   (its x and y scales take it); when it would shear them (the nested insert
//   is turned), its own parts are placed instead, by the composed matrix.
#include "Entities.h"

#include <cmath>

#include <memory>
#include <vector>

namespace cadengine {

// Whether the matrix keeps shapes in plan: turns, mirrors and equal scales.
bool KeepsPlanShapes(const EngineMatrix& m);

// Appends the part as placed by the matrix (one entity, or the parts that
// stand for it); nesting deeper than the engine's limit places nothing.
void PlacePart(const Entity& part, const EngineMatrix& m, const BlockSource* blocks,
               std::vector<std::unique_ptr<Entity>>& placed, int depth = 0);

// Points along a circular arc (centre, radius, start angle, signed sweep, in
// the plane z = centre.z) carried through place, which may stretch or tilt it:
// enough points that the chords stay within kCurveChordTolerance of the
// placed curve, whose largest radius is at most largestRadius.
template <class Place>
std::vector<Point3> PlacedArcPoints(Point3 centre, double radius, double start, double sweep,
                                    double largestRadius, Place&& place);
int CurveSteps(double largestRadius, double sweep);

template <class Place>
std::vector<Point3> PlacedArcPoints(Point3 centre, double radius, double start, double sweep,
                                    double largestRadius, Place&& place) {
    const int steps = CurveSteps(largestRadius, sweep);
    std::vector<Point3> points;
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = start + sweep * i / steps;
        points.push_back(
            place(Point3{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z}));
    }
    return points;
}

} // namespace cadengine
