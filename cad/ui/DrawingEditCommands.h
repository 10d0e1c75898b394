#pragma once
// The command keywords of the drawing's geometric edits, intersections, files
// and split: "trimto", "extendto", "cadexplodesyms", "parfig", "autojoin",
// "seljoin", "pfill", "damage", "to2d", "cadfindint", "qex", "list",
// "splitdwg", "write" and "writesel". Each keyword is registered once in the
// program: one already taken throws. The composition root calls this once
// with the program's CAD control.
#include "core/CommandKeywordTable.h"

namespace cad {

class CADctrlWidget;

void RegisterDrawingEditCommands(vn::CommandKeywordTable& table, CADctrlWidget& control);

} // namespace cad
