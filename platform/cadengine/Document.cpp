/*
 * Keeps a drawing's entity lists, named tables, handle map, spatial indexes and undo journal in
 * step with one another. Attach puts an entity into a list, the handle map and the list's index
 * together, Detach takes it out of all three, and AttachRun puts back many at once. Add, Delete
 * and Edit add journal records to this, and moving, exploding, mirroring and breaking are built on
 * them. Undo and Redo replay those records, turning them into their own inverses, so the same code
 * serves both directions. Removing a layout or emptying a list clears the journal, because its
 * records point at entity lists.
 */
#include "Document.h"

#include "DocumentCopy.h"

#include "Paths.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace cadengine {
namespace {

// Handle "999" is never issued: the survey grids write it as the placeholder of
// a string not drawn yet and then look it up, so it must never name an entity.
constexpr Handle kPlaceholderHandle = 0x999;

} // namespace

Document::Document() {
    New();
}
Document::~Document() {
    journal_.Clear();
}

// The journal goes first, as its records point at lists that belong to the tables. The handle
// counter is not reset, so handles go on from where they were.
void Document::New() {
    journal_.Clear();
    sets_.Reset();
    byHandle_.Clear();
    tables_.Reset();
    settings = DocumentSettings();
}

// The tables are swapped, not copied, so the entities stay the same objects and keep their
// handles. That is why the handle map is swapped along with them and the seed raised to the
// source's, so that new handles start beyond those taken over. The source ends as an empty
// drawing.
void Document::TakeDrawingOf(Document& source) {
    New();
    tables_.Swap(source.tables_);
    std::swap(byHandle_, source.byHandle_);
    settings = source.settings;
    SetHandleSeed(source.nextHandle_);
    source.New();
}

// ---- handles --------------------------------------------------------------

Handle Document::IssueHandle() {
    // Handles an undo took back stay with their entities while a redo can still
    // bring them back.
    if (nextHandle_ < heldForRedo_ && journal_.RedoCount() > 0) nextHandle_ = heldForRedo_;
    Handle h = nextHandle_++;
    // With the counter at 0x999 this gives 0x99A.
    if (h == kPlaceholderHandle) h = nextHandle_++;
    return h;
}

Entity* Document::FindByHandle(Handle handle) const {
    return byHandle_.Find(handle);
}

// Only ever raises the counter: with 0x50 next, a seed of 0x40 changes nothing. A larger seed is
// cut to one past the largest handle kept from outside.
void Document::SetHandleSeed(Handle next) {
    nextHandle_ = std::max(nextHandle_, std::min(next, kLargestKeptHandle + 1));
}

// Moves the counter back only if no handle from the earlier value up to the counter is in use.
// Going from 0x50 to 0x40 leaves 0x50 in heldForRedo_: while a redo is possible IssueHandle jumps
// to 0x50, and otherwise it issues 0x40 again.
void Document::RewindHandleSeed(Handle earlier) {
    if (earlier == 0 || earlier >= nextHandle_) return;
    for (Handle h = earlier; h < nextHandle_; ++h)
        if (byHandle_.Find(h)) return;
    heldForRedo_ = std::max(heldForRedo_, nextHandle_);
    nextHandle_ = earlier;
}

// Keeps the given handle if it can, and otherwise issues a new one: for zero, the placeholder, one
// above the kept range or one already in the map. No journal record is made, so an undo does not
// take the entity out.
Entity* Document::AddWithHandle(std::unique_ptr<Entity> e, Handle handle, EntityList& list) {
    if (!e) return nullptr;
    EnsureLayer(e->layer);
    if (handle == 0 || handle == kPlaceholderHandle || handle > kLargestKeptHandle ||
        byHandle_.Find(handle)) {
        e->handle_ = IssueHandle();
    } else {
        e->handle_ = handle;
        // A kept handle of 0x80 moves a lower counter to 0x81, so IssueHandle cannot give it out a
        // second time.
        nextHandle_ = std::max(nextHandle_, handle + 1);
    }
    Entity* raw = e.get();
    Attach(std::move(e), list, list.Count());
    return raw;
}

