#pragma once
// The main window's small windows and handlers hooked into the program: the
// report window (the "textfile" listings), the About box ("about"), the
// support e-mail ("emailsupport"), the conversions "todxf" and "tocvo", the
// views "togglegrid", "gridson", "gridsoff", the window's size ("resize",
// "vga" 640 x 480, "size" 1024 x 768), the 3D scene keywords
// and the provoked error "err".
#include "core/CommandKeywordTable.h"

#include <memory>

class frmAlpha;
class frmAlphaView;

namespace cad {
class CADctrlWidget;
}

namespace vn::shell {

class ClickModes;

void RegisterShellWindowCommands(CommandKeywordTable& table, frmAlpha& alpha, cad::CADctrlWidget& cad,
                                 frmAlphaView* window, std::shared_ptr<ClickModes> clicks);

} // namespace vn::shell
