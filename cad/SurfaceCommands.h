#pragma once
// The command keywords of the surface display: contour labels along a picked
// line ("canno", "annocont"), their redo ("redocontanno",
// "updatecontourlabels"), contours broken under labels ("breakcontanno"),
// deleting labels and tadpoles ("contlabeldelete", "tadpoledelete"), hiding
// and showing texts that write over each other ("textover", "retextover"),
// and the construction display toggles ("arrows", "points", "ids", "levels",
// "codes", "shots", "remarks", "togglecontrolshots").
#include "CommandKeywordTable.h"

namespace cad {

class CADctrlWidget;

void RegisterSurfaceDisplayCommands(vn::CommandKeywordTable& table, CADctrlWidget& cad);

} // namespace cad
