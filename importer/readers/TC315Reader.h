#pragma once
// The TC315 total station's raw file (importer mode 122): fixed-position text
// records, each line whole in cell 0 of the input grid.
//
// Character columns count from 0. The record kind is the 3 characters at column
// 17: "TI " a text record (its text the 9 characters at column 21, trimmed) or
// "PI1" a point record (the 17 characters at column 31: a code or the station flag
// "S", then the point name, the last run of non-blanks). Values stand in blocks
// "|", a two-character key and a blank; the value window is the 18 characters
// from 5 after the "|": the value, a blank and its unit. Values in feet are turned
// into metres with three decimals; any other unit is taken as it stands.
//
// A station text ("KN STAT", "UN STAT", "El STAT") makes the next point record
// flagged "S" a set-up with its coordinates ("E_", "N_", "Z "); the following
// "INPUT" text gives its instrument height ("ih"). Any other "INPUT" gives a
// target height ("th") that every later shot carries. Other point records are
// shots with "Hz", "V1" and "SD".
//
// Bad lines are warned about, naming the file and line, and the rest is read: a
// line too short for a record, a record kind that is not known, a point record cut
// short or without a point name leave the line out; a value block without a unit,
// and a distance, coordinate or height that is not a number, leave that value out.
#include <optional>
#include <string>
#include <string_view>

#include "importer/ImportContext.h"

namespace importer {

void TrimbleTC315toVN5(ImportContext& ctx);

// The value of a key's block: "" when the key does not occur after the line's first
// character; nothing when the block's value has no unit (a block cut short).
std::optional<std::string> GetTC315Field(std::string_view line, std::string_view key);

} // namespace importer
