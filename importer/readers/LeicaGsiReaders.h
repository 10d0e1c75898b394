#pragma once
// Leica GSI files of two customers' recording habits, one line a row in cell 0 of
// the input grid:
//   LeicaQuenbytoVN5 (mode 116): GSI-16, lines begin with "*"; an observation of a
//     point numbered below 1000 is a control shot; code blocks 1 set-up, 9 station
//     coordinates, 14 remark, 20 job, 90 feature code (taking a following code-14
//     block's word 42 as its prefix) with dimensions.
//   LeicaVastreltoVN5 (mode 119): GSI-8; code block 1 set-up, any other number a
//     code with a remark and dimensions of implied three decimals.
// An "11" line is read by the words it holds, as the published word layout
// gives them: an observation when it holds a horizontal angle (21, wherever it
// stands; its code in word 71), a set-up when it holds an instrument height
// (88: the station line "11 84 85 86 88", held at the station's coordinates),
// a coordinated point when it holds a target position (81, 82, 83; its code in
// 71), otherwise station coordinates (84, 85, 86). Angles in gon, decimal
// degrees or mil and lengths in feet are read in degrees and metres
// (rawwords::ToUsualGsiUnits). A line of another kind that holds a point is named.
//
// Bad lines are warned about, naming the file and line, and the rest is read: a
// code block whose number is not a whole number, and an observation or station
// without its point, are left out; a word whose unit is not a digit is taken as
// it stands, with a warning; a word of a unit it cannot have (an angle in
// metres) leaves its line out, named.
#include <string>
#include <string_view>

#include "importer/ImportContext.h"

namespace importer {

// The value of a word of a GSI line: its sign and data characters (data width 8 or
// 16), a decimal point set by the unit digit for angles and distances (21, 22, 31,
// 81 to 88: units 0 and 1 three decimals, 6 and 7 four, 4 and 8 five), then the
// leading characters of the strip set removed. "" when the word is not in the line.
// A unit that is not a digit leaves the value as it stands and sets *unitNotDigit.
std::string GetLeicaField(std::string_view line, int word, int dataWidth, std::string_view strip,
                          bool* unitNotDigit = nullptr);
inline std::string GetLeica16(std::string_view line, int word, std::string_view strip) {
    return GetLeicaField(line, word, 16, strip);
}
inline std::string GetLeica8(std::string_view line, int word, std::string_view strip) {
    return GetLeicaField(line, word, 8, strip);
}

void LeicaQuenbytoVN5(ImportContext& ctx);
void LeicaVastreltoVN5(ImportContext& ctx);

} // namespace importer
