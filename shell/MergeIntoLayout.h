#pragma once
// The table and entity copy from one drawing into another, used when a project
// or a drawing is merged into the open project. Each table whose bit is set
// brings the entries the target lacks; an entry of the same name stays as the
// target has it. Error 558.
#include <vector>

namespace cadengine {
class Document;
class Entity;
struct Layout;
} // namespace cadengine

namespace modMerge {

enum MergeFlags : int {
    kMergeLayers = 1,
    kMergeTextStyles = 2,
    kMergeBlocks = 4,
    kMergeDimensionStyles = 8,
    kMergeEntities = 16,
    kMergeTables = 15, // the four tables, no entities
};

// Flags 0 means all five. With kMergeEntities every entity of the source's
// active layout is copied (new handles) into the target layout; the copies are
// returned in the source's order. The caller regenerates and zooms its view.
std::vector<cadengine::Entity*> MergeIntoLayout(const cadengine::Document& source,
                                                cadengine::Document& target, cadengine::Layout& targetLayout,
                                                int flags);

// Every entity of the source's active layout, in order.
std::vector<const cadengine::Entity*> LayoutEntities(const cadengine::Document& source);

} // namespace modMerge
