#pragma once
// The raw grid's row kinds and the row tests that every part of the survey
// grids shares (the feature-tree build, shot coordinates, the station file).
// Column 0 of the raw grid holds the kind: "" a shot, or one of the words below.
#include <string>

#include "OrlithGrid.h"
#include "QivPoints.h"

// The set-up in force while the raw rows are walked.
struct StationSetup {
    std::string StationID;
    std::string Unused; // a second text that nothing fills or reads
    Qivutils::pt3d Position;
    double InstrumentHeight = 0;
    double Orientation = 0; // radians, added to every horizontal circle reading
    double Scale = 0;       // factor applied to plan distances
};

// Row kinds of the raw grid (column 0).
inline constexpr const char* kKindData = "DATA";
inline constexpr const char* kKindSetup = "SETUP";
inline constexpr const char* kKindControl = "CONTROL";
inline constexpr const char* kKindCheck = "CHECK";
inline constexpr const char* kKindLevel = "LEVEL";

// A computed height of this value: the shot has no usable level.
inline constexpr double kNoLevel = -999.0;

namespace RawRows {

// A shot row: an empty kind at outline level 0. A deleted shot is one in italics;
// includeDeleted counts it as a shot too.
bool IsShot(const OrlithGrid& raw, int row, bool includeDeleted);

} // namespace RawRows
