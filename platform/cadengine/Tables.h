#pragma once
// The document's tables: layers, line types, text and dimension styles, hatch
// patterns, image definitions, blocks, layouts and clipping planes. Names are
// found in any letter case and keep the spelling they were made with.
#include "Entity.h"
#include "LargeBuffers.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cadengine {

struct Layer {
    std::string name;
    bool on = true; // off = frozen: not drawn, not selectable
    int colour = 7;
    int lineType = 0;
    int lineWeight = kWeightDefault;
};

struct LineType {
    int number = 0;
    std::string name;
    std::string description;
    std::vector<double> pattern; // dash > 0, gap < 0, dot 0; empty = continuous
};

struct TextStyle {
    std::string name;
    std::string font = "txt";
    std::string tag;
    double widthFactor = 1.0; // the further setting styles carry
};

struct DimensionStyle {
    std::string name;
    std::string textStyle = "STANDARD";
    double textHeight = 2.5;
    double linearFactor = 1.0; // measured lengths are multiplied by it in the text
};

struct HatchLine {
    double angle = 0.0; // degrees
    double originX = 0.0;
    double originY = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    std::vector<double> dashes;
};

struct HatchPattern {
    std::string name;
    std::vector<HatchLine> lines;
};

struct ImageDefinition {
    std::string name;
    std::string fileName;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

class SpatialIndex;

// An ordered entity collection that owns its entities: model space, a paper
// layout or a block's definition. Removal leaves a hole instead of shifting the
// rest, and the holes are counted per block of slots in a prefix-sum tree, so
// deleting from a large drawing and converting between positions and slots both
// stay logarithmic; the holes are squeezed out when iterating, inserting in the
// middle or once they are many.
class EntityList {
public:
    size_t Count() const { return items_.size() - holes_; }
    Entity* Item(size_t i) const { return items_[SlotOf(i)].get(); }
    auto begin() const {
        Compact();
        return items_.cbegin();
    }
    auto end() const {
        Compact();
        return items_.cend();
    }
    // Position of an entity in the list, or Count() when it is not here.
    size_t IndexOf(const Entity* e) const;
    // A key that sorts the list's entities in list order (cheaper than IndexOf
    // for ordering many entities found through the spatial index); valid until
    // the list next changes.
    size_t OrderKey(const Entity& e) const { return e.listSlot_; }

private:
    friend class Document;
    friend struct Layout;
    static constexpr size_t kBlock = 64;

    void Append(std::unique_ptr<Entity> e);
    // Room for `more` entities beyond those held. The room grows at least
    // geometrically, so a list filled by many short runs (a merge copies runs
    // of a few hundred) moves its slots a logarithmic number of times, not once
    // a run.
    void Reserve(size_t more) {
        const size_t needed = items_.size() + more;
        if (needed > items_.capacity()) items_.reserve(std::max(needed, items_.capacity() * 2));
    }
    std::vector<std::unique_ptr<Entity>> TakeAll(); // in list order; the list is left empty
    void InsertAt(size_t position, std::unique_ptr<Entity> e);
    // Entities put in at their positions in the list they make (ascending,
    // each below the count reached): the list moves once from the first.
    void InsertMany(std::vector<std::pair<size_t, std::unique_ptr<Entity>>> placed);
    std::unique_ptr<Entity> Take(Entity& e); // leaves a hole
    void MoveTo(Entity& e, size_t position);
    size_t SlotOf(size_t position) const;
    void Compact() const;
    void Renumber(size_t fromSlot) const;
    void AddBlock() const;                       // one more block of slots, no holes
    void AddHole(size_t block) const;            // a hole in the block
    size_t HolesBefore(size_t block) const;      // holes in blocks [0, block)
    size_t BlockHolding(size_t& position) const; // block of the live entity at position;
                                                 // position becomes its rank inside it

