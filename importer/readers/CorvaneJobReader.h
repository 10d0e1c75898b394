#pragma once
// The field software's own job file (importer mode 100 when its first line begins
// "CO" or "$"): comma-separated records, the tag in field 0.
//   "$TS"          shot: point 2, code 3, angles 4 and 5, slope distance 6, target
//                  height 7, flags 8 ("@" flags add quality and class words to the code)
//   "^TS-SETUP"    set-up: station 1, instrument height 2, and the backsight
//                  (point 3, target height 4, angles 6 and 7, distance 8) when named
//   "^TS-STNSHOT"  observation to a station: point 1, angles 2 and 3, distance 4,
//                  target height 5
//   "^STN"         fixed station: 1, east 2, north 3, height 4
//   "$GPS"         GPS point 2 with code 3, its position on the next "=" line
//   "$GIS"         GIS point 2 with code 3 and east, north, height in 4 to 6
// Angles are DMS text, distances and heights are rounded to millimetres, brackets
// are removed from codes. Other records are passed over.
//
// Bad records are warned about, naming the file and line, and the rest is read: a
// record without its point or station, and a "$GPS" record without its position
// line, are left out; an angle or number that cannot be read is written as 0, as
// the format has it, with a warning.
#include <array>
#include <string>
#include <string_view>

#include "importer/ImportContext.h"

namespace importer {

// Whether the file's first line begins "CO" or "$"; false for a file that cannot be
// opened or is empty (LoadFile's job reader then reports it).
bool isaCorvanejob(const std::string& path);

// Reads the open file (Qivutils handle) from its position to its end.
void ReadVarnelCEJobFile(ImportContext& ctx, int fileNumber);

// The code words of a shot's flags: " IGN C" for "@I1", "" when there are none.
std::string GetCEFlagSuffix(std::string_view flags);
// The east, north and height of a position line ("=,e,n,h"); false for any other line.
bool PeekCEPosition(std::string_view nextLine, std::array<double, 3>& point);
std::string RemoveBrackets(std::string_view text);

} // namespace importer
