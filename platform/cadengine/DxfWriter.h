#pragma once
// DXF export: an ASCII DXF of release 2000 (AC1015) that other CAD programs read.
//
// Written: the header ($INSUNITS 6, metres; $INSBASE the drawing's insertion
// base; code page 1252), the class declarations of the layouts and images, the tables (line types, layers,
// text styles, dimension styles, registered applications, block records), blocks with their entities, the
// model space entities and the objects every R2000 reader expects (the dictionaries, the model and paper
// layouts, image definitions). The rules for exported drawings: every LWPOLYLINE carries the continuous
// pattern flag 128, tables carry no extended data, and an entity's colour 0 outside blocks is written as by
// layer (256). Entity handles are the document's own, so reading the file back gives the same handles.
//
// Kinds: points, lines, polylines (LWPOLYLINE when flat, with its widths; a 3D
// POLYLINE when its heights differ: DXF has no bulges or widths in a 3D
// polyline, so its arcs are written as vertices within a chord tolerance and
// its widths are left out), texts (positions in their object
// coordinate system), inserts with their attributes (ATTRIB), circles, arcs, 3D
// faces, images (IMAGE and IMAGEDEF),
// dimensions (DIMENSION with its drawn parts in an anonymous block) and, in the
// paper layouts (one LAYOUT each, in their order), viewports. What DXF has no
// place for stays only in the native file: tags, polyline fill and hatch, the
// layouts' printer and colours, a viewport's x and y turns.
#include <string>

namespace cadengine {

class Document;

struct DxfExportOptions {
    // Largest distance, in drawing units, between an arc of a 3D polyline and the
    // chords that stand for it.
    double arcChordTolerance = 0.001;
};

std::string DxfText(const Document& doc, const DxfExportOptions& options = {});

} // namespace cadengine
