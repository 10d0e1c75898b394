/*
 * Keeps the tables that a drawing's entities refer to by name or number. Entities hold no pointers
 * to these entries, so a rename or an in-use test walks every entity list, those of the layouts
 * and of the block definitions alike. model_ and activeLayout_ point into layouts_, so code that
 * replaces or removes layouts must set them in step with it.
 */
#include "DocumentTables.h"

#include "Entities.h"

#include <algorithm>

namespace cadengine {

DocumentTables::DocumentTables() {
    Reset();
}

void DocumentTables::Reset() {
    layouts_ = NamedTable<Layout>();
    blocks_ = NamedTable<Block>();
    // Replacing layouts_ destroyed the layouts both pointers referred to, so they are set anew
    // before anything can use them.
    model_ = &layouts_.Ensure("Model");
    activeLayout_ = model_;
    layers_ = NamedTable<Layer>();
    layers_.Ensure("0");
    lineTypes_ = StandardLineTypes();
    textStyles_ = NamedTable<TextStyle>();
    textStyles_.Ensure("STANDARD");
    dimensionStyles_ = NamedTable<DimensionStyle>();
    dimensionStyles_.Ensure("STANDARD");
    hatchPatterns_ = NamedTable<HatchPattern>();
    imageDefinitions_ = NamedTable<ImageDefinition>();
}

void DocumentTables::Swap(DocumentTables& other) noexcept {
    std::swap(layouts_, other.layouts_);
    // The pointers travel with the layouts they point to; left behind, each document would draw on
    // the other's model space.
    std::swap(model_, other.model_);
    std::swap(activeLayout_, other.activeLayout_);
    std::swap(layers_, other.layers_);
    std::swap(lineTypes_, other.lineTypes_);
    std::swap(textStyles_, other.textStyles_);
    std::swap(dimensionStyles_, other.dimensionStyles_);
    std::swap(hatchPatterns_, other.hatchPatterns_);
    std::swap(imageDefinitions_, other.imageDefinitions_);
    std::swap(blocks_, other.blocks_);
}

// ---- layouts --------------------------------------------------------------

bool DocumentTables::SetActiveLayout(std::string_view name) {
    Layout* layout = layouts_.Find(name);
    if (!layout) return false;
    activeLayout_ = layout;
    return true;
}

bool DocumentTables::RemoveLayout(std::string_view name) {
    Layout* layout = layouts_.Find(name);
    // Model space is recognised by its address rather than by the name given.
    if (!layout || layout == model_) return false;
    // Done before the removal, which destroys the layout and would leave activeLayout_ dangling.
    if (activeLayout_ == layout) activeLayout_ = model_;
    return layouts_.Remove(name);
}

// ---- layers ---------------------------------------------------------------

bool DocumentTables::RenameLayer(std::string_view oldName, std::string_view newName) {
    if (NamesEqual(oldName, "0") || newName.empty()) return false;
    // Copied because oldName may be a view of the very record that Rename changes, and the old
    // text is still needed to find the entities.
    const std::string from(oldName);
    if (!layers_.Rename(oldName, newName)) return false;
    // Reached only once the table accepted the new name, so a refused rename leaves the entities
    // untouched.
    ForEachList([&](const EntityList& list) {
        for (const auto& e : list)
            if (NamesEqual(e->layer, from)) e->layer = std::string(newName);
    });
    return true;
}

// Entities inside block definitions count too, even when the block is inserted nowhere.
bool DocumentTables::LayerInUse(std::string_view name) const {
    return AnyEntity([&](const Entity& e) { return NamesEqual(e.layer, name); });
}

// ---- line types -----------------------------------------------------------

const LineType* DocumentTables::FindLineType(int number) const {
    // The pointer returned leads into a vector, so it is good only until SetLineType inserts an
    // entry or the tables are reset or swapped.
    for (const auto& lt : lineTypes_)
        if (lt.number == number) return &lt;
    return nullptr;
}

void DocumentTables::SetLineType(LineType lineType) {
    for (auto& lt : lineTypes_)
        if (lt.number == lineType.number) {
            lt = std::move(lineType);
            return;
        }
    // Finds the first entry with a higher number: with 1, 2 and 5 present, 3 goes in before 5,
    // while 9 finds none and goes at the end.
    auto at = std::find_if(lineTypes_.begin(), lineTypes_.end(),
                           [&](const LineType& lt) { return lt.number > lineType.number; });
    lineTypes_.insert(at, std::move(lineType));
}

// ---- styles and image definitions -----------------------------------------

bool DocumentTables::DeleteTextStyle(std::string_view name) {
    // The protected style is whichever stands first in the table, whatever its name; the count is
    // tested first so that Item(0) exists.
    if (textStyles_.Count() == 0 || NamesEqual(textStyles_.Item(0).name, name)) return false;
    return textStyles_.Remove(name);
}

bool DocumentTables::ImageDefinitionInUse(std::string_view name) const {
    return AnyEntity([&](const Entity& e) {
        const auto* image = As<ImageEntity>(&e);
        return image && NamesEqual(image->imageDefinition, name);
    });
}

// ---- blocks ---------------------------------------------------------------

Block& DocumentTables::AddBlock(std::string_view name, Point3 basePoint) {
    // The base point given is ignored here. A caller that fills the block must check for an
    // existing one first, as DocumentCopy does, or its entities join the old definition.
    if (Block* existing = blocks_.Find(name)) return *existing;
    Block& block = blocks_.Ensure(name);
    block.basePoint = basePoint;
    return block;
}

// An insert nested in another definition counts: if B is inserted only inside A, B stays in use
// for as long as A is defined.
bool DocumentTables::BlockInUse(std::string_view name) const {
    return AnyEntity([&](const Entity& e) {
        const auto* insert = As<InsertEntity>(&e);
        return insert && NamesEqual(insert->blockName, name);
    });
}

bool DocumentTables::RenameBlock(std::string_view oldName, std::string_view newName) {
    if (newName.empty()) return false;
    const std::string from(oldName);
    if (!blocks_.Rename(oldName, newName)) return false;
    // The walk covers block definitions as well, so nested inserts follow the new name and still
    // find their block.
    ForEachList([&](const EntityList& list) {
        for (const auto& e : list)
            if (auto* insert = As<InsertEntity>(e.get()); insert && NamesEqual(insert->blockName, from))
                insert->blockName = std::string(newName);
    });
    return true;
}

} // namespace cadengine
