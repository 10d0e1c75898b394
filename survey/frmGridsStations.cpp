// frmGrids' station file: StationFiles over this window's grids, its viewer
// and the shell in force at the call.
#include "core/AppGlobals.h"
#include "frmGrids.h"

StationFiles frmGrids::Stations() {
    return StationFiles(gridRAW, gridFeat, vn::App().pShell, *viewer_);
}
