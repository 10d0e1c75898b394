#pragma once
// Named selection sets of a document. A set keeps its members (by handle) in the
// order they were added until it is cleared; a member deleted from the drawing
// reads back as null. Selection by window, crossing, point and filter looks at
// the active layout's visible entities on layers that are on.
#include "Entity.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace cadengine {

class Document;

struct SelectionFilter {
    std::vector<std::string> types;  // exact type names ("VDPOLYLINE"); empty = any
    std::vector<std::string> layers; // any letter case; empty = any
    std::string xdataName;           // the entity must carry this extended property; "" = any

    bool Accepts(const Entity& e) const;
};

class SelectionSet {
public:
    SelectionSet(Document& document, std::string name) : doc_(&document), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    size_t Count() const { return members_.size(); }
    Entity* Item(size_t i) const; // null when the member was deleted since
    Handle ItemHandle(size_t i) const { return members_[i]; }
    bool Contains(const Entity* e) const { return e && present_.count(e->GetHandle()) > 0; }

    bool Add(Entity* e); // false for null, a detached entity or a member already in
    bool Remove(const Entity* e);
    void Clear();
    void EraseMembers(); // deletes the members from the drawing and empties the set

    // Adds the entities found; returns how many were added. Mode "W": wholly
    // inside the two corners; "C": inside or crossing the boundary. Any other
    // mode selects nothing.
    size_t Select(std::string_view mode, Point3 corner1, Point3 corner2,
                  const SelectionFilter* filter = nullptr);
    // Adds the entity nearest the point within the tolerance, when there is one.
    size_t SelectAt(Point3 p, double tolerance, const SelectionFilter* filter = nullptr);
    // Adds every entity of the active layout that the filter accepts.
    size_t SelectFiltered(const SelectionFilter& filter);

    Box Bounds() const; // of the members still in the drawing
    void SetHighlight(bool on);
    bool gripsShown = false;

private:
    size_t AddAll(std::vector<Entity*> found);
    Document* doc_;
    std::string name_;
    std::vector<Handle> members_;
    std::unordered_set<Handle> present_;
};

// A document's selection sets in the order they were made, found by name in any
// letter case. The engine's own set is first and is never removed.
class SelectionSetList {
public:
    static constexpr const char* kEngineSetName = "ENGINESET";

    explicit SelectionSetList(Document& document) : doc_(&document) { Reset(); }
    SelectionSetList(const SelectionSetList&) = delete;
    SelectionSetList& operator=(const SelectionSetList&) = delete;

    // Only the engine's own set, empty.
    void Reset();
    size_t Count() const { return sets_.size(); }
    SelectionSet& At(size_t i) { return *sets_[i]; }
    const SelectionSet& At(size_t i) const { return *sets_[i]; }
    SelectionSet& Add(std::string_view name); // an existing one is returned
    SelectionSet* Find(std::string_view name);
    const SelectionSet* Find(std::string_view name) const;
    bool Remove(std::string_view name); // never the engine's own

private:
    Document* doc_;
    std::vector<std::unique_ptr<SelectionSet>> sets_;
};

} // namespace cadengine
