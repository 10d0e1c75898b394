#include "UndoGroups.h"

#include "core/VnError.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/SelectionSet.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace cad {

namespace {
void Log(std::string text) {
    text = "Drawing undo: " + text;
    vn::GetProgramLog().WriteLog(text);
}

bool SameLayer(const cadengine::Layer& a, const cadengine::Layer& b) {
    return a.name == b.name && a.on == b.on && a.colour == b.colour && a.lineType == b.lineType &&
           a.lineWeight == b.lineWeight;
}
} // namespace

UndoGroups::LayerTable UndoGroups::Layers() const {
    LayerTable table;
    TakeLayers(table);
    return table;
}

// Copied into the table's own memory, which a table taken at every group's
// start keeps from one group to the next.
void UndoGroups::TakeLayers(LayerTable& table) const {
    table.active = doc_->settings.activeLayer;
    table.layers.resize(doc_->Layers().Count());
    std::size_t i = 0;
    for (const auto& layer : doc_->Layers()) table.layers[i++] = *layer;
}

// Whether the document's layers are those of the table.
bool UndoGroups::LayersAsIn(const LayerTable& table) const {
    if (table.active != doc_->settings.activeLayer || table.layers.size() != doc_->Layers().Count())
        return false;
    std::size_t i = 0;
    for (const auto& layer : doc_->Layers())
        if (!SameLayer(*layer, table.layers[i++])) return false;
    return true;
}

bool UndoGroups::ViewOnly(const Row& row) {
    return row.engineSteps == 0 && !row.layers && row.seedBefore == row.seedAfter && row.blocksMade.empty();
}

// The blocks the row made that no insert uses any more go, kept for its redo.
void UndoGroups::TakeBlocks(Row& row) {
    for (auto name = row.blocksMade.rbegin(); name != row.blocksMade.rend(); ++name)
        if (std::unique_ptr<cadengine::Block> block = doc_->TakeBlock(*name))
            row.taken.push_back(std::move(block));
}

void UndoGroups::PutBlocks(Row& row) {
    for (auto block = row.taken.rbegin(); block != row.taken.rend(); ++block)
        doc_->PutBlock(std::move(*block));
    row.taken.clear();
}

bool UndoGroups::LayerTable::operator==(const LayerTable& other) const {
    return active == other.active && layers.size() == other.layers.size() &&
           std::equal(layers.begin(), layers.end(), other.layers.begin(), SameLayer);
}

namespace {
const cadengine::Layer* Named(const std::vector<cadengine::Layer>& layers, const std::string& name) {
    const auto found =
        std::find_if(layers.begin(), layers.end(), [&](const cadengine::Layer& l) { return l.name == name; });
    return found == layers.end() ? nullptr : &*found;
}
} // namespace

// From one table to the other, setting by setting: a layer made goes (unless
// an entity uses it), one removed comes back, and of the others only what
// differs between the two is set, so that a change made since to another
// setting or layer stays.
void UndoGroups::PutLayers(const LayerTable& from, const LayerTable& to) {
    for (const cadengine::Layer& layer : from.layers)
        if (!Named(to.layers, layer.name) && doc_->Layers().Find(layer.name) &&
            !doc_->Tables().LayerInUse(layer.name))
            doc_->Layers().Remove(layer.name);
    for (const cadengine::Layer& layer : to.layers) {
        const cadengine::Layer* was = Named(from.layers, layer.name);
        if (!was || !doc_->Layers().Find(layer.name)) {
            doc_->Layers().Ensure(layer.name) = layer;
            continue;
        }
        cadengine::Layer& now = doc_->Layers().Ensure(layer.name);
        if (was->on != layer.on) now.on = layer.on;
        if (was->colour != layer.colour) now.colour = layer.colour;
        if (was->lineType != layer.lineType) now.lineType = layer.lineType;
        if (was->lineWeight != layer.lineWeight) now.lineWeight = layer.lineWeight;
    }
    if (from.active != to.active) doc_->settings.activeLayer = to.active;
}

void UndoGroups::OutsideTheHistory(const std::function<void()>& change) {
    const LayerTable before = Layers();
    const std::size_t blocks = doc_->Tables().Blocks().Count();
    {
        const cadengine::JournalPaused outside(doc_->Journal());
        change();
    }
    if (!open_) return;
    // What the change did to the layers is the open group's starting point.
    const LayerTable after = Layers();
    for (const cadengine::Layer& layer : before.layers)
        if (!Named(after.layers, layer.name))
            std::erase_if(openLayers_.layers,
                          [&](const cadengine::Layer& l) { return l.name == layer.name; });
    for (const cadengine::Layer& layer : after.layers) {
        const cadengine::Layer* was = Named(before.layers, layer.name);
        if (was && SameLayer(*was, layer)) continue;
        const auto found = std::find_if(openLayers_.layers.begin(), openLayers_.layers.end(),
                                        [&](const cadengine::Layer& l) { return l.name == layer.name; });
        if (found == openLayers_.layers.end())
            openLayers_.layers.push_back(layer);
        else
            *found = layer;
    }
    if (before.active != after.active) openLayers_.active = after.active;
    if (openBlocks_ == blocks) openBlocks_ = doc_->Tables().Blocks().Count();
}

