#pragma once
// The second part of a DC file (importer modes 113 and 120), after the separator
// line "**********": values that complete the GPS rows OldTrimbleDC2VN5 wrote
// (kinds "GPSSTNINFO", "GPSSETUP", "GPSCONTROL", "GPS") among the output rows
// first to last. Each such row takes the values of its point, found by the point
// column "5", and loses the "GPS" prefix of its kind whether or not the point was
// found. Rows of other kinds are left as they are; on return the current output
// row is last.
#include "importer/ImportContext.h"

namespace importer {

// A job part (label=value lines, each whole in cell 0): the point's record
// completes the row (coordinates 37-39, or angles 21, 7, 8, distance 9 and
// target height 6).
void dcjobfile(ImportContext& ctx, int& first, int& last);
// A comma list (point, north, east, height): the first line of the point gives
// the row's coordinates. A line whose north or east is no number, or the last
// line the file ends inside, gives none, named; a height that is no number is
// left out, named.
void dcCSVfile(ImportContext& ctx, int first, int last);

} // namespace importer
