#pragma once
// Means, ranges and O-C of the observation tables: rounds of directions reduced to
// one circle orientation, mean directions per target, mean distances and height
// differences per line, the levelling book by height of collimation, the spread
// about each mean (Range), observed minus computed from the station table (O-C),
// red marks where a tolerance of CompSettings is exceeded, height differences for
// observations without a distance, and the circle correction of each set-up.
//
// Angles are kept and compared in radians; ranges and O-C of angles are shown in
// seconds to 0.1 (Qivutils::RadToSec), of distances and heights in millimetres.
// Directions are meaned as deviations from the target's reference direction, so a
// mean is exact to double precision for any spread below half a circle; the shown
// mean is rounded to whole seconds, the cell data keeps it unrounded.
#include "Computation.h"

#include <unordered_map>
#include <vector>

namespace vn::compute::modVarnelComps {

// gridCONTROL rows by set-up number, built once for a pass over all set-ups.
using ControlRowsBySetup = std::unordered_map<std::string, std::vector<int>>;
ControlRowsBySetup IndexControlRows(const vn::grid::Grid& control);

void ComputeMeans(Computation& c);
void ComputeMeanHAHDistVDistLevel(Computation& c);
void ComputeMeanOCHA(Computation& c, int setupRow, const ControlRowsBySetup* bySetup = nullptr);
void ComputeMeanOCHDist(Computation& c, int lineRow);
void ComputeMeanOCVDist(Computation& c, int lineRow);
void ComputeMeanOCLevel(Computation& c);
void ComputeDummyHeights(Computation& c);
void ResetCircles(Computation& c);

} // namespace vn::compute::modVarnelComps
