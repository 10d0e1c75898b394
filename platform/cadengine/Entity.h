#pragma once
// The common part of every drawing entity: handle, type, tag, extended
// properties, layer and display properties, and the geometric operations each
// kind implements. The kinds live in Entities.h; EntityKinds.cpp is the one place
// that lists them (type names and construction by name).
#include "Colours.h"
#include "EngineMatrix.h"
#include "EntityPool.h"
#include "Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cadengine {

// Handle: unique in a document, never reused; 0 is "no entity". Shown as short
// upper-case hexadecimal text ("1F"); "" is the text of no entity.
using Handle = std::uint64_t;
std::string HandleText(Handle handle);

// A loaded handle above this is not kept: the counter moves past every kept
// handle and must never run round to 0 and issue handles again.
constexpr Handle kLargestKeptHandle = Handle(1) << 48;
Handle ParseHandle(std::string_view text); // 0 for "" or anything not hexadecimal

enum class EntityKind {
    Point,
    Line,
    Polyline,
    Text,
    Insert,
    Circle,
    Arc,
    Image,
    Viewport,
    Face3D,
    Dimension
};

// Exact upper-case type name of a kind ("VDPOINT", ...), and back (nullopt-like:
// returns false when the name is not a kind).
const char* TypeNameOf(EntityKind kind);
bool KindOfTypeName(std::string_view typeName, EntityKind& kind);

// Extended-data type codes.
constexpr int kXDataInteger = 1070;
constexpr int kXDataHandle = 1005;

struct ExtendedProperty {
    std::string name;
    int typeCode = kXDataInteger;
    std::string value; // integer as number text, or a handle text
};

struct Block;
struct DimensionStyle;
// Where inserts find their blocks and dimensions their styles (the document);
// null for detached entities.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    virtual const Block* FindBlock(std::string_view name) const = 0;
    virtual const DimensionStyle* FindDimensionStyle(std::string_view) const { return nullptr; }
};

class EntityList;

class Entity {
public:
    virtual ~Entity() = default;
    // Entities come from the engine's slab pool (EntityPool.h).
    static void* operator new(std::size_t bytes) { return AllocateEntity(bytes); }
    static void operator delete(void* at, std::size_t bytes) { FreeEntity(at, bytes); }

    virtual EntityKind Kind() const = 0;
    const char* TypeName() const { return TypeNameOf(Kind()); }

    // A detached copy: same properties, no handle, in no list.
    virtual std::unique_ptr<Entity> Clone() const = 0;
    // Takes every property and the geometry of another entity of the same kind,
    // keeping this entity's handle and place (undo swaps states this way).
    virtual void AssignState(const Entity& other) = 0;

    virtual Box Bounds(const BlockSource* blocks) const = 0;
    virtual double Length() const { return 0.0; }
    virtual double Area() const { return 0.0; }
    virtual void Transform(const EngineMatrix& m) = 0;
    // Plan distance from a point to the entity's drawn outline (hit test).
    virtual double DistanceTo(Point3 p, const BlockSource* blocks) const;
    // Whether some drawn part lies in the box (crossing selection); by default
    // the bounds overlap it.
    virtual bool TouchesBox(const Box& box, const BlockSource* blocks) const;
    // Parts that replace the entity when exploded, each carrying this entity's
    // common properties unless the part has its own; empty when it has no parts.
    virtual std::vector<std::unique_ptr<Entity>> Explode(const BlockSource* blocks) const;

    Handle GetHandle() const { return handle_; }
    std::string HandleString() const { return HandleText(handle_); }
    EntityList* Owner() const { return owner_; }
    // The box the layout's spatial index holds it under (its bounds when last
    // added or updated); empty for an entity of no layout.
    const Box& IndexedBox() const { return indexedBox_; }

    // Common properties (plain data; change entities of a document through
    // Document::Edit so the change is journalled and re-indexed).
    // (Ordered so that they pack: a drawing holds millions of entities.)
    std::string tag;
    std::string layer = "0";
    double lineTypeScale = 1.0;
    int colour = kColourByLayer;
    int lineType = kLineTypeByLayer;
    int lineWeight = kWeightByLayer;
    int plotState = 0; // 0 plotted, 2 hidden when plotted
    bool visible = true;
    bool highlight = false;

private:
    std::uint32_t indexSlot_ = 0; // place in the index's list of all entities

public:
    // Takes the common properties (tag, layer, display, extended properties) of
    // another entity of any kind.
    void TakeCommonProperties(const Entity& other) { Entity::operator=(other); }

    // Extended properties, found by name in any letter case.
    const ExtendedProperty* FindXData(std::string_view name) const;
    void SetXData(std::string_view name, int typeCode, std::string value);
    void SetXDataInteger(std::string_view name, long value);
    bool RemoveXData(std::string_view name);
    const std::vector<ExtendedProperty>& XData() const { return xdata_; }

protected:
    Entity() = default;
    Entity(const Entity& other);
    Entity& operator=(const Entity& other);
    void CopyCommonTo(Entity& part) const; // common properties onto an exploded part

private:
    friend class Document;
    friend class EntityList;
    friend class SpatialIndex;
    std::vector<ExtendedProperty> xdata_;
    Handle handle_ = 0;
    EntityList* owner_ = nullptr;
    // A query reads the mark and the box of every entity in the cells it
    // walks: kept side by side, they mostly share a cache line.
    mutable std::uint32_t queryStamp_ = 0; // de-duplicates index queries
    std::uint32_t listSlot_ = 0;           // place in its entity list (holes included)
    Box indexedBox_;                       // box under which the spatial index holds it
};

// The boilerplate of one kind: kind code, clone and state assignment.
template <class Derived, EntityKind K> class EntityOf : public Entity {
public:
    static constexpr EntityKind kKind = K;
    EntityKind Kind() const override { return K; }
    std::unique_ptr<Entity> Clone() const override {
        auto copy = std::make_unique<Derived>(static_cast<const Derived&>(*this));
        return copy;
    }
    void AssignState(const Entity& other) override {
        static_cast<Derived&>(*this) = static_cast<const Derived&>(other);
    }
};

// The entity as the kind asked for, or null.
template <class T> T* As(Entity* e) {
    return e && e->Kind() == T::kKind ? static_cast<T*>(e) : nullptr;
}
template <class T> const T* As(const Entity* e) {
    return e && e->Kind() == T::kKind ? static_cast<const T*>(e) : nullptr;
}

} // namespace cadengine
