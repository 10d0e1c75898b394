#pragma once
// Block files: a block or a set of entities written as a drawing file of its own
// with a base point, and a drawing file loaded into a document as a block.
//
// A written file holds copies of the entities in its model space, at their own
// coordinates, with every table entry and nested block they use; its insertion
// base is the base point. Loading a file as a block makes the block's entities
// from the file's model space, with the file's insertion base as the block's base
// point. The format follows the path, as for any drawing file (native or DXF;
// DWG and DGN are refused). Symbol files are native: in a DXF file the parts'
// colour 0 ("by block" inside a block) is model space colour and so is written
// as by layer.
#include "Document.h"

#include <string>
#include <string_view>
#include <vector>

namespace cadengine {

// Writes the named block; false (and nothing written) when there is no block of
// that name or it holds no entities. Throws DrawingFileError when the write fails.
bool WriteBlockFile(const Document& doc, std::string_view blockName, Point3 basePoint,
                    const std::string& path);

// Writes the entities (null ones skipped), e.g. the members of a selection set.
void WriteEntitiesFile(const Document& doc, const std::vector<const Entity*>& entities, Point3 basePoint,
                       const std::string& path);
void WriteSelectionFile(const Document& doc, const SelectionSet& set, Point3 basePoint,
                        const std::string& path);

struct LoadedBlockFile {
    Block* block = nullptr;
    // The plan centre of the block's entities (block coordinates, z 0): the point
    // a caller re-centres the block on. The base point when the block is empty.
    Point3 referencePoint;
};

// Loads the drawing file as the block blockName. A block of that name that
// already holds entities is kept as it is (nothing is read); an empty one is
// filled. Nested blocks the document has already are kept as they are. The load
// is not an undo step. Throws DrawingFileError when the file cannot be read; the
// document is then unchanged.
LoadedBlockFile LoadBlockFile(Document& doc, const std::string& path, std::string_view blockName);

} // namespace cadengine
