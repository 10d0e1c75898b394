#pragma once
// Choosing the point over an edge and knitting a polygon into triangles, with the
// tie rules that keep the result the same on every run.
#include <array>
#include <cstdint>
#include <vector>

#include "Mesh.h"

namespace TESSELLib {

struct KnitStats {
    double knit = 0; // searches
    double knot = 0; // candidates looked at, plus one per search
};

struct BestChoice {
    int32_t point = -1;
    int ties = 0; // 0: no candidate qualified
};

// The candidate that sees the directed edge p1 -> p2 (the candidate to its right)
// under the largest angle. `third` and `last` are the polygon's vertex after p2 and
// its last vertex, which the tie rule favours.
BestChoice BestPoint(const Mesh& mesh, int32_t p1, int32_t p2, const int32_t* candidates, size_t count,
                     int32_t third, int32_t last, KnitStats& stats);

// A triangle as the knitting makes it: clockwise.
using KnitTriangle = std::array<int32_t, 3>;

// Knits a closed polygon, given clockwise (its inside to the right of each edge),
// into triangles. False when a search finds no point.
bool KnitPolygon(const Mesh& mesh, std::vector<int32_t> polygon, std::vector<KnitTriangle>& out,
                 KnitStats& stats);

} // namespace TESSELLib
