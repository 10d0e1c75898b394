#pragma once
// The drawing split: the model cut into square tiles, each written as a DXF
// file of its own, so that a large survey drawing can be handed out sheet by
// sheet. Entities crossing a tile edge are made splittable first (lines become
// polylines, block inserts are exploded onto their own layer and colour) and
// polylines are broken where they cross the edge, so every exported entity lies
// inside one tile; a text touching a tile goes with the first tile that finds
// it. Every exported entity leaves the drawing; circles, arcs and other kinds
// that cross an edge stay (they cannot be broken).
//
// Also the block files: a named block written as a drawing of its own, and the
// nested blocks of a loaded symbol given names of their own.
#include "platform/cadengine/Document.h"

#include <functional>
#include <string>
#include <vector>

namespace cad {

// The tile grid over the extents: columns from (llx \ size) * size - size
// stepping by size while below urx, rows likewise ("\" truncates whole numbers).
struct TileGrid {
    std::vector<double> columns, rows; // lower-left corners
    double size = 0.0;
};
TileGrid TileGridOf(const cadengine::Box& extents, double size);

// The most tiles a split lays over the drawing: every tile is looked through
// for entities, so a tile size small against the drawing (0.01 over a site)
// would take the split past any time or memory.
inline constexpr double kMaxTiles = 100000;
// The tiles the grid of that size lays over the extents, counted without
// laying them; no end (infinity) for a size too small to step across the
// extents' coordinates (1e-300).
double TileCount(const cadengine::Box& extents, double size);
// Why the drawing cannot be split into tiles of that size: "" when it can;
// otherwise how many tiles it would make, more than kMaxTiles ("a tile size
// of 0.01 over the drawing's extent (...) would make ... tiles, ...").
std::string TileCountFault(const cadengine::Document& doc, double size);

// The tile file name: folder, title and the lower-left corner as plain numbers
// in their shortest form ("site", 1000, 2500 give "site10002500.dxf").
std::string TileFileName(const std::string& folder, const std::string& title, double x, double y);

struct SplitReport {
    int tilesWritten = 0;
    size_t entitiesExported = 0;
    std::vector<std::string> files;
};

// Splits the model of the document into tiles of the size and writes each tile
// that holds entities as "<folder><title><x><y>.dxf" (file names the folder and
// title). Feedback receives the "Step n." lines. Throws DrawingFileError when a
// tile cannot be written: its entities stay in the drawing (tiles are saved on
// worker threads; the entities of the tiles written leave the drawing). A
// missing folder is not made: it throws before the drawing changes, as a
// folder that cannot be written in does. A size that gives more than
// kMaxTiles tiles throws std::length_error before the drawing changes.
SplitReport SplitDWG(cadengine::Document& doc, const std::string& file, double size,
                     const std::function<void(const std::string&)>& feedback = {});

// Writes the block named by the file title of blockName as the drawing file
// with the base point. False when there is no such block or it is empty;
// throws DrawingFileError when the write fails (a missing folder among the
// reasons: it is not made, as no writer makes one).
bool WritePart(const cadengine::Document& doc, const std::string& blockName, double originX, double originY,
               const std::string& file);

// Renames every block inserted inside the block to its name followed by the
// suffix (the inserts of the block follow). Returns the blocks renamed.
int UniqueissBlockNames(cadengine::Document& doc, const std::string& block, const std::string& suffix);

} // namespace cad
