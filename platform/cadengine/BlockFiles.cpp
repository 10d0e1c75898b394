/*
 * Moves entities between documents by way of drawing files. Writing gathers entity pointers, from
 * a block or a selection, and copies them into a temporary document that is then saved. Loading
 * opens the file in a temporary document and copies its model space into a block of the caller's
 * document.
 */
#include "BlockFiles.h"

#include "DrawingFiles.h"

namespace cadengine {
namespace {

Point3 PlanCentre(const Document& doc, const Block& block) {
    Box box;
    for (const auto& e : block.entities) box.Add(e->Bounds(&doc));
    // Without any extent there is no centre to take. Otherwise bounds from (2, 4) to (10, 8) give
    // (6, 6, 0).
    if (box.IsEmpty()) return block.basePoint;
    return {(box.lo.x + box.hi.x) / 2.0, (box.lo.y + box.hi.y) / 2.0, 0.0};
}

} // namespace

void WriteEntitiesFile(const Document& doc, const std::vector<const Entity*>& entities, Point3 basePoint,
                       const std::string& path) {
    Document out;
    out.settings.insertionBase = basePoint;
    out.CopyFrom(doc, entities, &out.Model().entities);
    out.ClearUndo();
    SaveDrawing(out, path);
}

bool WriteBlockFile(const Document& doc, std::string_view blockName, Point3 basePoint,
                    const std::string& path) {
    const Block* block = doc.FindBlock(blockName);
    if (!block || block->entities.Count() == 0) return false;
    std::vector<const Entity*> entities;
    for (const auto& e : block->entities) entities.push_back(e.get());
    WriteEntitiesFile(doc, entities, basePoint, path);
    return true;
}

void WriteSelectionFile(const Document& doc, const SelectionSet& set, Point3 basePoint,
                        const std::string& path) {
    std::vector<const Entity*> entities;
    for (size_t i = 0; i < set.Count(); ++i) entities.push_back(set.Item(i));
    WriteEntitiesFile(doc, entities, basePoint, path);
}

LoadedBlockFile LoadBlockFile(Document& doc, const std::string& path, std::string_view blockName) {
    Block* existing = doc.Tables().FindBlock(blockName);
    if (!existing || existing->entities.Count() == 0) {
        Document source;
        // The file is read into a document of its own before doc is touched, so a failed read
        // leaves doc as it was.
        OpenDrawing(source, path);
        Block& block = doc.Tables().AddBlock(blockName, source.settings.insertionBase);
        block.basePoint = source.settings.insertionBase;
        std::vector<const Entity*> entities;
        for (const auto& e : source.Model().entities) entities.push_back(e.get());
        // The earlier state is put back afterwards rather than simply switched on, so a caller
        // that had recording off keeps it off.
        const bool recording = doc.Journal().Recording();
        doc.Journal().SetRecording(false); // block content is table content: not an undo step
        doc.CopyFrom(source, entities, &block.entities);
        doc.Journal().SetRecording(recording);
        existing = &block;
    }
    return {existing, PlanCentre(doc, *existing)};
}

} // namespace cadengine
