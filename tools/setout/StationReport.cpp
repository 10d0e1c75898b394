/*
 * Turns a setting-out list into text lines and writes such lines to disk. Both line builders walk
 * the list's grid from row 1, so row 0 never reaches the output, and they only return lines; the
 * disk is touched in WriteLines alone. A station keeps its raw coordinate text beside the parsed
 * numbers, so the report is headed with the stored text but computed from the numbers.
 */
#include "StationReport.h"

#include "RawCoordinates.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/QivText.h"
#include "core/VbNumber.h"

#include <cmath>

namespace vn::setout {

namespace {

// The station's easting, northing and height as stored; a missing field reads "0".
std::string StoredCoordinates(const Station& station) {
    auto f = CoordinateFields(station.coordinates);
    for (std::string& field : f)
        if (field.empty()) field = "0";
    return f[0] + "," + f[1] + "," + f[2];
}

} // namespace

Station StationFromCells(const std::string& id, const std::string& coordinates, const std::string& code) {
    Station s{id, code, 0, 0, 0, coordinates};
    const auto f = CoordinateFields(coordinates);
    s.e = vb::Val(f[0]), s.n = vb::Val(f[1]), s.z = vb::Val(f[2]);
    return s;
}

std::vector<std::string> PointsFileLines(const SetoutList& list) {
    std::vector<std::string> lines;
    const auto& g = list.grid;
    for (int r = 1; r < g.Rows(); ++r) {
        std::string line;
        // The comma goes before every column but the first, so an empty cell still keeps its place
        // in the line.
        for (int c : {ColId, ColE, ColN, ColZ, ColCode}) line += (c == ColId ? "" : ",") + g.TextMatrix(r, c);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> StationReportLines(const SetoutList& list, const Station& station) {
    std::vector<std::string> lines = {
        "Bearings and Distances From Station :" + station.id + " " + station.code,
        "Station Coordiantes                 :" + StoredCoordinates(station),
        "",
        "",
        "ID        CODE            Hdist     Bearing  ",
        std::string(46, '-'),
    };
    const auto& g = list.grid;
    for (int r = 1; r < g.Rows(); ++r) {
        const PlanPoint p = list.Position(r);
        // Plan distance only: a point 3 east and 4 north of the station reads 5, whatever its
        // height.
        const double distance = std::hypot(p.e - station.e, p.n - station.n);
        const double bearing = Qivutils::GetBearing(station.e, station.n, p.e, p.n, false);
        lines.push_back(Qivutils::PadString(g.TextView(r, ColId), 10) +
                        Qivutils::PadString(g.TextView(r, ColFeature), 16) +
                        Qivutils::PadString(Qivutils::Format3DP(distance), 10) + Qivutils::RadToDMS(bearing));
    }
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its CR LF too, and an empty list writes an empty text.
    for (const std::string& line : lines) text += line + "\r\n";
    Qivutils::WriteUserFile(path, text);
}

} // namespace vn::setout
