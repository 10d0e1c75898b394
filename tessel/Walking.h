#pragma once
// Walking the triangles of an open model (the .TRI records through the current
// triangle record): finding a live triangle, turning a triangle so that a chosen
// vertex comes first, stepping to a neighbour, and walking along a straight line
// from one vertex to another. Selection, sections and the model boundary share
// these routines.
#include <cstdint>
#include <functional>

namespace TESSELLib {

struct ModelState;

// A vertex of the current triangle with what the walks need of its point.
struct WalkVertex {
    int32_t pent = 0;
    double x = 0, y = 0, z = 0;
    int32_t scent = 0;
    int32_t find = 0;
    double hare = 0; // signed distance from the current line, positive to its right
    int side = 0;    // 1 right of the line, -1 left, 0 on it (within the tie breaker)
};

// The current triangle turned: (verti, vertj, vertk) clockwise, each with the
// neighbour across the edge opposite it and that edge's breakline bit.
struct WalkTriangle {
    int32_t mut = 0;
    WalkVertex v[3];
    int32_t opp[3] = {};
    bool brk[3] = {};
};

// The traced line's ends with their levels, and the last triangle found, where the
// next search starts (it outlives a call).
struct TraceState {
    double xl = 0.0, yl = 0.0, zl = 0.0;
    double xr = 0.0, yr = 0.0, zr = 0.0;
    int32_t lastFound = 0;
};

// A plane whose meeting with the ground a walk follows: l x + m y + n z = p (n > 0),
// the vertices' sides taken by their height above it times `sign`.
struct SidePlane {
    double l = 0, m = 0, n = 1, p = 0;
    int sign = 1;
};

struct WalkState {
    WalkTriangle current;
    bool lineMode = false;
    double a = 0, b = 0; // the line: hare = a (x - fromX) + b (y - fromY)
    double fromX = 0, fromY = 0;
    int32_t lineFrom = 0, lineTo = 0;
    // When set, sides are taken against this plane instead of the line.
    bool planeMode = false;
    SidePlane plane;
};

// The signed distance of a vertex from what the walk follows: the line, or in plane
// mode the vertex's height above the plane times its sign.
double HareOf(const WalkState& s, double x, double y, double z);

// Any triangle not marked freed, starting at the last one used.
bool FindLiveTriangle(ModelState& m);
// Makes triangle mut current, turned: r = 1 (pent1, pent2, pent3), 2 (pent3,
// pent1, pent2), 3 (pent2, pent3, pent1).
bool LoadTriangleTurned(ModelState& m, int32_t mut, int r);
// A live triangle turned so that v comes first; false when v is not one of its
// vertices (the caller then walks toward v).
bool FindTriangleAtVertex(ModelState& m, int32_t v);
// Moves to neighbour t of the current triangle and turns it by r, less one when
// the triangle left is t's opp2 and plus one when it is its opp3; with r = 3 the
// edge shared with the triangle left is verti-vertj.
bool StepToNeighbour(ModelState& m, int32_t t, int r);
// Sets the line from point `from` to point `to`; false (line mode off) when they
// are closer than 0.0001.
bool SetLine(ModelState& m, int32_t from, int32_t to);
// Turns round verti until the line from it leaves between vertj (left) and vertk
// (right or on).
bool TurnToLine(ModelState& m);

// One crossing of the walk: the edge crossed (its ends left and right of the
// line) and the vertex beyond it, with its side.
struct WalkCrossing {
    int32_t left = 0;
    int32_t right = 0;
    int32_t beyond = 0;
    int side = 0;
};

// Walks the current line from the current triangle's verti (its start) to its
// end, passing each crossing to `step`; a false answer of `step` stops the walk
// with failure.
bool WalkLine(ModelState& m, const std::function<bool(const WalkCrossing&)>& step);

} // namespace TESSELLib
