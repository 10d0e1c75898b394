#pragma once
// The drawing's command keywords: the clipboard of the drawing ("cut", "copy",
// "pastee", "pasteblock"), the 3D modes and standard views ("go2d", "go3d",
// "goshade", "gowire", "go3dview"). The composition root calls this once with
// the program's CAD control, and registers the interactive drawing commands
// (ui/InteractiveCommands.h), which need the screen, beside it.
#include "CommandKeywordTable.h"

class CADctrl;

namespace cad {

void RegisterCadCommands(vn::CommandKeywordTable& table, CADctrl& control);

} // namespace cad
