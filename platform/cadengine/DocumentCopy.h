#pragma once
// Copies between two documents: entities with every table entry they use that
// the target lacks (layers, line types, text and dimension styles, hatch
// patterns, image definitions, and blocks with the blocks nested in them), or
// every table entry at once. Entries the target has already are kept as they are.
#include "Tables.h"

#include <memory>
#include <string_view>
#include <vector>

namespace cadengine {

class Document;

class DocumentCopy {
public:
    DocumentCopy(Document& target, const Document& source) : target_(target), source_(source) {}

    // Copies the entities into a list of the target (its active layout's when
    // null) as one undo step; the copies get new handles.
    std::vector<Entity*> Entities(const std::vector<const Entity*>& entities, EntityList* list = nullptr);
    // Puts entities taken out of the source into a list of the target in the
    // same way, without copying them.
    std::vector<Entity*> Move(std::vector<std::unique_ptr<Entity>> entities, EntityList* list = nullptr);
    // Brings every table entry of the source that the target lacks.
    void AllTables();

private:
    void EnsureLineType(int number);
    void EnsureDependencies(const Entity& e);
    void EnsureAllDependencies(const std::vector<std::unique_ptr<Entity>>& entities);
    void EnsureBlock(std::string_view name);

    Document& target_;
    const Document& source_;
};

} // namespace cadengine
