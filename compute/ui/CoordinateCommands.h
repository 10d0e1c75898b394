#pragma once
// The commands of the coordinate windows: "transform" (the coordinate
// transformation window), "transform2sym" (the drawing into a unit symbol) and
// "cogo" (the COGO input window) and "toolruler" (the same window as the
// connection report between two points).
#include "core/CommandKeywordTable.h"
#include "core/QivPoints.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;
namespace cad {
class CADctrlWidget;
}
namespace vn::grid {
class Grid;
}

namespace vn::compute {

// The survey grids as Apply needs them: the open project's raw grid and the raw
// row of a survey point's entity handle (0 when it has none); and, for the COGO
// window's radius analysis ("String"), the string under the feature table's
// cursor: its points (x, y) and its row, or -1 when the cursor is on no string.
// After a transform the surface model takes the new places of the shots moved
// (their raw rows; optional: without it the model stays where it was).
struct SurveyPointRows {
    std::function<vn::grid::Grid&()> rawGrid;
    std::function<int(const std::string& handle)> rawRowOfPoint;
    std::function<int(std::vector<Qivutils::pt2d>& points)> currentString;
    std::function<void(const std::vector<int>& rawRows)> shotsMoved;
};

// `runCommandLine` runs a line as if typed (the COGO window's "XYZ:" results
// and its mode commands); `owner` is the main window, null when headless.
void RegisterCoordinateCommands(CommandKeywordTable& table, cad::CADctrlWidget& cad,
                                std::function<void(const std::string&)> runCommandLine, QWidget* owner,
                                SurveyPointRows survey = {});

} // namespace vn::compute
