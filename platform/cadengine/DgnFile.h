#pragma once
// DGN drawings (MicroStation v7 design files) through GDAL's DGN driver.
//
// Reading: every element of the design file becomes an entity on the layer
// named by its level number ("0" .. "63"): a text element a text (its string,
// height and angle; GDAL gives no angle for the texts of a 3D file, so those
// are read from the elements themselves), a line element of two equal ends a
// point, a line or a line string a line or polyline, a shape a closed polyline.
// Complex chains and curves come as GDAL strokes them. Colours come from the
// file's colour table, as the nearest colour of our palette. Version 8 files
// (the later format) are refused, naming the format.
//
// Writing: points, lines, polylines (arcs of bulges as short chords; closed
// ones as shapes), texts, circles and arcs (as line strings along them, within
// 1 mm) and the parts of block inserts (on the insert's layer, parts by block
// in its colour). Each element takes the colour index of the file's colour
// table nearest to the colour it shows (its own, or its layer's). A layer named
// by a level number keeps it; every other layer takes the next free level from
// 1 (past 63 they share level 63). The file is three-dimensional, its working
// units metres with 0.1 mm resolution about the drawing's centre, so survey
// coordinates keep their digits; a drawing wider than the design plane can hold
// at that resolution (about 200 km) is refused. The file is written beside the
// target and renamed over it only when complete.
#include <string>
#include <vector>

namespace cadengine {

class Document;

// Throws DrawingFileError; the document changes only when the whole file was read.
std::vector<std::string> ReadDgn(Document& doc, const std::string& path);
void WriteDgn(const Document& doc, const std::string& path);

} // namespace cadengine
