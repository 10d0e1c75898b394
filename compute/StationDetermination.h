#pragma once
// Which stations the observations fix to the survey's fixed stations,
// whatever path the solving took (hanging legs, resections, intersections,
// traverses or least squares). Where some station is fixed in plan, a station
// is determined when it is fixed, or reached from determined stations: by a
// polar leg (an angle from a set-up on a determined station, the line's
// distance measured either way), a resection (enough angles and distances
// from it to determined stations) or an intersection (angles to it from two
// determined stations). A set-up on an unknown point that measured one fixed
// station is not placed by it: it could stand anywhere round it. The assumed
// start places the others (a target seen by an angle alone, a network joined
// to no fixed station, such a set-up) at made-up coordinates: accepting leaves
// them without any. A survey with no fixed station stands on the assumed start
// as a whole, and every station placed is determined.
#include "Computation.h"

#include <set>
#include <string>
#include <vector>

namespace vn::compute::modVarnelComps {

// How the determined set is grown: taking up each station once as it becomes
// determined, or in rounds over every observation until a round adds nothing
// (the plain form, which the other must match).
enum class DeterminationPath { Fastest, Rounds };

// The placed stations of the station table that the observations do not fix
// to the fixed stations, in table order; empty in a survey with no fixed
// station.
std::vector<std::string> UndeterminedStations(Computation& c,
                                              DeterminationPath path = DeterminationPath::Fastest);

// The undetermined stations in groups joined by their observations, each with
// what its observations lack: joined to no fixed station; tied to one known
// station only; seen by an angle without a distance; determined by its
// observations as a whole (a traverse between known stations without an
// orientation at its ends) but by no polar leg, resection or intersection,
// which the computations place stations by; or too few observations. In the
// order of the station table.
struct UndeterminedGroup {
    std::vector<std::string> stations;
    std::string why;
};
std::vector<UndeterminedGroup> WhyUndetermined(Computation& c);

// The stations of the run the computations could not place or determine: the
// undetermined ones, then those no observation placed (removed by the
// solving). Each once, in that order.
std::vector<std::string> StationsLeftWithoutCoordinates(Computation& c);

// The placed stations of a survey with no fixed station, which stand on the
// assumed start (its coordinates and bearing), in table order; empty when
// some station is fixed.
std::vector<std::string> StationsOnAssumedStart(Computation& c);

} // namespace vn::compute::modVarnelComps
