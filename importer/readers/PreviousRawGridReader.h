#pragma once
// The previous version's raw grid (importer mode 107): one observation, set-up or
// note a row, the row kind in column 0 and the values at fixed columns, mapped
// onto the current row writers.
//
// Columns: 1 point or station (remark text for "REMARK" and "*CO*"); 2 code
// (instrument height of a "SETUP", dimension 1 of an "ATTRIB"); 3 target height
// (the backsight point of a "SETUP", dimension 2); 4 horizontal angle (the
// backsight code, dimension 3); 5 vertical angle; 6 slope distance (the backsight
// angle of a "SETUP"); 8 a shot's code type; 12, 13, 14 east, north, height; 15
// point order. Control, shot and point rows carry their coordinates as the
// combined text under "373839" ("east,north,height"); a set-up as labels 38, 37,
// 39 and its backsight row as the combined text. "ATTRIB" and "REMARK" rows add to
// the row written last. A row kind that is none of these is left out with a
// warning naming the line.
#include <string>
#include <string_view>

#include "importer/ImportContext.h"

namespace importer {

// Reads ctx.grdIN (the old grid loaded whole; row 0, its header, is not read).
void VN42VN5(ImportContext& ctx);

// A shot's or point's code: every "(" and ")" removed when it holds both, then a
// leading "#" removed.
std::string PreviousCode(std::string code);
// The field-code words a shot's code type adds (" C", " G", " CL", ...), "" for none.
std::string_view CodeTypeSuffix(std::string_view type);

} // namespace importer
