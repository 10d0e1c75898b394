// The points and observation groups of one adjustment run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "LsqText.h"
#include "NetadjConstants.h"

namespace Netadj {

// 1 for a levels pass (one unknown per point), 2 for a plan pass (E and N).
enum class PassKind { Levels = 1, Plan = 2 };

inline int UnknownsPerPoint(PassKind kind) {
    return static_cast<int>(kind);
}

struct Point {
    std::string name;        // at most 12 characters
    std::string pointColumn; // the point field untrimmed, for the listing
    std::string type;        // the code column of the provisional list
    double n = kMissing, e = kMissing, z = kMissing;
    char planStatus = 'N'; // N unknown, F fixed, K known with a standard error
    char levelStatus = 'N';
    double qEE = kMissing, qEN = kMissing, qNN = kMissing, qZZ = kMissing;
    std::string origin; // remark of a known point, 19 characters
    // Known coordinates from the known list (for the known-points switch).
    double knownE = kMissing, knownN = kMissing, knownZ = kMissing;
    double planError = kMissing, levelError = kMissing; // standard errors from the known list
};

enum class GroupKind {
    KnownLevels = 1,
    KnownPlan = 2,
    TrigHeights = 3,
    SetUp = 4,
    Levelling = 5,
    RegisteredLevels = 7,
    RegisteredPoints = 8,
};

// One line of an observation group. Which fields a group uses depends on its kind:
//  - known points (KnownLevels, KnownPlan): givenE, givenN or givenZ, weight, sigma;
//  - set-ups (SetUp): direction with weight, distance with distanceWeight;
//  - level set-ups (TrigHeights, Levelling): reading with weight;
//  - registered points (RegisteredLevels, RegisteredPoints): givenE, givenN or givenZ
//    in the other system, weight.
struct Entry {
    int point = -1;       // index into the point list
    bool bearing = false; // a fixed bearing (set-up groups)
    double weight = 0;    // of the entry's coordinate, direction, bearing or reading
    // Known points: the known coordinates; registered points: the registered ones.
    double givenE = kMissing, givenN = 0, givenZ = kMissing; // m
    double sigma = 0;                                        // a known point's standard error, m
    // Set-ups: the direction with its grid correction, or the fixed bearing (gon);
    // the horizontal distance (m) and its relative weight (0: no distance).
    double direction = kMissing, distance = 0, distanceWeight = 0;
    // Level set-ups: what the point's level plus it gives the set-up's common height:
    // a staff reading, the instrument height (the station's own entry), or a target
    // height minus the observed height difference (m).
    double reading = kMissing;
    // Kept for the listing.
    double gridCorrection = 0; // gon
    double zenith = kMissing;  // gon
    double slope = kMissing;   // m
    double targetHeight = kMissing;
    bool stationEntry = false; // the instrument-height entry of a set-up's station
};

struct Group {
    GroupKind kind = GroupKind::SetUp;
    int block = 0;
    long station = -1; // point index, or minus the set-up number of a levels set-up
    int setUp = 0;     // line of the set-up record in the data file, for the polar shots
    std::vector<Entry> entries;
    // Setting lines met inside the group: printed after entry index (-1: before it).
    std::vector<std::pair<int, std::string>> notes;
};

// Observation counts of one pass, for the degrees of freedom and the statistics.
struct PassCounts {
    int directions = 0, distances = 0, bearings = 0, registeredPoints = 0, observedCoordinates = 0;
    int trigHeights = 0, spiritLevels = 0, instrumentHeights = 0, registeredLevels = 0, observedLevels = 0;
    int fixedPoints = 0, orientations = 0, transformations = 0;
    int observations = 0;
};

} // namespace Netadj
