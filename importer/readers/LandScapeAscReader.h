#pragma once
// The LandScape ASC listing (importer mode 110): numbered entity lines that refer
// to each other by number ("coords @12", "more at 40", "next @7"), then a string
// index and a sequential index. The file is loaded whole-line into cell 0 of the
// input grid; the passes run in order:
//   ExtractNumbers  each entity row keeps its number as row data and only its
//                   content; blanks inside descriptions become "_"
//   DoStations      "STATION" rows: known stations with coordinates
//   DoStrings       the string index: each string's points get their description
//                   tagged with the string number, "KERB" -> "KERB(3) <attribute>"
//   ExtractData     the sequential index: set-ups, control observations and detail
//                   points with observations, coordinates and codes
//   LSUpdateSetupHA each set-up's backsight correction moves from the set-up row to
//                   the rows observed from it; the set-up row keeps "1"
// A point without coordinates gets "0,0,-999" (earlier versions added a tab, which
// breaks the raw grid's tab-separated text). References that lead to no entity are
// skipped; a reference loop ends after as many steps as there are entities. Unknown
// sequential kinds are reported once each.
#include <string>
#include <string_view>

#include "importer/ImportContext.h"

namespace importer {

bool LS2VN5(ImportContext& ctx, const std::string& source);

// Five comma fields: target height, horizontal angle, vertical angle, distance and
// an empty last field (",,,," when the text has none of them).
std::string LSGetRawData(std::string_view text);

// A pattern in the listing's notation as a regular expression: "{...}" a tagged
// part, "(" and ")" literal, "[...]", "+", "." and "\[" as usual.
std::string LandScapePattern(std::string_view pattern);

} // namespace importer
