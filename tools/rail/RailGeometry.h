#pragma once
// The trolley's cross-section and the track bearing at a trolley point.
//
// Cross-section: from the gauge g, the cant c (height of one rail over the
// other, measured over 1.5 m of rail centres) and the left paddle reading p,
// the horizontal offsets and depths of the two rail heads from the prism:
//   r = sqrt(1.5^2 + c^2), sin a = c / r, cos a = 1.5 / r, a = 0.08058328 - p,
//   h = 0.3135498; oL = cos a * a - sin a * h, oR = oL + g cos a;
//   tL = sin a * a + cos a * h, tR = tL + g sin a.
// Exact to rounding; checked against the level-track figures (cant 0) and a
// rotation of the trolley frame worked by hand in the tests.
#include "core/QivPoints.h"

#include <vector>

namespace vn::rail {

struct CrossSection {
    double offsetFirst = 0;  // oL: plan offset of the first rail head from the prism
    double offsetSecond = 0; // oR
    double depthFirst = 0;   // tL: depth of the first rail head below the prism
    double depthSecond = 0;  // tR
};

CrossSection TrolleyCrossSection(double gauge, double cant, double paddle);

// The track bearing at point `index` of the trolley points in grid order
// (radians, 0 to 2 pi, clockwise from grid north): the mean bearing from the
// points behind up to the first more than 0.2 m away, and the mean bearing to
// the points ahead likewise, averaged when they agree within 0.022 rad;
// kNoBearing when either side has no such point or they disagree.
double TrackBearingAt(const std::vector<Qivutils::pt3d>& points, std::size_t index);

} // namespace vn::rail
