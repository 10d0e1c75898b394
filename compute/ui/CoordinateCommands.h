#pragma once
// The commands of the coordinate windows: "transform" (the coordinate
// transformation window), "transform2sym" (the drawing into a unit symbol) and
// "cogo" (the COGO input window).
#include "CommandKeywordTable.h"

#include <functional>
#include <string>

class QWidget;
namespace cad {
class CADctrlWidget;
}

namespace vn::compute {

// `runCommandLine` runs a line as if typed (the COGO window's "XYZ:" results
// and its mode commands); `owner` is the main window, null when headless.
void RegisterCoordinateCommands(CommandKeywordTable& table, cad::CADctrlWidget& cad,
                                std::function<void(const std::string&)> runCommandLine, QWidget* owner);

} // namespace vn::compute
