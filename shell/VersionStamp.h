#pragma once
// The version stamp of a project: Major * 100000000 + Minor * 10000 + Revision
// of the program that last loaded or saved it, kept as the cell data of cell
// (0,0) of the raw grid. Opening a project of an older stamp brings it up to
// date: texts of a 4.x project get "&" written as "-comma-" in their tags,
// projects older than 5.0.358 get the feature grid's curve choices and the
// surface layers' current names.
#include <cstdint>

namespace cadengine {
class Document;
}
namespace vn::grid {
class Grid;
}

namespace vn::shell {

std::int64_t VersionStamp(int major, int minor, int revision);
// The stamp of this program.
std::int64_t RunningVersionStamp();

// The whole-number value of the raw grid's cell (0,0) data; 0 when absent.
std::int64_t StoredVersionStamp(const vn::grid::Grid& raw);
void WriteVersionStamp(vn::grid::Grid& raw, std::int64_t stamp);

// The curve choices a project older than 5.0.358 gets on its feature grid.
inline constexpr const char* kUpgradedCurveChoices = "#0;None|#1;Curve|#2;Gap|#3;Disc Curve|#4;Disc St|";

// Brings the project of the grids and drawing up to the running stamp (the
// rules above), then writes that stamp. curveCol: the feature grid's "Curve"
// column (-1 when it has none).
void UpdateToLatestVersion(vn::grid::Grid& raw, vn::grid::Grid& features, int curveCol,
                           cadengine::Document& drawing, std::int64_t runningStamp);

} // namespace vn::shell
