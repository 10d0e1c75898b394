#pragma once
// The setting-out list's own files: the comma-separated points file (id,
// easting, northing, height, code; no header) and the manual setting-out report
// of plan distances and whole-circle bearings from a set-up station to every
// point of the list.
#include "SetoutList.h"

#include <string>
#include <vector>

namespace vn::setout {

struct Station {
    std::string id, code;
    double e = 0, n = 0, z = 0;
    std::string coordinates; // the raw coordinate text, as stored
};

// The station of a raw row: its id, code and coordinate text "E,N,Z" (missing
// fields read 0).
Station StationFromCells(const std::string& id, const std::string& coordinates, const std::string& code);

// The lines of the points file, in list order.
std::vector<std::string> PointsFileLines(const SetoutList& list);
// The report's lines: the station heading, two blank lines, the column titles,
// the rule and one line per point.
std::vector<std::string> StationReportLines(const SetoutList& list, const Station& station);

// Writes lines, each ended by CR LF, replacing the file whole
// (Qivutils::WriteUserFile): when it cannot be written the earlier file stays
// and the command is refused with the file and the reason.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace vn::setout
