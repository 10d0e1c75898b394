#pragma once
// The command keywords of the drawing's geometric edits, intersections, files
// and split: "trimto", "extendto", "cadexplode", "cadexplodesyms", "parfig",
// "autojoin", "seljoin", "pfill", "damage", "to2d", "conint", "conex",
// "cadfindint", "todxf", "qex", "list", "splitdwg", "write" and "writesel".
// A keyword another subsystem registered first keeps that handler. The
// composition root calls this once with the program's CAD control.
#include "CommandKeywordTable.h"

namespace cad {

class CADctrlWidget;

void RegisterDrawingEditCommands(vn::CommandKeywordTable& table, CADctrlWidget& control);

} // namespace cad
