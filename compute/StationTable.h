#pragma once
// The station table STNGrid: one row per station with its status word, position,
// error ellipse and diagram handles, and the record StnInfo through which the
// computation reads a station. -999 is "no value"; an empty or non-numeric cell
// reads as no value, while 0 is a real coordinate (a local grid may put a station
// at E = 0).
#include "Computation.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace vn::compute {

// StnInfo, the record of a station as read, is declared with the computation.

namespace modVarnelComps {

// The station's row (exact name, from row 1); -1 when none.
int StationRow(Computation& c, const std::string& name);
// A station as read; an empty name or one not in the table gives empty texts and zeros.
StnInfo GetStnInfo(Computation& c, const std::string& name);
// Enters the station of a raw row (set-up, station-information or control row).
void AddStation(Computation& c, int rawRow);
// Where held stations' coordinates came from, for the report: for each name,
// the source noted on the first raw row of the station that holds them (a
// station file), else the raw data file of that row's group; a name that no
// raw row holds coordinates for is not in the answer. One pass over the raw
// grid answers for every name.
std::unordered_map<std::string, std::string> FixedStationSources(const vn::grid::Grid& raw,
                                                                 const std::vector<std::string>& names);
// Writes a station; kNoValue leaves a value unchanged, an empty status the status.
void UpdateStation(Computation& c, const std::string& name, double E, double N, double Z,
                   const std::string& status, double ellMajor = kNoValue, double ellMinor = kNoValue,
                   double ellBearing = kNoValue);
// Grid bearing between the two stations' table positions.
double BearingTweenStns(Computation& c, const std::string& from, const std::string& to);

} // namespace modVarnelComps
} // namespace vn::compute