// ---- layouts --------------------------------------------------------------

bool Document::RemoveLayout(std::string_view name) {
    const Layout* layout = tables_.Layouts().Find(name);
    if (!layout || layout == &tables_.Model()) return false;
    // Records may hold a pointer to this layout's entity list, so none may outlive it. The handles
    // are erased next, while the entities can still be read.
    journal_.Clear();
    for (const auto& e : layout->entities) byHandle_.Erase(e->GetHandle());
    return tables_.RemoveLayout(name);
}

// ---- entities -------------------------------------------------------------

void Document::ApplyCurrentSettings(Entity& e) const {
    e.layer = settings.activeLayer;
    e.colour = settings.currentColour;
    e.lineType = settings.currentLineType;
    e.lineTypeScale = settings.currentLineTypeScale;
    e.lineWeight = settings.currentLineWeight;
    if (auto* text = As<TextEntity>(&e)) text->styleName = settings.currentTextStyle;
}

// A position at or past the end appends. The entity needs its handle beforehand, since the map is
// keyed by it; layer and journal are left to the caller.
void Document::Attach(std::unique_ptr<Entity> e, EntityList& list, size_t position) {
    Entity* raw = e.get();
    if (position >= list.Count())
        list.Append(std::move(e));
    else
        list.InsertAt(position, std::move(e));
    byHandle_.Set(raw->handle_, raw);
    if (list.index_) list.index_->Insert(raw, raw->Bounds(this));
}

// The entity must be in a list. It leaves with its handle still set, which lets a later Attach
// register it under the same one.
std::unique_ptr<Entity> Document::Detach(Entity& e) {
    EntityList& list = *e.owner_;
    byHandle_.Erase(e.handle_);
    if (list.index_) list.index_->Remove(&e);
    return list.Take(e);
}

void Document::Reindex(Entity& e) {
    if (e.owner_ && e.owner_->index_) e.owner_->index_->Update(&e, e.Bounds(this));
}

// Holds no state, as the entity itself is in the drawing; RevertRecord fills it in when the
// addition is undone. Call it after Attach, because it reads the entity's owner.
void Document::JournalAdded(const Entity& e) {
    JournalRecord record;
    record.action = JournalRecord::Action::Added;
    record.handle = e.handle_;
    record.list = e.owner_;
    journal_.Record(std::move(record));
}

// Without a list the entity goes to the active layout. It gets a new handle whatever it carried
// before, which is what lets Copy and Mirror pass clones straight in.
Entity* Document::Add(std::unique_ptr<Entity> e, EntityList* list) {
    if (!e) return nullptr;
    EntityList& target = list ? *list : tables_.ActiveLayout().entities;
    if (e->layer.empty()) e->layer = settings.activeLayer;
    EnsureLayer(e->layer);
    e->handle_ = IssueHandle();
    Entity* raw = e.get();
    Attach(std::move(e), target, target.Count());
    JournalAdded(*raw);
    return raw;
}

