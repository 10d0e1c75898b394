#include "PaperSpace.h"

#include "core/QivChainage.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Predicates.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

using cadengine::Entity;
using cadengine::Point3;

constexpr double kDegreesPerRadian = 57.2957795130823;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The first four vertices of a sheet outline (its frame); empty when the
// handle names no polyline.
std::vector<Point3> OutlineFrame(const cadengine::Document& doc, cadengine::Handle outline) {
    std::vector<Point3> frame;
    const auto* polyline =
        cadengine::As<cadengine::PolylineEntity>(outline ? doc.FindByHandle(outline) : nullptr);
    if (!polyline) return frame;
    for (size_t i = 0; i < polyline->vertices.size() && i < 4; ++i)
        frame.push_back(polyline->vertices[i].point);
    return frame;
}

bool Inside(Point3 p, const std::vector<Point3>& polygon) {
    std::vector<Qivutils::pt3d> vertices;
    for (Point3 q : polygon) vertices.push_back({q.x, q.y, q.z});
    return CurveFitting::isPtInArea({p.x, p.y, p.z}, vertices, static_cast<std::int32_t>(vertices.size()));
}

// Two closed figures overlap: an edge of one crosses an edge of the other, or
// one lies inside the other.
bool FiguresOverlap(const std::vector<Point3>& a, const std::vector<Point3>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            if (cadengine::IntersectLines(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()], false,
                                          false)
                    .count > 0)
                return true;
    return (!a.empty() && Inside(a[0], b)) || (!b.empty() && Inside(b[0], a));
}

cadengine::Handle OutlineOf(const cadengine::ViewportEntity& viewport) {
    const auto* property = viewport.FindXData(kOutlineHandleProperty);
    return property ? cadengine::ParseHandle(property->value) : 0;
}

} // namespace

cadengine::Layout* PaperLayout(cadengine::Document& doc, const std::string& name) {
    for (const auto& layout : doc.Tables().Layouts())
        if (layout.get() != &doc.Model() && vb::EqualsNoCase(layout->name, name)) return layout.get();
    return nullptr;
}

std::vector<std::string> PaperLayoutNames(const cadengine::Document& doc) {
    std::vector<std::string> names;
    for (const auto& layout : doc.Tables().Layouts())
        if (layout.get() != &doc.Model()) names.push_back(layout->name);
    return names;
}

cadengine::ViewportEntity* GetBiggestViewportOnLayout(cadengine::Layout& layout) {
    cadengine::ViewportEntity* biggest = nullptr;
    for (const auto& e : layout.entities)
        if (auto* viewport = cadengine::As<cadengine::ViewportEntity>(e.get()))
            if (!biggest || viewport->SizeValue() > biggest->SizeValue()) biggest = viewport;
    return biggest;
}

void ResetTBOutlineWeights(cadengine::Document& doc) {
    for (const auto& layer : doc.Layers())
        if (StartsWith(vb::UCase(layer->name), std::string(kOutlineLayerPrefix) + "-"))
            layer->lineWeight = 0, layer->colour = 7;
}

std::vector<std::string> OutlineLayers(const cadengine::Document& doc) {
    std::vector<std::string> names;
    for (const auto& layer : doc.Layers())
        if (StartsWith(vb::UCase(layer->name), kOutlineLayerPrefix)) names.push_back(layer->name);
    return names;
}

void FreezeOutlineLayers(cadengine::Document& doc, cadengine::Layout& layout, const std::string& keptPrefix) {
    cadengine::ViewportEntity* main = GetBiggestViewportOnLayout(layout);
    if (!main) return;
    const std::string kept = vb::UCase(keptPrefix);
    doc.EditAs<cadengine::ViewportEntity>(*main, [&](cadengine::ViewportEntity& v) {
        for (const std::string& name : OutlineLayers(doc)) {
            if (!kept.empty() && StartsWith(vb::UCase(name), kept)) {
                std::erase_if(v.frozenLayers,
                              [&](const std::string& f) { return vb::EqualsNoCase(f, name); });
                continue;
            }
            if (std::none_of(v.frozenLayers.begin(), v.frozenLayers.end(),
                             [&](const std::string& f) { return vb::EqualsNoCase(f, name); }))
                v.frozenLayers.push_back(name);
        }
    });
}

double BestAspect(const cadengine::Box& extents, const cadengine::ViewportEntity& viewport) {
    const double width = extents.hi.x - extents.lo.x, height = extents.hi.y - extents.lo.y;
    const double ratio = viewport.height > 0.0 ? viewport.width / viewport.height : 1.0;
    return std::max(height, ratio > 0.0 ? width / ratio : width);
}

