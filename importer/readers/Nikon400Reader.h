#pragma once
// The Nikon 400-series raw data file (importer mode 108): comma-separated records,
// the record type in field 1, the point or station in field 3, the code in field
// 4 and the values from field 5 on.
//
//   "0" set-up:            5 instrument height
//   "1" known point:       5 north, 6 east, 7 height
//   "2" observation:       4 code, 5 slope distance, 6 horizontal and 7 vertical
//                          angle (DMS text), 8 target height
//   "3", "4" coordinated:  4 code, 5 north, 6 east, 7 height
//
// Two passes: the known points first, as station information rows with their
// coordinates; then everything else in file order. Codes are upper-cased. An
// observation whose code starts "STN" is to a station: a control row without code;
// any other is a shot with "(" and ")" removed from its code. A coordinated point's
// one-character code becomes "SP". Angles are written as DMS text, distances and
// heights with three decimals, coordinates as they stand.
//
// Bad records are warned about, naming the file and line, and the rest of the
// file is still read: an unknown record type, a record without its point or the
// fields it cannot do without (cut short), and coordinates that are not numbers
// leave the record out; an angle, distance or height that is not a number is left
// out of its row (a set-up keeps its station without the height).
#include "importer/ImportContext.h"

namespace importer {

void Nik4002VN5(ImportContext& ctx);

} // namespace importer