// One bulk instead of an Add per entity: the list grows once, a layer named as
// the entity before's is not looked up again, and when the entities are at
// least as many as the layout's index holds the index is built once at the end
// rather than grown as they come.
std::vector<Entity*> Document::AppendAll(std::vector<std::unique_ptr<Entity>> entities, EntityList& list) {
    std::vector<Entity*> added;
    added.reserve(entities.size());
    list.Reserve(entities.size());
    SpatialIndex* index = list.index_;
    // With 100 entities in the index, 100 new ones defer it and 99 do not. An index the caller has
    // already deferred is left alone, so that the caller's own deferral does not end here.
    const bool deferHere = index && !index->Deferred() && entities.size() >= index->Count();
    if (deferHere) index->Defer(true);
    const std::string* lastLayer = nullptr;
    for (auto& e : entities) {
        // Null entries are skipped, so the result can be shorter than the input.
        if (!e) continue;
        if (e->layer.empty()) e->layer = settings.activeLayer;
        if (!lastLayer || *lastLayer != e->layer) EnsureLayer(e->layer);
        // Points into the entity, which stays at its address when its unique_ptr is moved into the
        // list, so the pointer still holds in the next round.
        lastLayer = &e->layer;
        e->handle_ = IssueHandle();
        Entity* raw = e.get();
        Attach(std::move(e), list, list.Count());
        if (journal_.Recording()) JournalAdded(*raw);
        added.push_back(raw);
    }
    if (deferHere) index->Defer(false);
    return added;
}

// Empties the list in one go and hands the entities over with their handles still set. This cannot
// be undone: the journal is cleared, as its records name entities by handles that no longer
// resolve here.
std::vector<std::unique_ptr<Entity>> Document::TakeAllOf(EntityList& list) {
    journal_.Clear();
    std::vector<std::unique_ptr<Entity>> taken = list.TakeAll();
    for (const auto& e : taken) byHandle_.Erase(e->handle_);
    if (list.index_) list.index_->Clear();
    return taken;
}

// Returns false for null and for an entity this document does not hold under its handle. When the
// journal records, it becomes the owner of the entity; otherwise the entity is destroyed on
// return.
bool Document::Delete(Entity* e) {
    if (!e || FindByHandle(e->handle_) != e) return false;
    EntityList* list = e->owner_;
    // Read before Detach, after which the entity has no place in the list to ask for.
    const size_t position = list->IndexOf(e);
    const Handle handle = e->handle_;
    std::unique_ptr<Entity> owned = Detach(*e);
    if (journal_.Recording()) {
        JournalRecord record;
        record.action = JournalRecord::Action::Removed;
        record.handle = handle;
        record.list = list;
        record.position = position;
        record.state = std::move(owned);
        journal_.Record(std::move(record));
    }
    return true;
}

// A copy of one of our own entities goes to the same list by default, one of a foreign or detached
// entity to the active layout.
Entity* Document::Copy(const Entity& e, EntityList* list) {
    const bool ours = FindByHandle(e.handle_) == &e;
    return Add(e.Clone(), list ? list : (ours ? e.owner_ : nullptr));
}

// The state is cloned before the change, since undo swaps it back in. Afterwards the entity may
// name a new layer or lie elsewhere, so the layer is ensured and the index updated.
void Document::Edit(Entity& e, const std::function<void(Entity&)>& change) {
    const bool ours = FindByHandle(e.handle_) == &e; // a detached or foreign entity is only changed
    if (ours && journal_.Recording()) {
        JournalRecord record;
        record.action = JournalRecord::Action::Modified;
        record.handle = e.handle_;
        record.list = e.owner_;
        record.state = e.Clone();
        journal_.Record(std::move(record));
    }
    change(e);
    if (!ours) return;
    EnsureLayer(e.layer);
    Reindex(e);
}

// For an entity already changed directly: refreshes its place in the index without a journal
// record.
void Document::Update(Entity& e) {
    if (FindByHandle(e.handle_) == &e) Reindex(e);
}

void Document::Move(Entity& e, Point3 delta) {
    Transform(e, EngineMatrix::Moving(delta));
}
void Document::Rotate(Entity& e, Point3 centre, double angle) {
    Transform(e, EngineMatrix::RotationAbout(centre, angle));
}
void Document::Scale(Entity& e, Point3 centre, double factor) {
    Transform(e, EngineMatrix::ScalingAbout(centre, factor));
}
void Document::Transform(Entity& e, const EngineMatrix& m) {
    Edit(e, [&](Entity& x) { x.Transform(m); });
}

