/*
 * Copies named tables and the active layout's entities from one drawing into another, steered by
 * bit flags. The tables go first and the entities last, so the requested layers, styles and blocks
 * are in the target before entities that may use them arrive.
 */
#include "MergeIntoLayout.h"

#include "core/VnError.h"
#include "platform/cadengine/Document.h"

namespace modMerge {

namespace {

template <class T> void BringMissing(cadengine::NamedTable<T>& into, const cadengine::NamedTable<T>& from) {
    for (const auto& item : from)
        if (!into.Find(item->name)) into.Ensure(item->name) = *item;
}

// A block the target lacks, with its entities (and the blocks they insert).
void BringBlock(const cadengine::Document& source, cadengine::Document& target,
                const cadengine::Block& block) {
    // The target's own block wins even if its contents differ. This also skips a block that an
    // earlier copy already brought in.
    if (target.FindBlock(block.name)) return;
    cadengine::Block& copy = target.Tables().AddBlock(block.name, block.basePoint);
    copy.isXref = block.isXref;
    copy.xrefFile = block.xrefFile;
    std::vector<const cadengine::Entity*> children;
    for (std::size_t i = 0; i < block.entities.Count(); ++i) children.push_back(block.entities.Item(i));
    target.CopyFrom(source, children, &copy.entities);
}

bool Has(int flags, int bit) {
    // Zero selects everything. With 15 the four table bits pass, but 15 & 16 is 0, so no entities
    // are copied.
    return flags == 0 || (flags & bit) != 0;
}

} // namespace

// The pointers are borrowed from the source, which must outlive their use. Entities on its other
// layouts are not included.
std::vector<const cadengine::Entity*> LayoutEntities(const cadengine::Document& source) {
    const cadengine::EntityList& list = source.ActiveLayout().entities;
    std::vector<const cadengine::Entity*> entities;
    entities.reserve(list.Count());
    for (std::size_t i = 0; i < list.Count(); ++i) entities.push_back(list.Item(i));
    return entities;
}

std::vector<cadengine::Entity*> MergeIntoLayout(const cadengine::Document& source,
                                                cadengine::Document& target, cadengine::Layout& targetLayout,
                                                int flags) {
    return vn::Guarded("MergeIntoLayout", 558, [&] {
        if (Has(flags, kMergeLayers)) BringMissing(target.Layers(), source.Layers());
        if (Has(flags, kMergeTextStyles))
            BringMissing(target.Tables().TextStyles(), source.Tables().TextStyles());
        if (Has(flags, kMergeBlocks))
            for (const auto& block : source.Tables().Blocks()) BringBlock(source, target, *block);
        if (Has(flags, kMergeDimensionStyles))
            BringMissing(target.Tables().DimensionStyles(), source.Tables().DimensionStyles());
        // A merge of tables alone ends here with an empty list, which is not a failure.
        if (!Has(flags, kMergeEntities)) return std::vector<cadengine::Entity*>();
        return target.CopyFrom(source, LayoutEntities(source), &targetLayout.entities);
    });
}

} // namespace modMerge
