#pragma once
// Preparing a drawing for other CAD systems and the small text outputs of the
// drawing, without a screen: the quick polyline export, the entity list, the
// JPG world file, flattening and colours by layer for export, the layer map
// file of the export, and the patch of an exported DXF file.
#include "platform/cadengine/Document.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cad {

// The quick export: one line per polyline vertex "n,X,Y,Z,POLYk" with X = 10x+5
// and Y = 10y+5, three decimals; a polyline whose flags are exactly 1 (closed)
// repeats its first vertex. n is a 16-bit running number: more than 32767
// vertices throw QuickExportOverflow and nothing is written.
class QuickExportOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};
std::string QuickExportText(const cadengine::Document& doc);

// The entity list of the set's members, in set order ("LIST.TXT").
std::string ListEntitiesText(const cadengine::SelectionSet& set);

// Flattening and colours by layer of every model entity for export:
// colourByLayer gives each layer the colour, line type and weight of the last
// of its entities that had its own, and sets the entities by layer; make2D
// drops the heights of points, inserts, texts, lines and polyline vertices.
// Either way a point, insert, text or vertex at the survey's mark of a point
// without a level (-999) is written flat (0): a DXF has no missing level.
void Make2dForExport(cadengine::Document& doc, bool make2D, bool colourByLayer);
// Whether a model entity stands at that mark, and every such point, insert,
// text or vertex made flat (0) for a format with no missing level (a DGN, a
// tile of the split drawing); how many entities changed.
bool HasNoLevelMarks(const cadengine::Document& doc);
int FlattenNoLevelMarks(cadengine::Document& doc);

// The new name the layer map gives a layer, "" when no line matches. Lines are
// "pattern,new name"; a pattern matches lower case, with "*" at its start, end
// or inside; "*" in the new name stands for the layer's name. The first
// matching line wins.
std::string MappedLayerName(const std::vector<std::pair<std::string, std::string>>& map,
                            const std::string& layer);
// The lines of a layer map file with both fields present (CR LF, LF or CR ends).
std::vector<std::pair<std::string, std::string>> ReadLayerMap(const std::string& text);
// Renames every layer the map matches, through rename(old, new). Returns how many.
int RelayerByMap(cadengine::Document& doc, const std::vector<std::pair<std::string, std::string>>& map,
                 const std::function<void(const std::string&, const std::string&)>& rename);

// The feature library's layer overrides: for each layer, the library's comma
// list (longer than 6 characters) names a line and a text target; the layer's
// entities move there. ensureLayer makes a target exist.
void RelayerByOverrides(cadengine::Document& doc,
                        const std::function<std::string(const std::string&)>& overridesOf);

// Removes the block definitions that nothing inserts (and those freed by
// that in turn); returns how many. A block the drawing's undo history names
// stays, so the history stays whole.
int PurgeUnusedBlocks(cadengine::Document& doc);

// The images of a drawing exported to target, handed over beside it: unused
// image definitions are removed first; when images remain and confirm()
// agrees, a folder named after the target's title is made in its folder, every
// image file is copied into it under its own name (a second file of one name
// takes "_2", "_3", ... before its extension), every image (definition and
// entity) refers to it as ".\<file name>", and the target moves into that
// folder. Relative image names are found from drawingFolder, the folder of the
// drawing that holds them. Returns the target to write (the one given when
// nothing moved). Image files that cannot be copied are named in missing.
std::string ExportImagesBeside(cadengine::Document& doc, const std::string& target,
                               const std::string& drawingFolder, const std::function<bool()>& confirm,
                               std::vector<std::string>& missing);

// Patches an exported DXF text: $INSUNITS 6 (metres), no extended data in the
// tables, LWPOLYLINE flags with the continuous-pattern bit 128. The bit is set,
// not added, so a file that has it already keeps its flags.
std::string PatchExportDxfText(const std::string& dxf);
// The same on a file: writes "<file>.dxf" and puts it in the file's place;
// false (and the file untouched) when it cannot be read or written.
bool PatchExportDxf(const std::string& file);

} // namespace cad
