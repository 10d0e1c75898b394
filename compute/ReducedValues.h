#pragma once
// The reduced-value queries that station solving and traverses ask of the
// observation tables, and the writer of assumed bearings.
#include "Computation.h"

#include <string>
#include <string_view>
#include <vector>

namespace vn::compute::modVarnelComps {

// Mean clockwise angle at the station from t1 to t2 (0..2 pi) over the set-ups
// that observed both with both use boxes ticked; -1 when none did.
double GetReducedHA(Computation& c, const std::string& station, const std::string& t1, const std::string& t2);
// The mean horizontal distance text of a used line; "-1" when there is none.
std::string GetReducedDistance(Computation& c, const std::string& from, const std::string& to);
// Mean height difference from -> to of a used line; -999 when there is none.
double GetReducedHtDiff(Computation& c, const std::string& from, const std::string& to);
// As above with the use box ignored; 0 when the line has no row.
double GetHD(Computation& c, const std::string& from, const std::string& to);
double GetVD(Computation& c, const std::string& from, const std::string& to);
// The VSHA set-up rows at a station, in row order.
const std::vector<int>& SetupRowsAt(Computation& c, const std::string& station);
// The gridCONTROL rows whose bearing cell is not empty, in row order.
const std::vector<int>& ControlRowsWithBearing(Computation& c);
// The gridCONTROL rows observed from / to a station, in row order; valid until
// gridCONTROL next changes.
const std::vector<int>& ControlRowsFrom(Computation& c, const std::string& station);
const std::vector<int>& ControlRowsTo(Computation& c, const std::string& station);
// Writes "<bearing> (Assumed)" into the bearing cell of the first gridCONTROL row from -> to.
void AddBearingToRawData(Computation& c, const std::string& from, const std::string& to, double bearing);
// The mark an assumed bearing carries behind its angle in a bearing cell;
// whether a cell holds one (behind its first character), and the cell's
// angle text without the mark.
inline constexpr std::string_view kAssumedBearingMark = " (Assumed)";
bool IsAssumedBearing(std::string_view cell);
std::string WithoutAssumedMark(std::string_view cell);

} // namespace vn::compute::modVarnelComps
