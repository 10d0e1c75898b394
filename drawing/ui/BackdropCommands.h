#pragma once
// The backdrop keywords: "togglegoogle" (the online map mode follows the tick
// of its tool, which it inverts) and "cv" (the backdrop display flag: 0 with an
// argument, 2 without; nothing is redrawn) and "ll2xy" (the drawing's texts,
// standing at longitude and latitude, moved to the grid through the online
// map's site calibration; refused without one). The backdrop draw is put ahead of
// the drawing control's surface pass here.
#include <functional>
#include <memory>
#include <string>

#include "BackdropDraw.h"
#include "core/CommandKeywordTable.h"

namespace cad {
class CADctrlWidget;
}

namespace drawing {

struct BackdropHosts {
    // The tick of a toolbar tool; null when the layout has no such tool.
    std::function<bool*(const std::string&)> toolTick;
    std::function<void()> toolsChanged;
};

// Installs the backdrop draw in the control's redraw (which shares it) and
// registers the keywords.
std::shared_ptr<BackdropDraw> RegisterBackdropCommands(vn::CommandKeywordTable& table,
                                                       cad::CADctrlWidget& cad, BackdropHosts hosts);

} // namespace drawing