// An open group's engine group ends with it: left open, the journal would
// keep every later change in one step, and undo would go back past them all.
void UndoGroups::SetDocument(cadengine::Document& document) {
    if (open_) doc_->UndoCommand("END");
    doc_ = &document;
    open_ = false;
    rows_.clear();
    rows_.emplace_back();
    waiting_.clear();
    current_ = 0;
    baseDepth_ = doc_->Journal().UndoCount();
    cannotUndo_ = false;
    redoLost_ = false;
}

// A group that changed no entity while undone rows wait for redo goes, its
// view steps with it (a zoom is no change), and the undone rows come back: a
// command that changed nothing never ends the redo; nor does a view group's
// layer switch. One that changed something ends it, as the engine's journal
// dropped their steps.
void UndoGroups::CloseGroup() {
    if (!open_) return;
    doc_->UndoCommand("END");
    const std::size_t depth = doc_->Journal().UndoCount();
    Row& row = rows_[current_];
    row.engineSteps = depth > openBase_ ? depth - openBase_ : 0;
    if (!LayersAsIn(openLayers_)) row.layers = {openLayers_, Layers()};
    const auto& blocks = doc_->Tables().Blocks();
    for (std::size_t i = openBlocks_; i < blocks.Count(); ++i) row.blocksMade.push_back(blocks.Item(i).name);
    row.seedBefore = openSeed_;
    row.seedAfter = doc_->HandleSeed();
    open_ = false;
    if (waiting_.empty()) return DropOrJoin();
    if (row.engineSteps > 0 || (row.layers && !row.view)) {
        waiting_.clear();
        redoLost_ = true;
        return;
    }
    rows_.pop_back();
    --current_;
    std::move(waiting_.begin(), waiting_.end(), std::back_inserter(rows_));
    waiting_.clear();
}

// The row just closed, when it changed no entity, layer or handle: with no view
// step either it undoes nothing and goes; with only view steps after a row of
// only view steps it joins that row (a view is a state: their undo is the
// first's before, their redo the last's after), so that looking around adds
// no row a command.
void UndoGroups::DropOrJoin() {
    Row& row = rows_[current_];
    if (current_ == 0 || !ViewOnly(row)) return;
    if (!row.views.empty()) {
        Row& before = rows_[current_ - 1];
        if (current_ < 2 || !ViewOnly(before) || before.views.empty()) return;
        before.views.front().redo = std::move(row.views.back().redo);
    }
    rows_.pop_back();
    --current_;
}

std::size_t UndoGroups::DepthBelow(std::size_t row) const {
    std::size_t depth = 0;
    for (std::size_t r = 1; r <= row && r < rows_.size(); ++r) depth += rows_[r].engineSteps;
    return depth;
}

void UndoGroups::StartUndoGroup(std::int32_t& id) {
    const bool view = id == 0;
    if (id != 0)
        lastId_ = id;
    else
        id = lastId_;
    CloseGroup();
    // Rows undone before wait aside: the new group drops them only once it
    // changes the drawing.
    waiting_.assign(std::make_move_iterator(rows_.begin() + std::ptrdiff_t(current_) + 1),
                    std::make_move_iterator(rows_.end()));
    rows_.resize(current_ + 1);
    rows_.emplace_back();
    rows_.back().id = id;
    rows_.back().view = view;
    ++current_;
    openBase_ = doc_->Journal().UndoCount();
    TakeLayers(openLayers_);
    openBlocks_ = doc_->Tables().Blocks().Count();
    openSeed_ = doc_->HandleSeed();
    doc_->UndoCommand("BEGIN");
    open_ = true;
}

// Only a group that really closed opens again: one still open would nest, its
// END would then close nothing, and every later change would join this group.
void UndoGroups::ReopenEngineGroup() {
    if (open_ && !doc_->Journal().GroupOpen()) doc_->UndoCommand("BEGIN");
}

// A row's view steps are one: the view before the first and after the last.
void UndoGroups::AddViewStep(std::function<void()> undo, std::function<void()> redo) {
    if (!open_) return;
    std::vector<ViewStep>& views = rows_[current_].views;
    if (views.empty())
        views.push_back({std::move(undo), std::move(redo)});
    else
        views.front().redo = std::move(redo);
}

std::int32_t UndoGroups::UndoStepCount() const {
    if (!open_) return 0;
    return UndoChangeCount() + std::int32_t(rows_[current_].views.size());
}

std::int32_t UndoGroups::UndoChangeCount() const {
    if (!open_) return 0;
    // The open group is one engine step; a layer made or changed is a change too.
    return doc_->Journal().UndoCount() > openBase_ || !LayersAsIn(openLayers_) ? 1 : 0;
}

