#pragma once
// DXF import (ASCII, any release from R12 on): the tables (layers, line types,
// text and dimension styles), blocks and the model space entities become a
// document. Read kinds: POINT, LINE, LWPOLYLINE, POLYLINE (2D and 3D, with their
// VERTEX records), TEXT, MTEXT (a multi-line text, its formatting codes
// resolved), ATTDEF (a text showing its tag; in a block, not shown), INSERT,
// CIRCLE, ARC, ELLIPSE and SPLINE (polylines along them within 1 mm, counted
// in a note), 3DFACE, SOLID (as a filled closed polyline), HATCH (every
// boundary path: polylines, or edges of lines, arcs, elliptic arcs and
// splines; islands left empty), IMAGE (with its IMAGEDEF), DIMENSION
// (rotated, aligned and three-point angular, with the linear factor of its
// style or its own) and VIEWPORT; paper space entities go to their paper
// layouts, named by the LAYOUT objects. Other kinds are skipped and counted.
// Texts' %% codes (degree, plus-minus, diameter) become their characters.
// Polyline widths (constant, or per vertex) are kept; circles and arcs on
// tilted planes become 3D polylines along them (noted). Layer and block names
// that Windows-1252 cannot hold stay apart, each such name noted. Entity
// handles are kept when they are free; extended data comes back as
// extended properties (integers as 1070, handles as 1005). Planar entities come
// from their object coordinate systems into world coordinates; an insert keeps
// its attributes and an insert array (MINSERT) becomes one insert per place;
// texts become Windows-1252 from UTF-8 (R2007 on) or the header's code page.
//
// The file is read in blocks, twice (the first pass finds the encoding, the
// layouts and the largest handle), into a scratch document, before the document
// changes: a truncated or malformed file throws DrawingFileError naming the
// line, and the document is left as it was. The places of an insert array take
// handles after every handle of the file, so no entity loses its own.
#include "DxfGroupStream.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cadengine {

class Document;

struct DxfImportSummary {
    size_t entities = 0;                        // entities read into the drawing (model space and blocks)
    std::map<std::string, size_t> skippedKinds; // kinds not read, with their counts
    size_t unmappedCharacters = 0;              // characters Windows-1252 lacks, read as "?"
    std::vector<std::string> notes;             // what else the reader met: "line N: ..."
};

// The summary as lines for the user: kinds not read, lost characters, notes.
std::vector<std::string> ImportReport(const DxfImportSummary& summary);

// Reads text in memory; blockSize is the read buffer's size (small in tests of
// groups split across blocks).
DxfImportSummary ReadDxf(Document& doc, std::string_view text, const std::string& source,
                         size_t blockSize = kDxfBlockSize);
DxfImportSummary ReadDxf(Document& doc, DxfSource& input, const std::string& source, size_t blockSize);
// Reads a file in blocks: the peak holds the drawing and one buffer, not the file.
DxfImportSummary ReadDxfFile(Document& doc, const std::string& path);

} // namespace cadengine
