#pragma once
// The windows and questions the drawing commands show: the chainage symbols
// window and the reprocess wizard (modeless, over the owner; none headless)
// and the general prompt's feature-and-offsets question of "parstr" (answered
// from the answers file headless).
#include <functional>
#include <string>

#include "drawing/DrawingCommands.h"

class QWidget;

namespace drawing {

// runCommand runs a command line as typed (the wizard's Go).
DrawingCommandWindows DrawingCommandWindowsFor(QWidget* owner,
                                               std::function<void(const std::string&)> runCommand);

} // namespace drawing
