#pragma once
// The command keywords of the surface display: contours broken under labels
// ("breakcontanno"),
// deleting labels and tadpoles ("contlabeldelete", "tadpoledelete"), hiding
// and showing texts that write over each other ("textover", "retextover"),
// and the construction display toggles ("arrows", "points", "ids", "levels",
// "codes", "shots", "remarks", "togglecontrolshots"). The labels themselves
// ("canno", "redocontanno") are the surface tools' commands over
// Contours().AddContourAnno.
#include "core/CommandKeywordTable.h"

namespace cad {

class ControlKeywordsHost;

void RegisterSurfaceDisplayCommands(vn::CommandKeywordTable& table, ControlKeywordsHost& cad);

} // namespace cad
