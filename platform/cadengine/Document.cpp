#include "Document.h"

#include "Paths.h"
#include "VbNumber.h"

#include <algorithm>
#include <cmath>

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

void Document::New() {
    journal_.Clear();
    sets_.clear();
    byHandle_.Clear();
    layouts_ = NamedTable<Layout>();
    blocks_ = NamedTable<Block>();
    model_ = &layouts_.Ensure("Model");
    activeLayout_ = model_;
    settings = DocumentSettings();
    ResetTables();
    sets_.push_back(std::make_unique<SelectionSet>(*this, kEngineSetName));
}

void Document::ResetTables() {
    layers_ = NamedTable<Layer>();
    layers_.Ensure("0");
    lineTypes_ = StandardLineTypes();
    textStyles_ = NamedTable<TextStyle>();
    textStyles_.Ensure("STANDARD");
    dimensionStyles_ = NamedTable<DimensionStyle>();
    dimensionStyles_.Ensure("STANDARD");
    hatchPatterns_ = NamedTable<HatchPattern>();
    HatchPattern& solidLines = hatchPatterns_.Ensure("ANSI31");
    solidLines.lines.push_back({45.0, 0.0, 0.0, 0.0, 3.175, {}});
    imageDefinitions_ = NamedTable<ImageDefinition>();
}

// ---- handles --------------------------------------------------------------

Handle Document::IssueHandle() {
    Handle h = nextHandle_++;
    if (h == kPlaceholderHandle) h = nextHandle_++;
    return h;
}

Entity* Document::FindByHandle(Handle handle) const {
    return byHandle_.Find(handle);
}

void Document::SetHandleSeed(Handle next) {
    nextHandle_ = std::max(nextHandle_, std::min(next, kLargestKeptHandle + 1));
}

Entity* Document::AddWithHandle(std::unique_ptr<Entity> e, Handle handle, EntityList& list) {
    if (!e) return nullptr;
    EnsureLayer(e->layer);
    if (handle == 0 || handle == kPlaceholderHandle || handle > kLargestKeptHandle ||
        byHandle_.Find(handle)) {
        e->handle_ = IssueHandle();
    } else {
        e->handle_ = handle;
        nextHandle_ = std::max(nextHandle_, handle + 1);
    }
    Entity* raw = e.get();
    Attach(std::move(e), list, list.Count());
    return raw;
}

// ---- layouts --------------------------------------------------------------

Layout& Document::AddLayout(std::string_view name) {
    return layouts_.Ensure(name);
}

bool Document::RemoveLayout(std::string_view name) {
    Layout* layout = layouts_.Find(name);
    if (!layout || layout == model_) return false;
    journal_.Clear();
    for (const auto& e : layout->entities) byHandle_.Erase(e->GetHandle());
    if (activeLayout_ == layout) activeLayout_ = model_;
    return layouts_.Remove(name);
}

