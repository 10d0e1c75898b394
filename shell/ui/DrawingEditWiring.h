#pragma once
// The main window's drawing edits and small command handlers hooked into the
// program: the toolbar boxes ("clayer", "clinestyle", "ccolor", "color",
// "toolcolor"), the selection edits ("cadmove", "cadcopy", "cadmirror",
// "cadrot", "cadscale", "cadexplode"), "qz", "grid", "squarescreen",
// "hiddenshow", "annoshow", "zeb", the typed "snap..." commands; the report
// window ("textfile" files, "about"), the support e-mail ("emailsupport"), the
// conversions "todxf" and "tocvo", the views "togglegrid", "gridson",
// "gridsoff", "resize", the 3D scene keywords and the provoked error "err".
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
