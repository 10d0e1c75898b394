#pragma once
// Difference (ISO) models: the points and strings of two surfaces carried over onto
// each other's triangulation, each difference point levelled at surface 1 minus
// surface 2 there. The host triangulates the result, hides what lies outside either
// surface and takes its volume to datum 0.
#include <string>

#include "ModelFileSet.h"

namespace TESSELLib {

struct ModelState;

enum class DifferenceResult {
    kDone,
    kBoundary1Failed, // surface 1's boundary could not be marked
    kBoundary2Failed,
    kMergeFailed, // a step of the merge failed, its code shown
    kStopped,     // answered No at a debug message
};

// Builds the difference model's point and feature files (and its report) from two
// surfaces. The surfaces are left as they were: their boundary strings are marked
// on working copies.
DifferenceResult BuildDifferenceModel(ModelState& m, const ModelFileSet& surface1,
                                      const ModelFileSet& surface2, const ModelFileSet& target);

} // namespace TESSELLib
