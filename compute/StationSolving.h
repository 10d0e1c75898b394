#pragma once
// Solving the stations of the station table in passes: hanging legs (polar from a
// placed station along a fixed bearing), resection and intersection through the
// resection control, and an assumed start (StartE, StartN, StartBrg) where
// nothing is fixed, a second network 1000 m further along. Then heights.
#include "StationTable.h"

#include <string>

namespace vn::compute::modVarnelComps {

// Whole-circle bearing from -> to from a fixed bearing of gridCONTROL or through a
// reference station observed in the same set-up; -1 when none. ref receives the
// reference station's name when one was used.
double GetFixedBearing(Computation& c, const std::string& from, const std::string& to, std::string& ref,
                       bool anyReference);
void ComputeStnFromStn(const StnInfo& from, StnInfo& to, double distance, double bearing, double heightDiff);

int ComputeHangingLegs(Computation& c);
bool TryResection(Computation& c, StnInfo& station);
bool TryIntersection(Computation& c, StnInfo& station);
int ComputeInterResections(Computation& c);
int ComputeArbitraryCoords(Computation& c);
// Passes until nothing changes; asks after continueQuestionAfter whether to go on.
// Stations left without a status are removed.
void ComputeUnknownStations(Computation& c);
// Completes elevations: a height datum at StartZ when nothing fixes one. Stations
// whose height stays unknown keep "no height" (-999).
void ComputeHeights(Computation& c);
// The status reset of the station rows: computed words cleared (traverse results
// kept with keepTraverse), the height marker put back, ellipses emptied; "Temp"
// rows deleted with deleteTemp.
void ResetStationStatuses(Computation& c, bool keepTraverse, bool deleteTemp);
// Clears computed statuses (keeping "TRV" and "ADJ" with keepTraverse) and solves
// again: dummy heights, stations, heights, means and circle corrections.
void ResetStations(Computation& c, bool keepTraverse);

} // namespace vn::compute::modVarnelComps
