#pragma once
// Template cross sections: the road's cross section at a chainage from the eight
// template files (kinds road, footway, verge and batter on each side), rows of
// offset and level increments interpolated linearly between template chainages.
#include <array>
#include <cstdint>
#include <vector>

#include "ElementFiles.h"
#include "ElementRecords.h"

namespace ROADSLib {

// One point of a cross section: offset from the centre line (negative on the
// left) and level difference from the centre-line design level.
struct SectionPoint {
    bool slope = false; // a batter slope point
    int32_t code = 0;
    double offset = 0.0;
    double level = 0.0;
};

// The records of the template files, by kind (index 0 for kind 1); a missing file
// is an empty list.
struct TemplateFiles {
    std::array<std::vector<TemplateRecord>, kTemplateKinds> left;
    std::array<std::vector<TemplateRecord>, kTemplateKinds> right;
};

struct CrossSection {
    std::vector<SectionPoint> points; // from the outermost left point to the outermost right
    size_t leftCount = 0;             // the first leftCount points are the left side's
};

// The cross section at chainage x. A point whose code the next template row lacks
// vanishes between the two chainages, passing its increments to the next point of
// its file. Slope points end relative to their side's last ordinary point.
CrossSection TemplateAt(const TemplateFiles& files, double x);
// Keeps one batter of each side: where the first two (last two) points are both
// slope points, drops the one whose level lies farther from ground (ties drop the
// outer one on the left, the inner one on the right).
void ChooseBatter(double groundDifference, CrossSection& section);
// True when the records of one template file can be used: finite values,
// chainages never going back.
bool ValidTemplateRecords(const std::vector<TemplateRecord>& records);

} // namespace ROADSLib
