#pragma once
// Point location and line tracing over the stored triangulation of the open model,
// on the shared walking routines: finding the triangle that holds a point, the
// level of the surface there, and tracing a straight line between any two points
// from triangle to triangle, telling a step routine of every edge and vertex it
// crosses. Triangles are stored clockwise (x east, y north), so a triangle's inside
// lies to the right of its edges taken in vertex order.
#include <cstdint>
#include <functional>

#include "Mesh.h"
#include "ModelRecords.h"
#include "TesselTolerances.h"
#include "Walking.h"

namespace TESSELLib {

struct ModelState;

// True when the current triangle is hidden.
bool CurrentHidden(ModelState& m);

// Walk events passed to the step routine.
enum WalkEvent {
    kWalkStart = 0,
    kWalkLeaveRight = 1, // about to cross the edge vertk-vertj
    kWalkLeaveLeft = 2,  // about to cross the edge vertk-verti
    kWalkAtVertex = 3,   // about to pivot round the vertex vertk
    kWalkEnd = 4,
    kWalkEntered = 5, // entered the neighbour through its edge verti-vertj
    kWalkPivoted = 6, // turned round the vertex passed, now verti
};
// Returns false to stop the walk (the walk then fails).
using WalkStep = std::function<bool(int event)>;

// Makes triangle `mut` current, turned so that its vertex number `first` is verti
// (0: as stored). False when the record cannot be read or `first` is not a vertex.
bool LoadTriangle(ModelState& m, int32_t mut, int32_t first = 0);

// Sets the traced line; line mode is on only when it is at least 0.0001 long.
void SetTracedLine(ModelState& m, double x1, double y1, double z1, double x2, double y2, double z2);

// Takes the sides of the vertices against `plane` instead of the traced line (whose
// ends still tell where the walk starts and stops), until the next traced line.
void SetSidePlane(ModelState& m, const SidePlane& plane);

// Barycentric weights of (x, y) in the current triangle, in the order of v[].
void BarycentricWeights(ModelState& m, double x, double y, double w[3]);

// The position code of (x, y) in the current triangle: the sum over the corners of
// nonzero weight of 4 (verti), 2 (vertj) and 1 (vertk); 7 inside, 0 outside.
int PositionInTriangle(ModelState& m, double x, double y);

// Finds the triangle holding (x, y), walking from the last triangle found; false
// when the walk leaves the triangulation. The traced line is kept.
bool LocatePoint(ModelState& m, double x, double y);

// The surface level at (x, y) in the current triangle (kNoLevel when it has none)
// and the point's position code; -1 when the walk round a vertex failed.
int LevelInTriangle(ModelState& m, double x, double y, double& level);

// Locates the line's start and turns the triangle for the walk; false when that
// triangle cannot be oriented along the line.
bool Starter(ModelState& m);
// Walks the line to its end, calling step with every event; true when the end
// was reached, false when a step or a move failed.
bool Piste(ModelState& m, const WalkStep& step);

// Where the line crosses the entry edge verti-vertj of the current triangle, with
// the level interpolated along the edge (kNoLevel when an end has none).
void CrossingPoint(ModelState& m, double& x, double& y, double& z);

// The plan area of a triangle given in stored (clockwise) order: positive.
double PlanArea(double x1, double y1, double x2, double y2, double x3, double y3);

} // namespace TESSELLib
