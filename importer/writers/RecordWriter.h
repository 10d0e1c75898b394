#pragma once
// The comma record file of strings and points (export mode -107), from a grid laid
// out as the setting-out order grid (1 point, 2 to 4 the coordinates, 5 the string
// id: the feature name, "#" and the string number).
//
//   00,00,,,YYMMDD,,,                       today's date
//   00,02,1.000,1.000,360,1,0,1,1,1,0,0
//   01,01,00000.00,NAME,YYMMDD,Varnel       NAME: the target's file name without
//                                           folder and extension
//   02,10,STRING,182,STR,1                  when the string changes
//   02,20,POINT,182,STR,X,Y,Z,,+000.000,+000.0000,+000.0000,FLAG   a point
//
// STRING is the string id without its "#" marks, STR its first three characters,
// FLAG "1" when the id held a "#", else "0". X, Y and Z are written with at most
// five decimals, no trailing zeros, no leading zero and the decimal point always
// (1234 gives "1234.", 0.5 gives ".5"). Rows with an empty string id write nothing.
#include <chrono>
#include <string>

#include "platform/grid/Grid.h"

namespace importer {

void ConvertFileRecords(const vn::grid::Grid& grdIN, const std::string& target,
                        std::chrono::year_month_day today);

// A number as the pattern "#######.#####" writes it.
std::string FormatRecordNumber(double value);
// The date as "YYMMDD".
std::string RecordDate(std::chrono::year_month_day date);

} // namespace importer