bool UndoGroups::RedoWaits() const {
    if (redoLost_) return false;
    std::size_t steps = 0;
    if (open_ && !waiting_.empty()) {
        if (doc_->Journal().UndoCount() > openBase_) return false; // the open group changed an entity
        for (const Row& row : waiting_) steps += row.engineSteps;
    } else {
        for (std::size_t r = current_ + 1; r < rows_.size(); ++r) steps += rows_[r].engineSteps;
    }
    return doc_->Journal().RedoCount() >= steps;
}

void UndoGroups::Undo(std::int32_t id) {
    lastEngineSteps_ = 0;
    CloseGroup();
    redoLost_ = false;
    std::size_t first = 0;
    for (std::size_t r = 1; r <= current_ && first == 0; ++r)
        if (rows_[r].id == id) first = r;
    if (first == 0) return;
    if (doc_->Journal().UndoCount() != baseDepth_ + DepthBelow(current_)) {
        cannotUndo_ = true;
        Log("the drawing's history no longer matches the undo groups; undo of " + std::to_string(id) +
            " refused");
        return;
    }
    for (; current_ >= first; --current_) {
        Row& row = rows_[current_];
        for (auto v = row.views.rbegin(); v != row.views.rend(); ++v) v->undo();
        lastEngineSteps_ += std::int32_t(doc_->Undo(row.engineSteps));
        if (row.layers) PutLayers(row.layers->second, row.layers->first);
        TakeBlocks(row);
        doc_->RewindHandleSeed(row.seedBefore);
    }
}

std::vector<UndoGroups::Selected> UndoGroups::Selection() const {
    std::vector<Selected> selected;
    auto& sets = doc_->SelectionSets();
    for (std::size_t s = 0; s < sets.Count(); ++s)
        for (std::size_t i = 0; i < sets.At(s).Count(); ++i)
            if (const cadengine::Entity* e = sets.At(s).Item(i))
                selected.push_back({sets.At(s).Name(), e->GetHandle(), static_cast<int>(e->Kind()), e->layer,
                                    e->Bounds(doc_)});
    return selected;
}

// The selection made before the redo is the user's after it, whatever the
// redo's steps did to the sets (an erase redone leaves its erased members in
// them, which read as no selection at all): a member the redo erased goes,
// each entity selected before and still drawn is selected again, and one the
// redo drew afresh (a string drawn again under a new handle) is found by its
// kind, layer and extent.
void UndoGroups::KeepSelection(const std::vector<Selected>& before) {
    auto& sets = doc_->SelectionSets();
    for (std::size_t s = 0; s < sets.Count(); ++s) DropErased(sets.At(s));
    for (const Selected& was : before) {
        cadengine::SelectionSet& set = sets.Add(was.set);
        cadengine::Entity* kept = doc_->FindByHandle(was.handle);
        if (!kept && !was.box.IsEmpty())
            for (cadengine::Entity* e : doc_->Candidates(was.box)) {
                const cadengine::Box box = e->Bounds(doc_);
                if (static_cast<int>(e->Kind()) == was.kind && e->layer == was.layer &&
                    box.lo == was.box.lo && box.hi == was.box.hi && !set.Contains(e)) {
                    kept = e;
                    break;
                }
            }
        if (kept && !set.Contains(kept)) set.Add(kept);
    }
}

void UndoGroups::DropErased(cadengine::SelectionSet& set) {
    std::vector<cadengine::Entity*> live;
    for (std::size_t i = 0; i < set.Count(); ++i)
        if (cadengine::Entity* e = set.Item(i)) live.push_back(e);
    if (live.size() == set.Count()) return;
    set.Clear();
    for (cadengine::Entity* e : live) set.Add(e);
}

void UndoGroups::Redo(std::int32_t id) {
    lastEngineSteps_ = 0;
    CloseGroup();
    const std::vector<Selected> selected = Selection();
    while (current_ + 1 < rows_.size() && rows_[current_ + 1].id == id) {
        Row& row = rows_[++current_];
        PutBlocks(row);
        const std::size_t done = doc_->Redo(row.engineSteps);
        lastEngineSteps_ += std::int32_t(done);
        if (done < row.engineSteps) { // the history was cut by a later change
            cannotUndo_ = true;
            Log("redo of " + std::to_string(id) + " found fewer steps than it recorded");
        }
        if (row.layers) PutLayers(row.layers->first, row.layers->second);
        doc_->SetHandleSeed(row.seedAfter);
        for (auto& v : row.views) v.redo();
    }
    KeepSelection(selected);
}

void UndoGroups::ResetUndo() {
    const bool wasOpen = open_;
    if (open_) {
        doc_->UndoCommand("END");
        open_ = false;
        doc_->ClearUndo();
    }
    rows_.clear();
    rows_.emplace_back();
    waiting_.clear();
    current_ = 0;
    baseDepth_ = wasOpen ? 0 : doc_->Journal().UndoCount(); // history kept below the stack
    cannotUndo_ = false;
    redoLost_ = false;
}

} // namespace cad
