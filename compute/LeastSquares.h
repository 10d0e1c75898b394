#pragma once
// The least-squares run: the network of the computations tables written as the
// adjustment library's data file, the library called, and its listing read back
// into the station table (adjusted positions, elevations, error ellipses) and the
// control table (circle corrections). Mode 1 adjusts levels, mode 2 the plan.
#include "Computation.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vn::compute::modVarnelComps {

inline constexpr int kLsqLevels = 1;
inline constexpr int kLsqPlan = 2;

// The work folder's data, listing and coordinate files of a mode, each resolved
// without regard to case against what the folder holds.
struct LsqFiles {
    std::string data, listing, coordinates;
};
LsqFiles LsqFilesOf(const Computation& c, int mode);

// A point line of a listing's final coordinates as read back; what the mode does
// not list stays kNoValue.
struct ListedPoint {
    int row = 0; // the station table's row, the listing's point number
    double E = kNoValue, N = kNoValue, Z = kNoValue;
    double major = kNoValue, minor = kNoValue, bearing = kNoValue;
};
// Why a listing is not one of this run.
struct ListingError {
    std::string what;
};
// The final coordinates of a listing (its lines) for a station table of
// stationRows rows; next receives the line after them. Throws ListingError when
// they are missing, end the listing or name a point that is not a station row.
std::vector<ListedPoint> ReadFinalCoordinates(const std::vector<std::string>& lines, int mode,
                                              int stationRows, size_t& next);

// One run; raises 1723 on failure.
void DoLeastSquares(Computation& c, int mode);
// The "&LSq" button: plan, then levels, then the least-squares page and the means.
void btnLsq_Click_Handler(Computation& c);
// Installs the level run as the heights' least-squares step (run only once the
// computation has a work folder).
void UseLevelAdjustment(Computation& c);

} // namespace vn::compute::modVarnelComps