    mutable std::vector<std::unique_ptr<Entity>, LargeAllocator<std::unique_ptr<Entity>>> items_;
    mutable std::vector<std::uint32_t> holeTree_; // prefix-sum tree of holes per block
    mutable size_t holes_ = 0;
    SpatialIndex* index_ = nullptr; // the layout's index; null for a block
};

struct Block {
    std::string name;
    Point3 basePoint;
    EntityList entities;
    bool isXref = false;
    std::string xrefFile;
};

struct ClipPlane {
    std::string name;
    Point3 point;
    Point3 normal{0.0, 0.0, 1.0};
};

class SpatialIndex;

struct Layout {
    std::string name;
    EntityList entities;
    int backgroundColour = 249;
    std::string printer;
    Handle activeViewport = 0;
    double viewCentreX = 0.0, viewCentreY = 0.0, viewHeight = 0.0; // 0 until shown
    std::vector<ClipPlane> clipPlanes;                             // named "Clip1".."Clip4" by the callers
    std::unique_ptr<SpatialIndex> index;

    Layout();
    ~Layout();
    // Clipping planes by name (any letter case): set adds or replaces.
    ClipPlane& SetClipPlane(std::string_view name, Point3 point, Point3 normal);
    const ClipPlane* FindClipPlane(std::string_view name) const;
    void ClearClipPlanes() { clipPlanes.clear(); }
};

bool NamesEqual(std::string_view a, std::string_view b);

std::string NameKey(std::string_view name); // the letter-case-free lookup key

// An ordered table of named records (unique_ptr keeps addresses stable), found by
// name in any letter case through a key map.
template <class T> class NamedTable {
public:
    size_t Count() const { return items_.size(); }
    T& Item(size_t i) const { return *items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    T* Find(std::string_view name) const {
        auto it = byKey_.find(NameKey(name));
        return it == byKey_.end() ? nullptr : it->second;
    }
    // The record of that name, made (at the end) when missing.
    T& Ensure(std::string_view name) {
        if (T* found = Find(name)) return *found;
        auto item = std::make_unique<T>();
        item->name = std::string(name);
        byKey_[NameKey(name)] = item.get();
        items_.push_back(std::move(item));
        return *items_.back();
    }
    bool Remove(std::string_view name) {
        T* found = Find(name);
        if (!found) return false;
        byKey_.erase(NameKey(name));
        items_.erase(std::find_if(items_.begin(), items_.end(),
                                  [&](const auto& item) { return item.get() == found; }));
        return true;
    }
    // The record taken out whole, to be put back later (an undo and its redo);
    // null when there is none. Put places it at the end, unless one of its
    // name is there already.
    std::unique_ptr<T> Take(std::string_view name) {
        T* found = Find(name);
        if (!found) return nullptr;
        byKey_.erase(NameKey(name));
        auto at =
            std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.get() == found; });
        std::unique_ptr<T> taken = std::move(*at);
        items_.erase(at);
        return taken;
    }
    void Put(std::unique_ptr<T> item) {
        if (!item || Find(item->name)) return;
        byKey_[NameKey(item->name)] = item.get();
        items_.push_back(std::move(item));
    }
    // Renames a record; false when the old name is missing or the new one taken
    // by another record.
    bool Rename(std::string_view oldName, std::string_view newName) {
        T* found = Find(oldName);
        T* clash = Find(newName);
        if (!found || (clash && clash != found)) return false;
        byKey_.erase(NameKey(oldName));
        found->name = std::string(newName);
        byKey_[NameKey(newName)] = found;
        return true;
    }

private:
    std::vector<std::unique_ptr<T>> items_;
    std::unordered_map<std::string, T*> byKey_;
};

// The line type the program redefines as two gaps, so that nothing of an
// entity drawn with it shows ("HIDDENX2", "Invisible System Line Style").
constexpr int kInvisibleLineType = 120;

// The numbered line types every document starts with (0 continuous, 2 dots,
// 102 dashed, 120 "HIDDENX2" the invisible system line type, ...).
std::vector<LineType> StandardLineTypes();

} // namespace cadengine
