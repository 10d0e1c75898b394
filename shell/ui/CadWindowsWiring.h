#pragma once
// The drawing's panes and windows hooked into the program: the property and
// overview panes docked in the main window in the bands "barProp" and
// "barOverview" (shown when their band is visible in the layout), and the
// commands "print", "printersetup", "layers", "toollayer" and "viewover". The
// layer window's "OK" shows or hides the survey points by their feature's row.
class frmAlpha;
class frmGrids;
class frmAlphaView;
namespace cad {
class CADctrlWidget;
}
namespace vn {
class CommandKeywordTable;
}

void WireCadWindows(vn::CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids, cad::CADctrlWidget& cad,
                    frmAlphaView* window);
