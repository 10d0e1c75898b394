#pragma once
// "Export Road To TrimLink": the road of the editor's grids sent to a field
// controller through the data-transfer engine: the horizontal elements, the
// vertical points and curves, and, with a surface model, sections of the
// existing ground square to the road as template points. One engine serves the
// whole command; when delivery fails the user may have the engine write a
// controller file instead (the sequence runs again with the send flag off).
// Without an engine the user is told so and nothing is sent.
#include "AlignmentQueries.h"
#include "platform/grid/Grid.h"

#include <functional>
#include <string>
#include <vector>

namespace vn::roads {

struct SectionPoint {
    double easting = 0, northing = 0, level = 0;
    std::string code;
};

// The points of a surface section report: every line with more than four commas,
// easting, northing and level in fields 0 to 2 and the code in field 7 (its
// quotes removed when longer than two characters); points without a code are
// left out.
std::vector<SectionPoint> SectionReportPoints(const std::string& reportText);

struct RoadTransferInput {
    const vn::grid::Grid& gridHRZ;
    const vn::grid::Grid& gridVRT;
    std::string folder;   // the project work folder
    std::string name;     // the road's name: the project file's name
    std::string limit;    // "start,end" or empty
    std::string interval; // section interval text ("10")
    // The ground along the section line P-Q (easting, northing of each); empty
    // when there is no surface model: the road then goes without template points.
    std::function<std::vector<SectionPoint>(double pe, double pn, double qe, double qn)> groundSection;
};

// Runs the transfer; true when the engine delivered the road.
bool ExportRoadToTrimLink(const RoadTransferInput& input, AlignmentQueries& queries);

} // namespace vn::roads