std::vector<Entity*> Document::Explode(Entity& e, bool deleteOriginal) {
    std::vector<Entity*> added;
    auto parts = e.Explode(this);
    if (parts.empty()) return added;
    // Taken before the original may be deleted. Begin and End make the new parts and the deletion
    // one undo step.
    EntityList* list = e.owner_;
    journal_.Begin();
    for (auto& part : parts) added.push_back(Add(std::move(part), list));
    if (deleteOriginal) Delete(&e);
    journal_.End();
    return added;
}

std::vector<Entity*> Document::Mirror(const std::vector<Entity*>& entities, Point3 a, Point3 b,
                                      bool keepOriginals) {
    const EngineMatrix m = EngineMatrix::MirrorAbout(a, b);
    std::vector<Entity*> copies;
    journal_.Begin();
    for (Entity* e : entities) {
        if (!e) continue;
        auto copy = e->Clone();
        copy->Transform(m);
        copies.push_back(Add(std::move(copy), e->owner_));
    }
    // Originals go only after every copy is made, because the copies are cloned from them. Null
    // entries are harmless here, as Delete returns false for them.
    if (!keepOriginals)
        for (Entity* e : entities) Delete(e);
    journal_.End();
    return copies;
}

// Returns the polyline itself if it was closed, the new second piece if it was open, and null if
// there is nothing to split. The path is built once from the original vertices, so both pieces are
// cut from the same shape even after the first edit.
PolylineEntity* Document::BreakPolyline(PolylineEntity& polyline, Point3 p) {
    const Path path = PathOfVertices(polyline.vertices, polyline.IsClosed());
    if (path.Empty()) return nullptr;
    const double at = path.ParamOf(p);
    if (path.closed) { // opened at the point: round from it back to it
        // The range runs past the end once round: with End() at 4 and the point at 1.5, it is 1.5
        // to 5.5.
        const VertexList opened = path.Part(at, at + path.End());
        EditAs<PolylineEntity>(polyline, [&](PolylineEntity& pl) {
            pl.vertices = opened;
            pl.SetClosed(false);
        });
        return &polyline;
    }
    const double ends = 1e-9;
    // A break at either end would leave a piece of no length.
    if (at <= ends || at >= path.End() - ends) return nullptr;
    journal_.Begin();
    // Cloned so that the second piece keeps the polyline's other properties. With End() at 3 and a
    // break at 1.2, the original keeps 0 to 1.2 and the clone takes 1.2 to 3.
    auto rest = std::unique_ptr<PolylineEntity>(static_cast<PolylineEntity*>(polyline.Clone().release()));
    rest->vertices = path.Part(at, path.End());
    EditAs<PolylineEntity>(polyline, [&](PolylineEntity& pl) { pl.vertices = path.Part(0.0, at); });
    auto* added = Add(std::move(rest), polyline.owner_);
    journal_.End();
    return added;
}

void Document::SendToBack(Entity& e) {
    if (e.owner_) e.owner_->MoveTo(e, 0);
}

void Document::BringToFront(Entity& e) {
    if (e.owner_) e.owner_->MoveTo(e, e.owner_->Count());
}

// ---- extents and picking --------------------------------------------------

Box Document::ExtentsOf(const Layout& layout) const {
    return layout.index->Extents();
}

std::array<double, 6> Document::ExtentsValues(const Layout& layout) const {
    const Box box = ExtentsOf(layout);
    // An empty layout reports a 12 by 9 area from the origin, so callers get a usable rectangle
    // instead of an inverted box.
    if (box.IsEmpty()) return {0, 0, 0, 12, 9, 0};
    return {box.lo.x, box.lo.y, box.lo.z, box.hi.x, box.hi.y, box.hi.z};
}

// An entity whose layer is not in the table counts as on a layer that is on.
bool Document::IsShown(const Entity& e) const {
    if (!e.visible) return false;
    const Layer* layer = tables_.Layers().Find(e.layer);
    return !layer || layer->on;
}