void SetViewPortWindows(cadengine::Document& doc, cadengine::Layout& layout, Point3 point, double scale,
                        double rotation, cadengine::Handle outline, const cadengine::Box& modelExtents) {
    cadengine::ViewportEntity* main = GetBiggestViewportOnLayout(layout);
    const Point3 extentsCentre = (modelExtents.lo + modelExtents.hi) * 0.5;
    for (const auto& e : layout.entities) {
        auto* viewport = cadengine::As<cadengine::ViewportEntity>(e.get());
        if (!viewport || !(viewport->height > 0.0)) continue;
        doc.EditAs<cadengine::ViewportEntity>(*viewport, [&](cadengine::ViewportEntity& v) {
            v.on = 1;
            if (&v == main) {
                v.viewCentre = point;
                v.viewHeight = v.height * scale / 1000.0;
                v.extraPoint = {};
                v.tag = "PRIMARY";
                v.SetXData(kOutlineHandleProperty, cadengine::kXDataHandle, cadengine::HandleText(outline));
                if (rotation != 0.0) v.viewRotation.z = -rotation * kDegreesPerRadian;
            } else {
                v.viewCentre = extentsCentre;
                v.viewHeight = BestAspect(modelExtents, v);
            }
        });
    }
}

void BackRotateNorthPoint(cadengine::Document& doc, cadengine::Layout& layout, double rotation) {
    for (const auto& e : layout.entities)
        if (auto* insert = cadengine::As<cadengine::InsertEntity>(e.get()))
            if (vb::UCase(insert->blockName).find("NORTH") != std::string::npos)
                doc.EditAs<cadengine::InsertEntity>(
                    *insert, [&](cadengine::InsertEntity& i) { i.rotation += rotation; });
}

std::vector<Entity*> SheetAlignedItems(cadengine::Document& doc) {
    std::vector<Entity*> items;
    for (const auto& e : doc.Model().entities)
        if ((e->Kind() == cadengine::EntityKind::Text || e->Kind() == cadengine::EntityKind::Insert) &&
            e->FindXData(kAlignToSheetProperty))
            items.push_back(e.get());
    return items;
}

bool isTextInViewPort(const cadengine::Document& doc, cadengine::Handle outline,
                      const cadengine::TextEntity& text) {
    const std::vector<Point3> frame = OutlineFrame(doc, outline);
    if (frame.size() < 3) return false;
    cadengine::Box frameBox;
    for (Point3 p : frame) frameBox.Add(p);
    const auto corners = text.OutlinePoints();
    cadengine::Box textBox;
    for (Point3 p : corners) textBox.Add(p);
    return frameBox.OverlapsPlan(textBox) && FiguresOverlap({corners.begin(), corners.end()}, frame);
}

bool isSymInViewPort(const cadengine::Document& doc, cadengine::Handle outline,
                     const cadengine::InsertEntity& insert) {
    const std::vector<Point3> frame = OutlineFrame(doc, outline);
    return frame.size() >= 3 && Inside(insert.insertion, frame);
}

void RotateSheetAligned(cadengine::Document& doc, cadengine::Layout& layout,
                        const std::vector<Entity*>& items) {
    cadengine::ViewportEntity* main = GetBiggestViewportOnLayout(layout);
    if (!main) return;
    const cadengine::Handle outline = OutlineOf(*main);
    if (!outline) return;
    const double angle = main->viewRotation.z / kDegreesPerRadian;
    for (Entity* e : items) {
        const auto* align = e->FindXData(kAlignToSheetProperty);
        if (!align || vb::Val(align->value) != 1.0) continue;
        if (auto* text = cadengine::As<cadengine::TextEntity>(e);
            text && isTextInViewPort(doc, outline, *text))
            doc.EditAs<cadengine::TextEntity>(*text, [&](cadengine::TextEntity& t) { t.rotation = angle; });
        if (auto* insert = cadengine::As<cadengine::InsertEntity>(e);
            insert && isSymInViewPort(doc, outline, *insert))
            doc.EditAs<cadengine::InsertEntity>(*insert,
                                                [&](cadengine::InsertEntity& i) { i.rotation = angle; });
    }
}

std::string UpdateUserVars(cadengine::Document& doc, cadengine::Layout& layout, TemplateContext context) {
    context.layoutName = layout.name;
    context.layoutNames = PaperLayoutNames(doc);
    const cadengine::ViewportEntity* main = GetBiggestViewportOnLayout(layout);
    context.scale = main ? ViewportScaleText(main->viewHeight, main->height) : "";
    bool anyEmpty = false;
    std::string entries;
    for (const auto& e : layout.entities) {
        auto* text = cadengine::As<cadengine::TextEntity>(e.get());
        if (!text) continue;
        const bool isTemplate = CountDollars(text->text) >= 2;
        if (!isTemplate && CountDollars(text->tag) < 2) continue;
        const std::string templateText = isTemplate ? text->text : text->tag;
        const TemplateFill fill = FillTemplate(templateText, context);
        anyEmpty = anyEmpty || fill.anyEmpty;
        for (const auto& [name, value] : fill.userVariables) entries += "~" + name + "|" + value;
        doc.EditAs<cadengine::TextEntity>(*text, [&](cadengine::TextEntity& t) {
            t.tag = templateText;
            t.text = fill.shown;
        });
    }
    return (anyEmpty ? "True" : "False") + entries;
}

} // namespace cad
