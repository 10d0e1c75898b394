// The one place that lists the entity kinds: their type names and how a kind is
// made from its name. A new kind is added here and in Entities.h.
#include "Entities.h"

namespace cadengine {
namespace {

struct KindEntry {
    EntityKind kind;
    const char* typeName;
    std::unique_ptr<Entity> (*make)();
};

template <class T> std::unique_ptr<Entity> Make() {
    return std::make_unique<T>();
}

constexpr KindEntry kKinds[] = {
    {EntityKind::Point, "VDPOINT", &Make<PointEntity>},
    {EntityKind::Line, "VDLINE", &Make<LineEntity>},
    {EntityKind::Polyline, "VDPOLYLINE", &Make<PolylineEntity>},
    {EntityKind::Text, "VDTEXT", &Make<TextEntity>},
    {EntityKind::Insert, "VDINSERT", &Make<InsertEntity>},
    {EntityKind::Circle, "VDCIRCLE", &Make<CircleEntity>},
    {EntityKind::Arc, "VDARC", &Make<ArcEntity>},
    {EntityKind::Image, "VDIMAGE", &Make<ImageEntity>},
    {EntityKind::Viewport, "VDVIEWPORT", &Make<ViewportEntity>},
    {EntityKind::Face3D, "VD3DFACE", &Make<Face3DEntity>},
    {EntityKind::Dimension, "VDDIMENSION", &Make<DimensionEntity>},
};

} // namespace

const char* TypeNameOf(EntityKind kind) {
    for (const auto& entry : kKinds)
        if (entry.kind == kind) return entry.typeName;
    return "";
}

bool KindOfTypeName(std::string_view typeName, EntityKind& kind) {
    for (const auto& entry : kKinds)
        if (typeName == entry.typeName) {
            kind = entry.kind;
            return true;
        }
    return false;
}

std::unique_ptr<Entity> MakeEntity(std::string_view typeName) {
    for (const auto& entry : kKinds)
        if (typeName == entry.typeName) return entry.make();
    return nullptr;
}

} // namespace cadengine
