// frmGrids' station-file members, forwarded to StationFiles over this window's
// grids, its viewer and the shell in force at the call.
#include "AppGlobals.h"
#include "StationFiles.h"
#include "frmGrids.h"

void frmGrids::ExportStns() {
    StationFiles(gridRAW, gridFeat, vn::App().pShell, *viewer_).ExportStns();
}

void frmGrids::ImportStns(const std::string& named) {
    StationFiles(gridRAW, gridFeat, vn::App().pShell, *viewer_).ImportStns(named);
}
