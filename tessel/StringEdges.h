#pragma once
// Survey strings along triangle edges: whether a string segment joins two points of
// the open model, through all the copies of each point's duplicate ring.
#include <cstdint>
#include <vector>

namespace TESSELLib {

struct ModelState;

// The points of the duplicate ring of `pent`, starting with `pent` (just `pent` when
// it has no copies); empty when a point cannot be read.
std::vector<int32_t> DuplicateRing(ModelState& m, int32_t pent);

// 1 when a string segment runs from a copy of p to a copy of q, 2 when one runs
// from a copy of q to a copy of p, 0 when none does, -1 when a copy is excluded
// (with a report line naming it). Of several segments the one with a breakline is
// preferred, then one of a string, then the lowest feature number. The segment's
// start point is left as the current point record and its number in `start`.
int StringAlongEdge(ModelState& m, int32_t p, int32_t q, int32_t* start = nullptr);

} // namespace TESSELLib
