#pragma once
// The data collector's record file ("DC file", importer modes 117, 113, 111 and
// 120): one record a line, whole in cell 0 of the input grid. Characters 1-2 are
// the record type, 3-4 flags, then fields of 16 characters from character 5.
//
// TrimbleDC2VN5 carries GPS positions ("66") and vectors ("67") to grid
// coordinates through the site calibration that the file's datum records set up
// (read first, in a pass of their own). OldTrimbleDC2VN5 leaves GPS records
// without coordinates and marks their rows "GPSSTNINFO", "GPSSETUP",
// "GPSCONTROL" or "GPS" for the second part of the file to complete. Both read
// the station, backsight and observation records of the v10 layout ("02", "07",
// "79", the station's instrument height in its fifth field) and of the V10-70
// layout ("E0", "E1", "D9"); a target height ("77") holds for the
// observations after it up to the next. Both end with the collector's stored
// coordinates ("69", an elevation optional): a station's rows take them as
// its position, a shot's as its coordinate text, and a stored point no row
// carries comes in as a point of its own.
//
// Bad records are warned about, naming the file and line, and the rest is read: a
// record cut short before the fields it needs, a number field that holds other
// text, a record type that is not known (once per type), and a GPS record whose
// position cannot reach the grid (no site calibration, or a job that asks for the
// national grid, which this build does not have): its point row is kept without
// coordinates.
#include <string>

#include "importer/ImportContext.h"

namespace importer {

void TrimbleDC2VN5(ImportContext& ctx);
void OldTrimbleDC2VN5(ImportContext& ctx);

// Angle units of the file's header: 1 degrees, 2 gons, 4 mils (6400 to the
// circle). The DMS text of the angle (whole seconds), or "" for any other unit.
std::string DCAngle(const std::string& text, int unit);
// Distance unit 1 (metres): the number with three decimals; otherwise, or for an
// empty text, "".
std::string DCDist(const std::string& text, int unit);

} // namespace importer
