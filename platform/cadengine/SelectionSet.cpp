/*
 * Keeps selections as handles in two containers that must change together: members_ holds the
 * order and present_ tells whether a handle is already in. Window and filter searches gather
 * entities first and merge them through AddAll, while a point pick adds its single result through
 * Add. Item looks the handle up in the document at each call, so a deleted member leaves an entry
 * that still counts but reads as null. The list of sets keeps the engine's own set in its first
 * place.
 */
#include "SelectionSet.h"

#include "Document.h"

#include <algorithm>
#include <utility>

namespace cadengine {

bool SelectionFilter::Accepts(const Entity& e) const {
    if (!types.empty() && std::find(types.begin(), types.end(), e.TypeName()) == types.end()) return false;
    if (!layers.empty() && std::none_of(layers.begin(), layers.end(),
                                        [&](const std::string& l) { return NamesEqual(l, e.layer); }))
        return false;
    return xdataName.empty() || e.FindXData(xdataName) != nullptr;
}

Entity* SelectionSet::Item(size_t i) const {
    Entity* e = doc_->FindByHandle(members_[i]);
    return e;
}

bool SelectionSet::Add(Entity* e) {
    // The lookup must give back this very entity, so one from another document that happens to
    // have the same handle is refused.
    if (!e || e->GetHandle() == 0 || doc_->FindByHandle(e->GetHandle()) != e) return false;
    if (!present_.insert(e->GetHandle()).second) return false;
    members_.push_back(e->GetHandle());
    return true;
}

bool SelectionSet::Remove(const Entity* e) {
    if (!e || !present_.erase(e->GetHandle())) return false;
    // present_ has just confirmed the handle, so this search always finds it.
    members_.erase(std::find(members_.begin(), members_.end(), e->GetHandle()));
    return true;
}

void SelectionSet::Clear() {
    members_.clear();
    present_.clear();
}

void SelectionSet::EraseMembers() {
    // The set is emptied before the first deletion, so the loop runs over a copy; BEGIN and END
    // bracket all the deletions for undo.
    const std::vector<Handle> members = members_;
    Clear();
    doc_->UndoCommand("BEGIN");
    for (Handle h : members) doc_->Delete(doc_->FindByHandle(h));
    doc_->UndoCommand("END");
}

// Sorts only the new batch, behind what the set already holds: adding 9 and 3 to a set of 5 gives
// 5, 3, 9. Handles already present are skipped and not counted.
size_t SelectionSet::AddAll(std::vector<Entity*> found) {
    // Creation order, which is the drawing order unless it was changed.
    std::sort(found.begin(), found.end(),
              [](const Entity* a, const Entity* b) { return a->GetHandle() < b->GetHandle(); });
    size_t added = 0;
    present_.reserve(present_.size() + found.size());
    members_.reserve(members_.size() + found.size());
    for (Entity* e : found)
        if (present_.insert(e->GetHandle()).second) {
            members_.push_back(e->GetHandle());
            ++added;
        }
    return added;
}

size_t SelectionSet::Select(std::string_view mode, Point3 corner1, Point3 corner2,
                            const SelectionFilter* filter) {
    const bool window = mode == "W" || mode == "w";
    const bool crossing = mode == "C" || mode == "c";
    if (!window && !crossing) return 0;
    const Box area = Box::Of(corner1, corner2);
    std::vector<Entity*> found;
    for (Entity* e : doc_->Candidates(area)) {
        if (filter && !filter->Accepts(*e)) continue;
        // The indexed box alone decides a window selection. The entity's own test, TouchesBox,
        // runs only in crossing mode and only when the box is not wholly inside.
        const bool inside = area.ContainsPlan(e->IndexedBox());
        if (inside || (crossing && e->TouchesBox(area, doc_))) found.push_back(e);
    }
    return AddAll(std::move(found));
}

size_t SelectionSet::SelectAt(Point3 p, double tolerance, const SelectionFilter* filter) {
    Entity* found = doc_->EntityAt(p, tolerance, filter);
    return found && Add(found) ? 1 : 0;
}

size_t SelectionSet::SelectFiltered(const SelectionFilter& filter) {
    std::vector<Entity*> found;
    for (const auto& e : doc_->ActiveLayout().entities)
        if (doc_->IsShown(*e) && filter.Accepts(*e)) found.push_back(e.get());
    return AddAll(std::move(found));
}

Box SelectionSet::Bounds() const {
    Box box;
    for (size_t i = 0; i < members_.size(); ++i)
        if (const Entity* e = Item(i)) box.Add(e->Bounds(doc_));
    return box;
}

void SelectionSet::SetHighlight(bool on) {
    for (size_t i = 0; i < members_.size(); ++i)
        if (Entity* e = Item(i)) e->highlight = on;
}

// ---- the document's list of sets ----

void SelectionSetList::Reset() {
    sets_.clear();
    sets_.push_back(std::make_unique<SelectionSet>(*doc_, kEngineSetName));
}

SelectionSet& SelectionSetList::Add(std::string_view name) {
    if (SelectionSet* existing = Find(name)) return *existing;
    sets_.push_back(std::make_unique<SelectionSet>(*doc_, std::string(name)));
    return *sets_.back();
}

const SelectionSet* SelectionSetList::Find(std::string_view name) const {
    for (const auto& set : sets_)
        if (NamesEqual(set->Name(), name)) return set.get();
    return nullptr;
}

SelectionSet* SelectionSetList::Find(std::string_view name) {
    return const_cast<SelectionSet*>(std::as_const(*this).Find(name));
}

bool SelectionSetList::Remove(std::string_view name) {
    // Starts at 1, so the engine's set in place 0 stays even when asked for by name.
    for (size_t i = 1; i < sets_.size(); ++i)
        if (NamesEqual(sets_[i]->Name(), name)) {
            sets_.erase(sets_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

} // namespace cadengine
