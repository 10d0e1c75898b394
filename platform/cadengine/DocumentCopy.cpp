/*
 * Carries entities from a source drawing into a target one, together with the table entries they
 * refer to. Entities clones its input and hands the clones to Move, which brings the entries first
 * and then appends everything inside one journal group. Entries are matched by name, line types by
 * number, and copied only where the target has no match, so an arriving entity takes on the
 * target's version of a style or block they both have. Blocks are followed recursively through the
 * entities of their definitions.
 */
#include "DocumentCopy.h"

#include "Document.h"

namespace cadengine {
namespace {

template <class T> void BringRecord(NamedTable<T>& into, const NamedTable<T>& from, std::string_view name) {
    if (name.empty() || into.Find(name)) return;
    if (const T* source = from.Find(name)) into.Ensure(name) = *source;
}

// The table entry an entity uses beyond its layer and line type ("" for none).
std::string_view EntryNameOf(const Entity& e) {
    // The view returned points into the entity's own string, so it holds only while that entity
    // lives unchanged.
    if (const auto* text = As<TextEntity>(&e)) return text->styleName;
    if (const auto* dimension = As<DimensionEntity>(&e)) return dimension->styleName;
    if (const auto* polyline = As<PolylineEntity>(&e)) return polyline->hatchName;
    if (const auto* image = As<ImageEntity>(&e)) return image->imageDefinition;
    if (const auto* insert = As<InsertEntity>(&e)) return insert->blockName;
    return {};
}

// Whether two entities use the same table entries.
bool SameEntries(const Entity& a, const Entity& b) {
    // The kind has to match as well, because the name alone is ambiguous: a text style and a block
    // may both be called "A".
    return a.Kind() == b.Kind() && a.lineType == b.lineType && a.layer == b.layer &&
           EntryNameOf(a) == EntryNameOf(b);
}

} // namespace

void DocumentCopy::EnsureLineType(int number) {
    DocumentTables& into = target_.Tables();
    // By-layer and by-block are markers rather than table numbers, so there is nothing to look up
    // for them.
    if (number != kLineTypeByLayer && number != kLineTypeByBlock && !into.FindLineType(number))
        if (const LineType* lt = source_.Tables().FindLineType(number)) into.SetLineType(*lt);
}

void DocumentCopy::EnsureDependencies(const Entity& e) {
    DocumentTables& into = target_.Tables();
    const DocumentTables& from = source_.Tables();
    BringRecord(into.Layers(), from.Layers(), e.layer);
    // The layer was brought just before, so this finds the source's copy or the target's own. The
    // line type number is read from whichever is in force; a layer neither document has is made
    // here.
    EnsureLineType(target_.EnsureLayer(e.layer).lineType);
    EnsureLineType(e.lineType);
    if (const auto* text = As<TextEntity>(&e))
        BringRecord(into.TextStyles(), from.TextStyles(), text->styleName);
    if (const auto* dimension = As<DimensionEntity>(&e)) {
        BringRecord(into.DimensionStyles(), from.DimensionStyles(), dimension->styleName);
        // Read back from the target, whose own style of that name may use a different text style
        // from the source's.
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
    // A block the source lacks is passed over too, and the insert keeps its name without a
    // definition.
    if (!from || target_.Tables().FindBlock(name)) return;
    // Made before its entities are walked, so a block that refers to itself ends.
    Block& block = target_.Tables().AddBlock(from->name, from->basePoint);
    block.isXref = from->isXref;
    block.xrefFile = from->xrefFile;
    // With A inserting B and B inserting A, A is added, then B, and the second request for A
    // returns at once. The block reference is held while nested calls add blocks, so it relies on
    // the table leaving its records in place.
    for (const auto& child : from->entities) {
        EnsureDependencies(*child);
        // Table content is not journalled, so undoing the copy takes back the entities but leaves
        // the block defined.
        target_.AddTableContent(child->Clone(), block.entities);
    }
}

std::vector<Entity*> DocumentCopy::Entities(const std::vector<const Entity*>& entities, EntityList* list) {
    std::vector<std::unique_ptr<Entity>> copies;
    copies.reserve(entities.size());
    // Null entries are skipped, so the result can be shorter than the input.
    for (const Entity* e : entities)
        if (e) copies.push_back(e->Clone());
    return Move(std::move(copies), list);
}

std::vector<Entity*> DocumentCopy::Move(std::vector<std::unique_ptr<Entity>> entities, EntityList* list) {
    // Has to come before the append, which gives the entities away and makes missing layers exist:
    // a layer made there with default values would then keep the source's record out.
    EnsureAllDependencies(entities);
    target_.Journal().Begin();
    std::vector<Entity*> added =
        target_.AppendAll(std::move(entities), list ? *list : target_.ActiveLayout().entities);
    target_.Journal().End();
    return added;
}

// The table entries of each entity, looked up once for a run of entities of
// one kind that use the same ones (most of a survey drawing).
void DocumentCopy::EnsureAllDependencies(const std::vector<std::unique_ptr<Entity>>& entities) {
    const Entity* last = nullptr;
    for (const auto& e : entities) {
        // Only the last entity looked up is compared. A thousand alike in a row cost one look-up,
        // while two sorts taking turns are looked up each time.
        if (!e || (last && SameEntries(*e, *last))) continue;
        EnsureDependencies(*e);
        last = e.get();
    }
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
    // Blocks come last, when the entries their entities use are already in place. One nested in an
    // earlier block has been brought with it and is skipped.
    for (const auto& block : from.Blocks()) EnsureBlock(block->name);
}

} // namespace cadengine
