#pragma once
// Traverse adjustment: the selected traverse computed leg by leg from its start,
// optionally with its angular misclosure balanced and its linear misclosure
// distributed by the Bowditch (by distance) or Transit (by |dE| and |dN|) rule.
// Each pass writes the traverse stations with "TRV" or "ADJ" and appends an HTML
// table to the traverse results page.
#include "Computation.h"

#include <string>

namespace vn::compute::modVarnelComps {

// Pass values kept between the passes of one adjustment.
struct TraversePass {
    double angularMisclosure = 0; // seconds; in: to balance; out: the traverse's (-999 when unknown)
    double eastingFactor = 0;     // in: corrections to apply; out: the next pass's factors
    double northingFactor = 0;
    // Out: the closing station's computed position and the traverse length.
    double closingE = 0, closingN = 0, length = 0;
    // Out: the Transit rule had no spread to share by, so the factors are Bowditch's
    // and the next pass applies them by distance.
    bool byDistance = false;
};

void AdjustTraverse(Computation& c, const std::string& stationList, TraversePass& pass,
                    const std::string& status);
void ProcessTraverse(Computation& c);
// The Adjust button: the selected traverse, then, with chkReduceMinor, the next ones.
void btnAdjust_Click_Handler(Computation& c);

} // namespace vn::compute::modVarnelComps