std::vector<Entity*> Document::Candidates(const Box& area) const {
    std::vector<Entity*> found;
    // Worked out once for the query: with every layer on, the visible flag alone decides and no
    // layer is looked up per entity.
    const bool anyLayerOff =
        std::any_of(Layers().begin(), Layers().end(), [](const auto& l) { return !l->on; });
    ActiveLayout().index->Query(area, [&](Entity* e) {
        if (anyLayerOff ? IsShown(*e) : e->visible) found.push_back(e);
    });
    return found;
}

Entity* Document::EntityAt(Point3 p, double tolerance, const SelectionFilter* filter) const {
    Entity* best = nullptr;
    double bestDistance = Box::kInf;
    const Box area = Box::Of(p, p).Grown(tolerance);
    for (Entity* e : Candidates(area)) {
        if (filter && !filter->Accepts(*e)) continue;
        const double d = e->DistanceTo(p, this);
        if (d > tolerance) continue;
        // The nearest wins; at equal distances the higher handle does, so of 0x2A and 0x2B the
        // pick is 0x2B whatever order the index returns them in.
        if (d < bestDistance || (d == bestDistance && best && e->handle_ > best->handle_)) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

// ---- table entries -------------------------------------------------------

Layer& Document::EnsureLayer(std::string_view name) {
    // An empty name stands for the active layer.
    return tables_.Layers().Ensure(name.empty() ? std::string_view(settings.activeLayer) : name);
}

bool Document::RenameLayer(std::string_view oldName, std::string_view newName) {
    // Copied because the view may refer to the very string that the rename changes, and it is
    // compared again afterwards.
    const std::string from(oldName);
    if (!tables_.RenameLayer(oldName, newName)) return false;
    if (NamesEqual(settings.activeLayer, from)) settings.activeLayer = std::string(newName);
    return true;
}

// Refuses layer "0", the active layer, an unknown name and a layer still in use.
bool Document::DeleteLayer(std::string_view name) {
    if (NamesEqual(name, "0") || NamesEqual(name, settings.activeLayer) || !tables_.Layers().Find(name))
        return false;
    return !tables_.LayerInUse(name) && tables_.Layers().Remove(name);
}

bool Document::SetActiveLayer(std::string_view name) {
    if (name.empty()) return false;
    // Stores the name as the layer table holds it, not as the caller spelled it.
    settings.activeLayer = EnsureLayer(name).name;
    return true;
}

bool Document::DeleteBlock(std::string_view name) {
    const Block* block = tables_.FindBlock(name);
    if (!block || tables_.BlockInUse(name)) return false;
    // A step that would put an insert of the block back, or that changed its
    // entities, cannot be undone without it.
    if (journal_.MentionsBlock(*block)) journal_.Clear();
    for (const auto& e : block->entities) byHandle_.Erase(e->GetHandle());
    return tables_.Blocks().Remove(name);
}

// Lifts an unused block out whole, with its entities out of the handle map but their handles
// unchanged, so PutBlock can register them again as they were. The journal is left as it is.
std::unique_ptr<Block> Document::TakeBlock(std::string_view name) {
    if (!tables_.FindBlock(name) || tables_.BlockInUse(name)) return nullptr;
    std::unique_ptr<Block> block = tables_.Blocks().Take(name);
    for (const auto& e : block->entities) byHandle_.Erase(e->GetHandle());
    return block;
}

// Does nothing if a block of that name exists; the block passed in is then destroyed.
void Document::PutBlock(std::unique_ptr<Block> block) {
    if (!block || tables_.FindBlock(block->name)) return;
    for (const auto& e : block->entities) byHandle_.Set(e->GetHandle(), e.get());
    tables_.Blocks().Put(std::move(block));
}

size_t Document::Purge() {
    size_t removed = 0;
    for (bool again = true; again;) { // nested blocks free up others once removed
        again = false;
        // Names are gathered first, since deleting while walking the table would disturb the walk.
        // If A holds the only insert of B, one pass removes A and the next removes B.
        std::vector<std::string> unused;
        for (const auto& block : tables_.Blocks())
            if (!tables_.BlockInUse(block->name)) unused.push_back(block->name);
        for (const auto& name : unused)
            if (DeleteBlock(name)) ++removed, again = true;
    }
    // Layers come after the blocks, as a removed block may have been the last user of one.
    std::vector<std::string> layerNames;
    for (const auto& layer : tables_.Layers()) layerNames.push_back(layer->name);
    for (const auto& name : layerNames)
        if (DeleteLayer(name)) ++removed;
    std::vector<std::string> unusedImages;
    for (const auto& def : tables_.ImageDefinitions())
        if (!tables_.ImageDefinitionInUse(def->name)) unusedImages.push_back(def->name);
    for (const auto& name : unusedImages) removed += tables_.ImageDefinitions().Remove(name) ? 1 : 0;
    return removed;
}

// ---- undo -----------------------------------------------------------------

void Document::UndoCommand(std::string_view text) {
    if (vb::EqualsNoCase(text, "BEGIN"))
        journal_.Begin();
    else if (vb::EqualsNoCase(text, "END"))
        journal_.End();
}

// Applies a record and rewrites it as its inverse: an addition becomes a removal holding the
// entity, a removal becomes an addition, and a modification swaps states. A record whose entity is
// no longer found is left unchanged.
void Document::RevertRecord(JournalRecord& record) {
    using Action = JournalRecord::Action;
    switch (record.action) {
    case Action::Added: {
        Entity* e = FindByHandle(record.handle);
        if (!e) return;
        record.list = e->owner_;
        // The position is noted at this moment, so a redo puts the entity back where the undo
        // found it.
        record.position = e->owner_->IndexOf(e);
        record.state = Detach(*e);
        record.action = Action::Removed;
        break;
    }
    case Action::Removed:
        EnsureLayer(record.state->layer); // purged while the entity was gone
        Attach(std::move(record.state), *record.list, record.position);
        record.action = Action::Added;
        break;
    case Action::Modified: {
        Entity* e = FindByHandle(record.handle);
        if (!e) return;
        auto current = e->Clone();
        // The state is assigned into the existing object, so pointers to the entity stay valid.
        e->AssignState(*record.state);
        record.state = std::move(current);
        EnsureLayer(e->layer);
        Reindex(*e);
        break;
    }
    }
}

// Gathers neighbouring removals from the same list into one run for AttachRun; other records are
// reverted singly. The order given is kept, because each position was measured with the earlier
// changes in place.
template <class Records> void Document::RevertInOrder(Records first, Records last) {
    while (first != last) {
        std::vector<JournalRecord*> run;
        for (; first != last && first->action == JournalRecord::Action::Removed &&
               (run.empty() || first->list == run.front()->list);
             ++first)
            run.push_back(&*first);
        if (run.size() > 1)
            AttachRun(run);
        else if (run.size() == 1)
            RevertRecord(*run.front());
        else
            RevertRecord(*first++);
    }
}

namespace {

// The slots [0, size) of a list as free or taken, each free slot found by
// its rank among the free ones (a Fenwick tree, every slot free at first).
class FreeSlots {
public:
    explicit FreeSlots(size_t size) : tree_(size + 1) {
        for (size_t i = 1; i <= size; ++i) {
            tree_[i] += 1;
            // Each node passes its sum to its parent, which builds the tree in one sweep: four
            // slots give 1, 2, 1, 4 in nodes 1 to 4.
            if (const size_t up = i + (i & (~i + 1)); up <= size) tree_[up] += tree_[i];
        }
    }
    // Takes the free slot of that rank (from 0).
    size_t Take(size_t rank) {
        size_t at = 0;
        // Walks down by powers of two, skipping a block when all its free slots rank below the
        // wanted one. With slot 1 of four taken, rank 1 skips the first two slots and lands on
        // slot 2. The rank must be below the number of free slots.
        for (size_t step = std::bit_floor(tree_.size() - 1); step > 0; step >>= 1)
            if (at + step < tree_.size() && tree_[at + step] <= rank) {
                at += step;
                rank -= tree_[at];
            }
        for (size_t i = at + 1; i < tree_.size(); i += i & (~i + 1)) --tree_[i];
        return at;
    }

private:
    std::vector<std::uint32_t> tree_;
};

} // namespace

// Entities put back one after another at their positions, as RevertRecord
// puts each: where each ends up is worked out first, from the last put back
// to the first (each takes its position among the slots the later ones leave
// free), and the list then moves once, not once an entity.
void Document::AttachRun(const std::vector<JournalRecord*>& run) {
    EntityList& list = *run.front()->list;
    const size_t count = list.Count();
    FreeSlots slots(count + run.size());
    std::vector<std::pair<size_t, std::unique_ptr<Entity>>> placed;
    placed.reserve(run.size());
    for (JournalRecord* record : run) EnsureLayer(record->state->layer); // purged while the entity was gone
    for (size_t i = run.size(); i-- > 0;) {
        // When entity i goes back the list holds count + i entities, so a larger position means
        // the end, as in Attach. Example: from A B C D, B and then C are deleted, both at position
        // 1. Undo puts back C, then B; worked backwards, B takes slot 1 and C the free slot of
        // rank 1, slot 2, giving A B C D.
        placed.emplace_back(slots.Take(std::min(run[i]->position, count + i)), std::move(run[i]->state));
        run[i]->action = JournalRecord::Action::Added;
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entity*> attached;
    attached.reserve(placed.size());
    // Collected before the list takes ownership, which empties the pairs.
    for (const auto& [slot, e] : placed) attached.push_back(e.get());
    list.InsertMany(std::move(placed));
    for (Entity* e : attached) {
        byHandle_.Set(e->handle_, e);
        if (list.index_) list.index_->Insert(e, e->Bounds(this));
    }
}

// Last change first, so each record meets the list as it was just after that change.
void Document::RevertBackwards(JournalStep& step) {
    RevertInOrder(step.rbegin(), step.rend());
}

size_t Document::Undo(size_t steps) {
    size_t done = 0;
    JournalStep step;
    while (done < steps && journal_.TakeUndo(step)) {
        RevertBackwards(step);
        journal_.PutUndone(std::move(step));
        ++done;
    }
    return done;
}

// Undo has already inverted the records, so running them forwards repeats the step and readies
// them for the next undo. Returns the steps done, fewer than asked if the journal runs out.
size_t Document::Redo(size_t steps) {
    size_t done = 0;
    JournalStep step;
    while (done < steps && journal_.TakeRedo(step)) {
        RevertInOrder(step.begin(), step.end());
        journal_.PutRedone(std::move(step));
        ++done;
    }
    return done;
}

// ---- copy between documents -----------------------------------------------

void Document::AddTableContent(std::unique_ptr<Entity> e, EntityList& list) {
    e->handle_ = IssueHandle();
    Attach(std::move(e), list, list.Count());
}

std::vector<Entity*> Document::CopyFrom(const Document& source, const std::vector<const Entity*>& entities,
                                        EntityList* list) {
    return DocumentCopy(*this, source).Entities(entities, list);
}

// The source gives up the whole list and its undo history with it. Moving within one document is
// refused before anything is taken.
std::vector<Entity*> Document::MoveFrom(Document& source, EntityList& from, EntityList* list) {
    if (&source == this) return {};
    return DocumentCopy(*this, source).Move(source.TakeAllOf(from), list);
}

} // namespace cadengine
