#pragma once
// Walking the stored triangulation of the open model: finding the triangle that
// holds a point, the level of the surface there, and tracing a straight line from
// triangle to triangle, telling a step routine of every edge and vertex it crosses.
// Triangles are stored clockwise (x east, y north), so a triangle's inside lies to
// the right of its edges taken in vertex order.
#include <cstdint>
#include <functional>

#include "Mesh.h"
#include "Records.h"

namespace TESSELLib {

inline constexpr double kQuantum = 0.0005; // points closer than this in x and y coincide

// One corner of the current triangle with its signed distance from the line
// (positive to the right looking from the line's start to its end) and its side.
struct WalkVertex {
    int32_t pent = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double hare = 0.0;
    int side = 0; // +1 right of the line, -1 left, 0 on it
};

// The walk's working state: the current triangle turned so that v[0], v[1], v[2]
// are verti, vertj, vertk, with the neighbour across the edge opposite each; the
// traced line; the last triangle found, where the next search starts.
struct WalkState {
    int32_t mut = 0;
    TriangleRecord record;
    WalkVertex v[3];
    int32_t opp[3] = {};
    bool brk[3] = {};

    double xl = 0.0, yl = 0.0, zl = 0.0;
    double xr = 0.0, yr = 0.0, zr = 0.0;
    double a = 0.0, b = 0.0, c = 0.0;
    bool lineMode = false;

    int32_t lastFound = 0;

    bool Hidden() const { return record.Has(kFlax); }
};

WalkState& Walk();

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
// (0: as stored). False when the record or a vertex cannot be read, or `first` is
// not a vertex of it.
bool LoadTriangle(int32_t mut, int32_t first = 0);

// Sets the traced line; line mode is on only when it is at least 0.0001 long.
void SetLine(double x1, double y1, double z1, double x2, double y2, double z2);

// Barycentric weights of (x, y) in the current triangle, in the order of v[].
void BarycentricWeights(double x, double y, double w[3]);

// The position code of (x, y) in the current triangle: the sum over the corners of
// nonzero weight of 4 (verti), 2 (vertj) and 1 (vertk); 7 inside, 0 outside.
int PositionInTriangle(double x, double y);

// Finds the triangle holding (x, y), walking from the last triangle found; false
// when the walk leaves the triangulation. The traced line is kept.
bool LocatePoint(double x, double y);

// The surface level at (x, y) in the current triangle (kNoLevel when it has none)
// and the point's position code; -1 when the walk round a vertex failed.
int LevelInTriangle(double x, double y, double& level);

// Locates the line's start and turns the triangle for the walk; false when that
// triangle cannot be oriented along the line.
bool Starter();
// Walks the line to its end, calling step with every event; true when the end
// was reached, false when a step or a move failed.
bool Piste(const WalkStep& step);

// Where the line crosses the entry edge verti-vertj of the current triangle, with
// the level interpolated along the edge (kNoLevel when an end has none).
void CrossingPoint(double& x, double& y, double& z);

// The plan area of a triangle given in stored (clockwise) order: positive.
double PlanArea(double x1, double y1, double x2, double y2, double x3, double y3);

} // namespace TESSELLib
