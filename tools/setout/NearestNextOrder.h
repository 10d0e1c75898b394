#pragma once
// The greedy "closest next point" chain over a block of points: the first point
// stays first and each following position takes the nearest of the points not
// yet placed. Equal distances go to the point that currently sits higher in the
// list (the chain is built by exchanging the found point with the one just below
// the current point, so "higher" moves as the chain grows). A uniform grid over
// the points keeps each search local: 10,000 points take milliseconds, not the
// all-pairs walk of every step.
#include <vector>

namespace vn::setout {

struct PlanPoint {
    double e = 0, n = 0;
};

// The new order as indices into points: result[k] is the point placed at k.
std::vector<int> NearestNextOrder(const std::vector<PlanPoint>& points);

} // namespace vn::setout
