#pragma once
// Setting-out point generation of the room setting-out wizard, on the drawing
// document: group blocks exploded at the measured room corners, and the blocks
// and lines named in the block list copied onto layer "SETOUT" with a tag
// (SetoutTag) and turned into the rows of the setting-out grid.
//
// The block list "block list.csv" (program folder) holds one row a line:
//   BLOCK,<block name>,<description>,<mark x offset mm>,<mark y offset mm>,<level mm>
//   LAYER,<layer name>,<description>,<inset mm>,<second offset mm>,<level mm>
// The first line is a header: scanned for blocks and layers, never matched.
#include "RoomFit.h"
#include "platform/cadengine/Document.h"

#include <string>
#include <vector>

namespace vn::setout {

inline constexpr const char* kSetoutLayer = "SETOUT";
inline constexpr const char* kWallsLayer = "WALLS";
// A group insert is moved when it stands this close (metres, in X and in Y,
// strictly) to a clicked corner.
inline constexpr double kGroupCornerTolerance = 0.002;

// A row of grdSetout.
struct SetoutRow {
    bool use = true;
    std::string point; // 1, 2, 3 ...
    std::string code;  // the description
    std::string cad;   // drawing x, y, level
    std::string scs;   // instrument easting, northing, level; empty until sent
};

using BlockList = std::vector<std::vector<std::string>>;

// Reads the list one line a row, fields split at commas; none when the file is missing.
BlockList ReadBlockList(const std::string& path);

// The tag of a matched copy: "description,a,b,level", numbers with three decimals.
std::string SetoutTag(const std::string& description, double a, double b, double level);

// Inserts of blocks named GROUP... near a corner's Computed point get a copy at
// its Measured point on "SETOUT", exploded. Returns the number exploded.
int ExplodeBlockGroups(cadengine::Document& drawing, const std::vector<CornerRow>& corners);

// Rebuilds layer "SETOUT" from the list and returns the setting-out rows.
std::vector<SetoutRow> GenerateSetout(cadengine::Document& drawing, const BlockList& list);

} // namespace vn::setout
