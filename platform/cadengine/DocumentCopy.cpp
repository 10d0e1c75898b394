#include "DocumentCopy.h"

#include "Document.h"

namespace cadengine {
namespace {

template <class T> void BringRecord(NamedTable<T>& into, const NamedTable<T>& from, std::string_view name) {
    if (name.empty() || into.Find(name)) return;
    if (const T* source = from.Find(name)) into.Ensure(name) = *source;
}

} // namespace

void DocumentCopy::EnsureLineType(int number) {
    DocumentTables& into = target_.Tables();
    if (number != kLineTypeByLayer && number != kLineTypeByBlock && !into.FindLineType(number))
        if (const LineType* lt = source_.Tables().FindLineType(number)) into.SetLineType(*lt);
}

void DocumentCopy::EnsureDependencies(const Entity& e) {
    DocumentTables& into = target_.Tables();
    const DocumentTables& from = source_.Tables();
    BringRecord(into.Layers(), from.Layers(), e.layer);
    EnsureLineType(target_.EnsureLayer(e.layer).lineType);
    EnsureLineType(e.lineType);
    if (const auto* text = As<TextEntity>(&e))
        BringRecord(into.TextStyles(), from.TextStyles(), text->styleName);
    if (const auto* dimension = As<DimensionEntity>(&e)) {
        BringRecord(into.DimensionStyles(), from.DimensionStyles(), dimension->styleName);
        if (const DimensionStyle* style = into.DimensionStyles().Find(dimension->styleName))
            BringRecord(into.TextStyles(), from.TextStyles(), style->textStyle);
    }
    if (const auto* polyline = As<PolylineEntity>(&e))
        BringRecord(into.HatchPatterns(), from.HatchPatterns(), polyline->hatchName);
    if (const auto* image = As<ImageEntity>(&e))
        BringRecord(into.ImageDefinitions(), from.ImageDefinitions(), image->imageDefinition);
    if (const auto* insert = As<InsertEntity>(&e)) EnsureBlock(insert->blockName);
}

void DocumentCopy::EnsureBlock(std::string_view name) {
    const Block* from = source_.Tables().FindBlock(name);
    if (!from || target_.Tables().FindBlock(name)) return;
    // Made before its entities are walked, so a block that refers to itself ends.
    Block& block = target_.Tables().AddBlock(from->name, from->basePoint);
    block.isXref = from->isXref;
    block.xrefFile = from->xrefFile;
    for (const auto& child : from->entities) {
        EnsureDependencies(*child);
        target_.AddTableContent(child->Clone(), block.entities);
    }
}

std::vector<Entity*> DocumentCopy::Entities(const std::vector<const Entity*>& entities, EntityList* list) {
    std::vector<Entity*> copies;
    target_.Journal().Begin();
    for (const Entity* e : entities) {
        if (!e) continue;
        EnsureDependencies(*e);
        copies.push_back(target_.Add(e->Clone(), list));
    }
    target_.Journal().End();
    return copies;
}

void DocumentCopy::AllTables() {
    DocumentTables& into = target_.Tables();
    const DocumentTables& from = source_.Tables();
    for (const auto& layer : from.Layers()) BringRecord(into.Layers(), from.Layers(), layer->name);
    for (const auto& lt : from.LineTypes()) EnsureLineType(lt.number);
    for (const auto& style : from.TextStyles())
        BringRecord(into.TextStyles(), from.TextStyles(), style->name);
    for (const auto& style : from.DimensionStyles())
        BringRecord(into.DimensionStyles(), from.DimensionStyles(), style->name);
    for (const auto& pattern : from.HatchPatterns())
        BringRecord(into.HatchPatterns(), from.HatchPatterns(), pattern->name);
    for (const auto& def : from.ImageDefinitions())
        BringRecord(into.ImageDefinitions(), from.ImageDefinitions(), def->name);
    for (const auto& block : from.Blocks()) EnsureBlock(block->name);
}

} // namespace cadengine
