#pragma once
// The main window's side of the drawing's edits: the drawing toolbar
// (DrawingToolbar.h: the current layer, line style and colour boxes, the
// typed "snap..." commands, the layouts' drop-down and the paper-space tool),
// the right-click "Move", "Erase", "Keep", "Unerase", "Explode" and layout
// entries, and the small windows and handlers (ShellWindowsWiring.h). It
// returns the ports of the CAD control's edits typed at the command line
// (cad/SelectionEdits.h, cad/LayerStyleEdits.h, cad/DrawingPictures.h) with
// the steps the survey grids and the main window take in them; the
// composition root registers those edits with them.
#include "cad/DrawingEditPorts.h"
#include "core/CommandKeywordTable.h"

#include <memory>

class frmAlpha;
class frmAlphaView;
class frmGrids;

namespace cad {
class CADctrlWidget;
}

namespace vn::shell {

class ClickModes;

cad::DrawingEditPorts WireDrawingEditMenus(CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                                           cad::CADctrlWidget& cad, frmAlphaView* window,
                                           std::shared_ptr<ClickModes> clicks);

} // namespace vn::shell
