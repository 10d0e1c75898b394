/*
 * Implements the behaviour the entity kinds share: handle text conversion, copying of common
 * properties, extended properties, and fallback hit tests. The fallbacks see only the box a kind's
 * Bounds returns, so a kind needing its true outline overrides them. Copying never carries the
 * handle, owner or index bookkeeping across.
 */
#include "Entity.h"

#include "core/VbNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cadengine {

std::string HandleText(Handle handle) {
    if (handle == 0) return {};
    // Sixteen hex digits hold any 64-bit handle. to_chars writes no terminator, so the length
    // comes from result.ptr; 31 gives "1f", then "1F".
    char buffer[17];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, handle, 16);
    return vb::UCase(std::string_view(buffer, result.ptr - buffer));
}

Handle ParseHandle(std::string_view text) {
    Handle value = 0;
    if (text.empty() || text.size() > 16) return 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars stops at the first character that is not a hex digit, so "1G" must be rejected by
    // the end check or it would read as 1.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return 0;
    return value;
}

// The handle, owner and index members are left to their defaults, which makes the copy detached.
Entity::Entity(const Entity& other)
    : tag(other.tag), layer(other.layer), lineTypeScale(other.lineTypeScale), colour(other.colour),
      lineType(other.lineType), lineWeight(other.lineWeight), plotState(other.plotState),
      visible(other.visible), highlight(other.highlight), xdata_(other.xdata_) {}

Entity& Entity::operator=(const Entity& other) {
    // Handle, owner and index place stay: they belong to this entity's slot.
    tag = other.tag;
    layer = other.layer;
    colour = other.colour;
    lineType = other.lineType;
    lineTypeScale = other.lineTypeScale;
    lineWeight = other.lineWeight;
    visible = other.visible;
    plotState = other.plotState;
    highlight = other.highlight;
    xdata_ = other.xdata_;
    return *this;
}

void Entity::CopyCommonTo(Entity& part) const {
    // The qualified call assigns the base part alone, leaving the part's geometry untouched.
    part.Entity::operator=(*this);
    part.highlight = false;
}

double Entity::DistanceTo(Point3 p, const BlockSource* blocks) const {
    const Box box = Bounds(blocks);
    if (box.IsEmpty()) return Box::kInf;
    // The gap along each axis, 0 within the box's span: for x from 0 to 10, a point at 13 gives
    // max(-13, 0, 3) = 3.
    const double dx = std::max({box.lo.x - p.x, 0.0, p.x - box.hi.x});
    const double dy = std::max({box.lo.y - p.y, 0.0, p.y - box.hi.y});
    return std::hypot(dx, dy);
}

bool Entity::TouchesBox(const Box& box, const BlockSource* blocks) const {
    return Bounds(blocks).OverlapsPlan(box);
}

std::vector<std::unique_ptr<Entity>> Entity::Explode(const BlockSource*) const {
    return {};
}

const ExtendedProperty* Entity::FindXData(std::string_view name) const {
    for (const auto& x : xdata_)
        if (vb::EqualsNoCase(x.name, name)) return &x;
    return nullptr;
}

void Entity::SetXData(std::string_view name, int typeCode, std::string value) {
    for (auto& x : xdata_)
        if (vb::EqualsNoCase(x.name, name)) {
            // An existing entry keeps its place and the letter case of its name.
            x.typeCode = typeCode;
            x.value = std::move(value);
            return;
        }
    // Growing the vector may invalidate pointers FindXData returned earlier.
    xdata_.push_back({std::string(name), typeCode, std::move(value)});
}

void Entity::SetXDataInteger(std::string_view name, long value) {
    SetXData(name, kXDataInteger, std::to_string(value));
}

bool Entity::RemoveXData(std::string_view name) {
    auto it = std::find_if(xdata_.begin(), xdata_.end(),
                           [&](const ExtendedProperty& x) { return vb::EqualsNoCase(x.name, name); });
    if (it == xdata_.end()) return false;
    xdata_.erase(it);
    return true;
}

} // namespace cadengine