bool Document::SetActiveLayout(std::string_view name) {
    Layout* layout = layouts_.Find(name);
    if (!layout) return false;
    activeLayout_ = layout;
    return true;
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

void Document::Attach(std::unique_ptr<Entity> e, EntityList& list, size_t position) {
    Entity* raw = e.get();
    if (position >= list.Count())
        list.Append(std::move(e));
    else
        list.InsertAt(position, std::move(e));
    byHandle_.Set(raw->handle_, raw);
    if (list.index_) list.index_->Insert(raw, raw->Bounds(this));
}

std::unique_ptr<Entity> Document::Detach(Entity& e) {
    EntityList& list = *e.owner_;
    byHandle_.Erase(e.handle_);
    if (list.index_) list.index_->Remove(&e);
    return list.Take(e);
}

void Document::Reindex(Entity& e) {
    if (e.owner_ && e.owner_->index_) e.owner_->index_->Update(&e, e.Bounds(this));
}

void Document::JournalAdded(const Entity& e) {
    JournalRecord record;
    record.action = JournalRecord::Action::Added;
    record.handle = e.handle_;
    record.list = e.owner_;
    journal_.Record(std::move(record));
}

Entity* Document::Add(std::unique_ptr<Entity> e, EntityList* list) {
    if (!e) return nullptr;
    EntityList& target = list ? *list : activeLayout_->entities;
    if (e->layer.empty()) e->layer = settings.activeLayer;
    EnsureLayer(e->layer);
    e->handle_ = IssueHandle();
    Entity* raw = e.get();
    Attach(std::move(e), target, target.Count());
    JournalAdded(*raw);
    return raw;
}

bool Document::Delete(Entity* e) {
    if (!e || FindByHandle(e->handle_) != e) return false;
    EntityList* list = e->owner_;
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

Entity* Document::Copy(const Entity& e, EntityList* list) {
    const bool ours = FindByHandle(e.handle_) == &e;
    return Add(e.Clone(), list ? list : (ours ? e.owner_ : nullptr));
}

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
    if (!keepOriginals)
        for (Entity* e : entities) Delete(e);
    journal_.End();
    return copies;
}

PolylineEntity* Document::BreakPolyline(PolylineEntity& polyline, Point3 p) {
    const Path path = PathOfVertices(polyline.vertices, polyline.IsClosed());
    if (path.Empty()) return nullptr;
    const double at = path.ParamOf(p);
    if (path.closed) { // opened at the point: round from it back to it
        const std::vector<Vertex> opened = path.Part(at, at + path.End());
        EditAs<PolylineEntity>(polyline, [&](PolylineEntity& pl) {
            pl.vertices = opened;
            pl.SetClosed(false);
        });
        return &polyline;
    }
    const double ends = 1e-9;
    if (at <= ends || at >= path.End() - ends) return nullptr;
    journal_.Begin();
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
    if (box.IsEmpty()) return {0, 0, 0, 12, 9, 0};
    return {box.lo.x, box.lo.y, box.lo.z, box.hi.x, box.hi.y, box.hi.z};
}

bool Document::IsShown(const Entity& e) const {
    if (!e.visible) return false;
    const Layer* layer = layers_.Find(e.layer);
    return !layer || layer->on;
}

std::vector<Entity*> Document::Candidates(const Box& area) const {
    std::vector<Entity*> found;
    const bool anyLayerOff =
        std::any_of(layers_.begin(), layers_.end(), [](const auto& l) { return !l->on; });
    activeLayout_->index->Query(area, [&](Entity* e) {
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
        if (d < bestDistance || (d == bestDistance && best && e->handle_ > best->handle_)) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

// ---- tables ---------------------------------------------------------------

template <class Visit> void Document::ForEachList(Visit&& visit) const {
    for (const auto& layout : layouts_) visit(layout->entities);
    for (const auto& block : blocks_) visit(block->entities);
}

Layer& Document::EnsureLayer(std::string_view name) {
    return layers_.Ensure(name.empty() ? std::string_view(settings.activeLayer) : name);
}

bool Document::RenameLayer(std::string_view oldName, std::string_view newName) {
    if (NamesEqual(oldName, "0") || newName.empty()) return false;
    const std::string from(oldName);
    if (!layers_.Rename(oldName, newName)) return false;
    ForEachList([&](const EntityList& list) {
        for (const auto& e : list)
            if (NamesEqual(e->layer, from)) e->layer = std::string(newName);
    });
    if (NamesEqual(settings.activeLayer, from)) settings.activeLayer = std::string(newName);
    return true;
}

bool Document::DeleteLayer(std::string_view name) {
    if (NamesEqual(name, "0") || NamesEqual(name, settings.activeLayer) || !layers_.Find(name)) return false;
    bool used = false;
    ForEachList([&](const EntityList& list) {
        for (const auto& e : list) used = used || NamesEqual(e->layer, name);
    });
    return !used && layers_.Remove(name);
}

bool Document::SetActiveLayer(std::string_view name) {
    if (name.empty()) return false;
    settings.activeLayer = EnsureLayer(name).name;
    return true;
}

const LineType* Document::FindLineType(int number) const {
    for (const auto& lt : lineTypes_)
        if (lt.number == number) return &lt;
    return nullptr;
}

void Document::SetLineType(LineType lineType) {
    for (auto& lt : lineTypes_)
        if (lt.number == lineType.number) {
            lt = std::move(lineType);
            return;
        }
    auto at = std::find_if(lineTypes_.begin(), lineTypes_.end(),
                           [&](const LineType& lt) { return lt.number > lineType.number; });
    lineTypes_.insert(at, std::move(lineType));
}

bool Document::DeleteTextStyle(std::string_view name) {
    if (textStyles_.Count() == 0 || NamesEqual(textStyles_.Item(0).name, name)) return false;
    return textStyles_.Remove(name);
}

Block& Document::AddBlock(std::string_view name, Point3 basePoint) {
    if (Block* existing = blocks_.Find(name)) return *existing;
    Block& block = blocks_.Ensure(name);
    block.basePoint = basePoint;
    return block;
}

bool Document::BlockInUse(std::string_view name) const {
    bool used = false;
    ForEachList([&](const EntityList& list) {
        for (const auto& e : list)
            if (const auto* insert = As<InsertEntity>(e.get()))
                used = used || NamesEqual(insert->blockName, name);
    });
    return used;
}

bool Document::RenameBlock(std::string_view oldName, std::string_view newName) {
    if (newName.empty()) return false;
    const std::string from(oldName);
    if (!blocks_.Rename(oldName, newName)) return false;
    ForEachList([&](const EntityList& list) {
        for (const auto& e : list)
            if (auto* insert = As<InsertEntity>(e.get()); insert && NamesEqual(insert->blockName, from))
                insert->blockName = std::string(newName);
    });
    return true;
}

bool Document::DeleteBlock(std::string_view name) {
    Block* block = blocks_.Find(name);
    if (!block || BlockInUse(name)) return false;
    journal_.Clear(); // records may point into the block's list
    for (const auto& e : block->entities) byHandle_.Erase(e->GetHandle());
    return blocks_.Remove(name);
}

size_t Document::Purge() {
    size_t removed = 0;
    for (bool again = true; again;) { // nested blocks free up others once removed
        again = false;
        std::vector<std::string> unused;
        for (const auto& block : blocks_)
            if (!BlockInUse(block->name)) unused.push_back(block->name);
        for (const auto& name : unused)
            if (DeleteBlock(name)) ++removed, again = true;
    }
    std::vector<std::string> layerNames;
    for (const auto& layer : layers_) layerNames.push_back(layer->name);
    for (const auto& name : layerNames)
        if (DeleteLayer(name)) ++removed;
    std::vector<std::string> unusedImages;
    for (const auto& def : imageDefinitions_) {
        bool used = false;
        ForEachList([&](const EntityList& list) {
            for (const auto& e : list)
                if (const auto* image = As<ImageEntity>(e.get()))
                    used = used || NamesEqual(image->imageDefinition, def->name);
        });
        if (!used) unusedImages.push_back(def->name);
    }
    for (const auto& name : unusedImages) removed += imageDefinitions_.Remove(name) ? 1 : 0;
    return removed;
}

// ---- selection sets -------------------------------------------------------

SelectionSet& Document::AddSelectionSet(std::string_view name) {
    if (SelectionSet* existing = FindSelectionSet(name)) return *existing;
    sets_.push_back(std::make_unique<SelectionSet>(*this, std::string(name)));
    return *sets_.back();
}

SelectionSet* Document::FindSelectionSet(std::string_view name) const {
    for (const auto& set : sets_)
        if (NamesEqual(set->Name(), name)) return set.get();
    return nullptr;
}

bool Document::RemoveSelectionSet(std::string_view name) {
    for (size_t i = 1; i < sets_.size(); ++i)
        if (NamesEqual(sets_[i]->Name(), name)) {
            sets_.erase(sets_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

// ---- undo -----------------------------------------------------------------

void Document::UndoCommand(std::string_view text) {
    if (vb::EqualsNoCase(text, "BEGIN"))
        journal_.Begin();
    else if (vb::EqualsNoCase(text, "END"))
        journal_.End();
}

void Document::RevertRecord(JournalRecord& record) {
    using Action = JournalRecord::Action;
    switch (record.action) {
    case Action::Added: {
        Entity* e = FindByHandle(record.handle);
        if (!e) return;
        record.list = e->owner_;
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
        e->AssignState(*record.state);
        record.state = std::move(current);
        EnsureLayer(e->layer);
        Reindex(*e);
        break;
    }
    }
}

size_t Document::Undo(size_t steps) {
    size_t done = 0;
    JournalStep step;
    while (done < steps && journal_.TakeUndo(step)) {
        for (auto it = step.rbegin(); it != step.rend(); ++it) RevertRecord(*it);
        journal_.PutUndone(std::move(step));
        ++done;
    }
    return done;
}

size_t Document::Redo(size_t steps) {
    size_t done = 0;
    JournalStep step;
    while (done < steps && journal_.TakeRedo(step)) {
        for (auto& record : step) RevertRecord(record);
        journal_.PutRedone(std::move(step));
        ++done;
    }
    return done;
}

// ---- copy between documents -----------------------------------------------

template <class T>
static void BringRecord(NamedTable<T>& into, const NamedTable<T>& from, std::string_view name) {
    if (name.empty() || into.Find(name)) return;
    if (const T* source = from.Find(name)) into.Ensure(name) = *source;
}

void Document::EnsureLineTypeFrom(const Document& source, int number) {
    if (number != kLineTypeByLayer && number != kLineTypeByBlock && !FindLineType(number))
        if (const LineType* lt = source.FindLineType(number)) SetLineType(*lt);
}

void Document::EnsureDependencies(const Document& source, const Entity& e) {
    BringRecord(layers_, source.layers_, e.layer);
    EnsureLineTypeFrom(source, EnsureLayer(e.layer).lineType);
    EnsureLineTypeFrom(source, e.lineType);
    if (const auto* text = As<TextEntity>(&e)) BringRecord(textStyles_, source.textStyles_, text->styleName);
    if (const auto* dimension = As<DimensionEntity>(&e)) {
        BringRecord(dimensionStyles_, source.dimensionStyles_, dimension->styleName);
        if (const DimensionStyle* style = dimensionStyles_.Find(dimension->styleName))
            BringRecord(textStyles_, source.textStyles_, style->textStyle);
    }
    if (const auto* polyline = As<PolylineEntity>(&e))
        BringRecord(hatchPatterns_, source.hatchPatterns_, polyline->hatchName);
    if (const auto* image = As<ImageEntity>(&e))
        BringRecord(imageDefinitions_, source.imageDefinitions_, image->imageDefinition);
    if (const auto* insert = As<InsertEntity>(&e)) EnsureBlockFrom(source, insert->blockName);
}

void Document::EnsureBlockFrom(const Document& source, std::string_view name) {
    const Block* from = source.FindBlock(name);
    if (!from || blocks_.Find(name)) return;
    // Made before its entities are walked, so a block that refers to itself ends.
    Block& block = AddBlock(from->name, from->basePoint);
    block.isXref = from->isXref;
    block.xrefFile = from->xrefFile;
    for (const auto& child : from->entities) {
        EnsureDependencies(source, *child);
        auto copy = child->Clone();
        copy->handle_ = IssueHandle();
        Attach(std::move(copy), block.entities, block.entities.Count()); // table content: not journalled
    }
}

std::vector<Entity*> Document::CopyFrom(const Document& source, const std::vector<const Entity*>& entities,
                                        EntityList* list) {
    std::vector<Entity*> copies;
    journal_.Begin();
    for (const Entity* e : entities) {
        if (!e) continue;
        EnsureDependencies(source, *e);
        copies.push_back(Add(e->Clone(), list));
    }
    journal_.End();
    return copies;
}

void Document::MergeTablesFrom(const Document& source) {
    for (const auto& layer : source.layers_) BringRecord(layers_, source.layers_, layer->name);
    for (const auto& lt : source.lineTypes_) EnsureLineTypeFrom(source, lt.number);
    for (const auto& style : source.textStyles_) BringRecord(textStyles_, source.textStyles_, style->name);
    for (const auto& style : source.dimensionStyles_)
        BringRecord(dimensionStyles_, source.dimensionStyles_, style->name);
    for (const auto& pattern : source.hatchPatterns_)
        BringRecord(hatchPatterns_, source.hatchPatterns_, pattern->name);
    for (const auto& def : source.imageDefinitions_)
        BringRecord(imageDefinitions_, source.imageDefinitions_, def->name);
    for (const auto& block : source.blocks_) EnsureBlockFrom(source, block->name);
}

} // namespace cadengine
