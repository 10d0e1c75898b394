#pragma once
// The FRG road design file the road alignment control reads, written from the
// editor's horizontal and vertical grids: "[Horizontal]" with one line per row
// (number, first three letters of the type in upper case, start chainage,
// easting, northing, packed DDD.MMSS bearing, length, radius or RL, origin) and
// "[Vertical Alignment]" (number, type, start chainage, level, gradient as a
// fraction, "99999", "99", a signed arc radius or the parabola's b value). Each
// section ends with an END line made from its last row when that row is no "End"
// row. Lines end in CR LF. Every data row's "Seg" cell is renumbered to its row.
#include "GridChecks.h"
#include "RoadGrids.h"

#include <optional>
#include <string>
#include <string_view>

namespace vn::roads {

// "045.30'15\"" gives "045.3015"; decimals of seconds after the double quote
// follow as four digits ("045.30'15\"2500" gives "045.30152500"). Nullopt when a
// mark is missing.
std::optional<std::string> PackedBearing(std::string_view dmsText);

// The FRG text of the grids; renumbers their "Seg" cells. Rows whose cells are
// all empty are left out.
std::string FrgText(RoadGrids& grids);

enum class FrgWriteStatus { Written, Refused, CannotWrite };
struct FrgWriteResult {
    FrgWriteStatus status = FrgWriteStatus::Written;
    std::string message; // the fault, or what could not be written
};

// Checks the grids, then writes the FRG through a temporary file renamed over
// the old one: a refused grid or a failed write leaves the old FRG as it was.
FrgWriteResult WriteFrg(RoadGrids& grids, const std::string& path);

} // namespace vn::roads
