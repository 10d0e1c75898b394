#pragma once
// The keywords of the interactive drawing commands: polylines ("poly",
// "polylinedraw", "polygon"), arcs ("arc", "arcr"), circles ("cir", "2cir",
// "2cird", "1cir", "3cir"), dimensions ("dim <type>"), texts ("text", "mtext",
// "textedit"), viewports ("viewp"), images ("pic"), external references
// ("xref"), and the symbol placements ("cadsym", "cad2pt", "cad3pt"); "line"
// and the rectangles are the main window's click commands. They draw on the drawing's current
// layer with its current colour and text style. Each is one step of undo.
#include "CommandKeywordTable.h"

class CADctrl;

namespace cad {

void RegisterInteractiveCommands(vn::CommandKeywordTable& table, CADctrl& control);

// The size of a picture in pixels; false when the file is not a picture.
bool GetImageSize(const std::string& path, int& width, int& height);

} // namespace cad
