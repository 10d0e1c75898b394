#pragma once
// The drawing's command keywords: the clipboard of the drawing ("cut", "copy",
// "pastee", "pasteblock"), the 3D modes and standard views ("go2d", "go3d",
// "goshade", "gowire", "go3dview"), the purge of unused items ("purge") and the
// selection emptied ("cadselectclr"). The composition root calls this once with
// the program's CAD control, and registers the interactive drawing commands
// (ui/InteractiveCommands.h), which need the screen, beside it.
#include "cad/DrawingStyle.h"
#include "core/CommandKeywordTable.h"

#include <functional>

class CADctrl;

namespace cad {

// surveySelection: whether the drawing's selection stands for survey points
// (the grids' selection mode), which "cut" refuses (optional: never).
// boxes: the main window's style boxes, whose layer a pasted block takes
// (optional: the drawing's current layer).
void RegisterCadCommands(vn::CommandKeywordTable& table, CADctrl& control,
                         std::function<bool()> surveySelection = {},
                         std::function<DrawingStyle()> boxes = {});

} // namespace cad
