#pragma once
// The least-squares run: the network of the computations tables written as the
// adjustment library's data file, the library called, and its listing read back
// into the station table (adjusted positions, elevations, error ellipses) and the
// control table (circle corrections). Mode 1 adjusts levels, mode 2 the plan.
#include "Computation.h"

#include <string>

namespace vn::compute::modVarnelComps {

inline constexpr int kLsqLevels = 1;
inline constexpr int kLsqPlan = 2;

// The work folder's data, listing and coordinate files of a mode, each resolved
// without regard to case against what the folder holds.
struct LsqFiles {
    std::string data, listing, coordinates;
};
LsqFiles LsqFilesOf(const Computation& c, int mode);

// One run; raises 1723 on failure.
void DoLeastSquares(Computation& c, int mode);
// The "&LSq" button: plan, then levels, then the least-squares page and the means.
void btnLsq_Click_Handler(Computation& c);
// Installs the level run as the heights' least-squares step (run only once the
// computation has a work folder).
void UseLevelAdjustment(Computation& c);

} // namespace vn::compute::modVarnelComps
