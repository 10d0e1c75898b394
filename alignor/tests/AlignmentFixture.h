#pragma once
// Alignments for the tests and the benchmark: elements chained end to start, and
// the FRG text the road editor would write for them.
#include <string>
#include <vector>

#include "alignor/ElementRecords.h"

namespace alignor_test {

// One element: its type and length, and for an arc its radius, for a transition
// its RL with the origin at its start (entry) or at its end (exit).
struct ElementSpec {
    char type = ROADSLib::kStraight;
    double length = 0.0;
    double radius = 0.0; // arc radius or transition RL
    bool exitTransition = false;
};

// The records of the elements, the first starting at the given point, chainage and
// bearing (radians), each later one at the end of the one before, closed by an end
// record at the last element's end.
std::vector<ROADSLib::HrzRecord> ChainElements(const std::vector<ElementSpec>& elements, double chainage,
                                               double easting, double northing, double bearing);

// A road of n elements: straight, entry transition, arc, exit transition, repeated
// with turns alternating right and left.
std::vector<ElementSpec> MixedRoad(int n);

// "DDD.MMSSssss" for a bearing in radians.
std::string PackedBearing(double radians);

// The FRG text of records: "[Horizontal]" rows as the road editor writes them
// (with the records' own end row) and the vertical rows given, CR LF line ends.
std::string FrgText(const std::vector<ROADSLib::HrzRecord>& records, const std::string& verticalRows = {});

} // namespace alignor_test
