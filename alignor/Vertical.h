#pragma once
// The vertical alignment: design level and gradient at a chainage from the records
// of a "VRT" file. Constant grades and parabolas are exact; a circular curve is the
// exact circle through the start point with the start gradient.
#include <vector>

#include "ElementRecords.h"

namespace ROADSLib {

enum class LevelStatus {
    kLevel,             // level and gradient hold the answer
    kNoDesign,          // no vertical records
    kPlaceholderEnd,    // at or past the FRG writer's placeholder end (level -1, gradient -1)
    kCircleUnreachable, // the circle of a vertical curve does not reach the chainage
    kUnknownType,       // a record of no known type
};

struct LevelAnswer {
    LevelStatus status = LevelStatus::kNoDesign;
    double level = 0.0;
    double gradient = 0.0; // fraction
};

// The level and gradient at x: on the last record starting at or before x; before
// the first record, the first record's level with gradient 0.
LevelAnswer LevelAt(const std::vector<VrtRecord>& records, double x);
// True when records can make a vertical alignment: known types, finite values, a
// circle with a radius, chainages never going back.
bool ValidVerticalRecords(const std::vector<VrtRecord>& records);

} // namespace ROADSLib
