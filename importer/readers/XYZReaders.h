#pragma once
// Comma-separated coordinate texts, one point a line, as LoadFile loads them
// into the input grid (one cell a field, counted from 0).
//
// XYZ2VN5 (modes 101, 103, 118): point, two plan coordinates (easting then
// northing, or northing then easting with the swap flag), height, code, then any
// number of attribute name and value pairs. Double quotes are removed from the
// code and the names and become apostrophes in the values; a name's inner blanks
// become "_"; the pairs are written as one text "name:value name:value" under
// label 0.
//
// PTXYZFDD2VN5 (mode 112): point, X (easting), Y (northing), Z, code, dimension
// 1, dimension 2 and a remark; a remark that held commas is joined back.
//
// Lines with an empty first field are passed over. A line without both plan
// coordinates, or with one that is not a number, is left out with a warning
// naming the file and line; a height that is not a number is left out of its
// line with a warning. Other fields are written as they stand. A last line the
// file ends inside (fewer fields than the line before, or a last value with fewer
// decimals) is left out, named, rather than read without its height or code. A
// coordinate or height written with a decimal comma (the fields then split at ";",
// tabs or quotes) leaves its line out, naming the value; a file of such lines and
// no sound one is refused, naming the first.
#include "importer/ImportContext.h"

namespace importer {

// Rows from startRow on; swap: cell 1 holds the northing and cell 2 the easting.
void XYZ2VN5(ImportContext& ctx, int startRow, bool swap);
void PTXYZFDD2VN5(ImportContext& ctx);

} // namespace importer
