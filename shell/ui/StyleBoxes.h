#pragma once
// The main window's drawing-state band "barLayers": the current layer, line
// style and text style as the combo boxes "toolLayers", "toolStyles" and
// "toolTextStyle". The drawing control refills them (layer box, line-style
// table, text styles), proposing a current entry that is taken while the
// drawing state has none; choosing an entry makes it current. A name typed
// into the layer box and ended by Enter sets that layer, making it first when
// the user agrees. Without a window the hooks still keep the drawing state.
class frmAlphaView;

namespace cad {
class CADctrlWidget;
}

namespace vn::shell {

class DrawingToolbar;

void WireStyleBoxes(cad::CADctrlWidget& cad, DrawingToolbar& edits, frmAlphaView* window);

} // namespace vn::shell
