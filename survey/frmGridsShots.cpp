// frmGrids' shot coordinates: ShotCoordinator over this window's grids, the
// shell and the surface model in force at the call.
#include "core/AppGlobals.h"
#include "frmGrids.h"

ShotCoordinator frmGrids::Shots() {
    return ShotCoordinator(gridRAW, gridFeat, vn::App().pShell, surfaceLink());
}

void frmGrids::recoordinateShot(int rawRow, const std::string& line) {
    Shots().RecoordinateShot(rawRow, line);
}
