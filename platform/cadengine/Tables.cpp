#include "Tables.h"

#include "SpatialIndex.h"
#include "VbNumber.h"

namespace cadengine {

bool NamesEqual(std::string_view a, std::string_view b) {
    return vb::EqualsNoCase(a, b);
}

std::string NameKey(std::string_view name) {
    return vb::UCase(name);
}

size_t EntityList::IndexOf(const Entity* e) const {
    // Searched from the end: recent entities are the ones most often removed.
    for (size_t i = items_.size(); i-- > 0;)
        if (items_[i].get() == e) return i;
    return items_.size();
}

Layout::Layout() : index(std::make_unique<SpatialIndex>()) {
    entities.index_ = index.get();
}
Layout::~Layout() = default;

ClipPlane& Layout::SetClipPlane(std::string_view name, Point3 point, Point3 normal) {
    for (auto& plane : clipPlanes)
        if (NamesEqual(plane.name, name)) {
            plane.point = point;
            plane.normal = normal;
            return plane;
        }
    clipPlanes.push_back({std::string(name), point, normal});
    return clipPlanes.back();
}

const ClipPlane* Layout::FindClipPlane(std::string_view name) const {
    for (const auto& plane : clipPlanes)
        if (NamesEqual(plane.name, name)) return &plane;
    return nullptr;
}

std::vector<LineType> StandardLineTypes() {
    const double a = 0.5, b = 0.25, c = 0.125;
    return {
        {0, "Solid", "Solid line", {}},
        {1, "Dash", "Dash", {a, -b}},
        {2, "Dot", "Dot", {0, -b}},
        {3, "DashDot", "Dash dot", {a, -b, 0, -b}},
        {4, "DashDotDot", "Dash dot dot", {a, -b, 0, -b, 0, -b}},
        {100, "CENTER", "Center", {1.25, -b, b, -b}},
        {101, "DASHDOT", "Dash dot", {a, -b, 0, -b}},
        {102, "DASHED", "Dashed", {a, -b}},
        {103, "HIDDEN", "Hidden", {b, -c}},
        {104, "HIDDEN2", "Hidden (.5x)", {c, -c / 2}},
        {105, "BORDER", "Border", {a, -b, a, -b, 0, -b}},
        {106, "BORDER2", "Border (.5x)", {b, -c, b, -c, 0, -c}},
        {107, "BORDERX2", "Border (2x)", {1, -a, 1, -a, 0, -a}},
        {108, "CENTER2", "Center (.5x)", {0.75, -c, c, -c}},
        {109, "CENTERX2", "Center (2x)", {2.5, -a, a, -a}},
        {110, "DASHDOT2", "Dash dot (.5x)", {b, -c, 0, -c}},
        {111, "DASHDOTX2", "Dash dot (2x)", {1, -a, 0, -a}},
        {112, "DASHED2", "Dashed (.5x)", {b, -c}},
        {113, "DASHEDX2", "Dashed (2x)", {1, -a}},
        {114, "DIVIDE", "Divide", {a, -b, 0, -b, 0, -b}},
        {115, "DIVIDE2", "Divide (.5x)", {b, -c, 0, -c, 0, -c}},
        {116, "DIVIDEX2", "Divide (2x)", {1, -a, 0, -a, 0, -a}},
        {117, "DOT", "Dot", {0, -b}},
        {118, "DOT2", "Dot (.5x)", {0, -c}},
        {119, "DOTX2", "Dot (2x)", {0, -a}},
        {120, "HIDDENX2", "Hidden (2x)", {a, -b}},
        {121, "PHANTOM", "Phantom", {1.25, -b, b, -b, b, -b}},
        {122, "PHANTOM2", "Phantom (.5x)", {0.625, -c, c, -c, c, -c}},
        {123, "PHANTOMX2", "Phantom (2x)", {2.5, -a, a, -a, a, -a}},
    };
}

} // namespace cadengine
