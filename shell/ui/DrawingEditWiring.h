#pragma once
// The main window's edits of the drawing hooked into the program: the toolbar
// boxes ("clayer", "clinestyle", "ccolor", "color", "toolcolor"), the
// selection edits ("cadmove", "cadcopy", "cadmirror", "cadrot", "cadscale",
// "cadexplode"), "qz", "grid", "squarescreen", "hiddenshow", "annoshow",
// "zeb", paper space ("ps", "toolpaper", the layouts' drop-down), the typed
// "snap..." commands, the right-click "Move", "Erase", "Keep", "Unerase" and
// "Explode" (with "keep", "qkeep"), "ptalign", "carve", "mksym", "cadvn5",
// "copysp" and "pastesp". It also hooks in the small
// windows and handlers (ShellWindowsWiring.h).
#include "CommandKeywordTable.h"

#include <memory>

class frmAlpha;
class frmAlphaView;
class frmGrids;

namespace cad {
class CADctrlWidget;
}

namespace vn::shell {

class ClickModes;

void RegisterDrawingEditCommands(CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                                 cad::CADctrlWidget& cad, frmAlphaView* window,
                                 std::shared_ptr<ClickModes> clicks);

} // namespace vn::shell
