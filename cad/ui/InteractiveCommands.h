#pragma once
// The keywords of the interactive drawing commands: polylines ("poly",
// "polylinedraw", "polygon"), arcs ("arc", "arcr"), circles ("cir", "2cir",
// "2cird", "1cir", "3cir"), dimensions ("dim <type>"), texts ("text", "mtext",
// "textedit"), viewports ("viewp"), images ("pic"), external references
// ("xref"), and the symbol placements ("cadsym", "cad2pt", "cad3pt", and
// "steps", a flight with its step lines across it); "line"
// and the rectangles are the main window's click commands. They draw on the
// layer, in the colour and with the text style that the main window's style
// boxes show, lines, arcs and dimensions in the line style its box shows
// (without boxes: the drawing's current ones, no line style). Each is one step
// of undo.
#include "cad/DrawingStyle.h"
#include "core/CommandKeywordTable.h"
#include "core/QivGeometry.h"

#include <functional>
#include <utility>
#include <vector>

class CADctrl;

namespace cad {

void RegisterInteractiveCommands(vn::CommandKeywordTable& table, CADctrl& control,
                                 std::function<DrawingStyle()> boxes = {});

// The size of a picture in pixels; false when the file is not a picture.
bool GetImageSize(const std::string& path, int& width, int& height);

// The lines across a flight of steps placed at its centre: steps - 1 of them,
// evenly along its length (along the bearing, clockwise from north), each as
// wide as the flight, at the centre's height.
std::vector<std::pair<Qivutils::pt3d, Qivutils::pt3d>> StepLines(const Qivutils::pt3d& centre, double width,
                                                                 double length, double bearing, int steps);

} // namespace cad
