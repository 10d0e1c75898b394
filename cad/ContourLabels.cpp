#include "ContourLabels.h"

#include "LayerRules.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/GeometryEdits.h"
#include "platform/cadengine/Painter.h"
#include "platform/cadengine/Tables.h"

#include <algorithm>
#include <sstream>

namespace cad {

using cadengine::Entity;
using cadengine::EntityKind;
using cadengine::Point3;
using cadengine::PolylineEntity;
using cadengine::TextEntity;

namespace {

constexpr std::int16_t kOutlineColour = 2;

std::vector<Entity*> ModelEntities(cadengine::Document& doc) {
    std::vector<Entity*> all;
    for (const auto& e : doc.Model().entities)
        if (e) all.push_back(e.get());
    return all;
}

std::vector<TextEntity*> TextsOn(cadengine::Document& doc, std::string_view layer, std::string_view style) {
    std::vector<TextEntity*> texts;
    for (Entity* e : ModelEntities(doc))
        if (auto* t = cadengine::As<TextEntity>(e))
            if (cadengine::NamesEqual(t->layer, layer) &&
                (style.empty() || cadengine::NamesEqual(t->styleName, style)))
                texts.push_back(t);
    return texts;
}

std::string Field(const std::string& list, int n) {
    std::stringstream in(list);
    std::string field;
    for (int i = 0; i <= n; ++i)
        if (!std::getline(in, field, ',')) return "";
    return field;
}

cadengine::Box OutlineBox(const std::array<Point3, 4>& corners) {
    cadengine::Box box;
    for (const Point3& p : corners) box.Add(p);
    return box;
}

// Whether p lies inside the convex outline (either turning sense).
bool InsideOutline(Point3 p, const std::array<Point3, 4>& o) {
    int positive = 0, negative = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const Point3 a = o[i], b = o[(i + 1) % o.size()];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        positive += cross > 0;
        negative += cross < 0;
    }
    return positive == 0 || negative == 0;
}

bool SelectedOrAll(const std::vector<std::string>& selected, const Entity& e) {
    return selected.empty() ||
           std::find(selected.begin(), selected.end(), e.HandleString()) != selected.end();
}

} // namespace

ContourLabels::ContourLabels(CADctrl& cad, cadengine::Document& drawing, SurfaceDisplay& surface)
    : cad_(cad), drawing_(drawing), surface_(surface) {}

// ---- labels along lines ----

void ContourLabels::AddContourAnno(Point3 p1, Point3 p2, bool bCreate, cadengine::Painter& render) {
    if (bCreate) {
        bool closed = false;
        cad_.CREATEpoly({{p1.x, p1.y, 0}, {p2.x, p2.y, 0}}, kLayerAnnotationLines, 0, "", closed, "");
    }
    const std::string window = vb::FormatFixed(p1.x, 3) + "," + vb::FormatFixed(p1.y, 3) + "," +
                               vb::FormatFixed(p1.z, 3) + "," + vb::FormatFixed(p2.x, 3) + "," +
                               vb::FormatFixed(p2.y, 3) + "," + vb::FormatFixed(p2.z, 3);
    if (!surface_.source || surface_.settings->iSurface == -1) return; // no labels over all models
    // The labels take the engine style that the library style "CONTOUR" sets.
    drawing_.Tables().TextStyles().Ensure("Contour");
    surface_.iCaptureMode = kCaptureLabels;
    try {
        surface_.WithRender(render, [&] {
            surface_.SetTriangleDisplaySettings();
            surface_.source->DisplayFlag(7, true);
            std::int16_t mode = -1;
            surface_.source->ExportTriangles(surface_.GetModelToShow(mode), 0, window);
        });
    } catch (...) {
        surface_.iCaptureMode = kCaptureNone;
        throw;
    }
    surface_.iCaptureMode = kCaptureNone;
}

void ContourLabels::RedoContourAnno(cadengine::Painter& render) {
    cad_.Layers().EraseLayer(kLayerContourLabel);
    for (Entity* e : ModelEntities(drawing_)) {
        const auto* line = cadengine::As<PolylineEntity>(e);
        if (!line || !cadengine::NamesEqual(line->layer, kLayerAnnotationLines) || line->vertices.size() < 2)
            continue;
        AddContourAnno(line->vertices[0].point, line->vertices[1].point, false, render);
    }
}

void ContourLabels::UpdateContourLabels(double labelHeight) {
    const cadengine::TextStyle* style = drawing_.Tables().TextStyles().Find("Contour");
    for (TextEntity* t : TextsOn(drawing_, kLayerContourAnno, "CONTOUR")) {
        drawing_.EditAs<TextEntity>(*t, [&](TextEntity& x) {
            x.height = labelHeight;
            if (!style) return;
            const std::string colour = Field(style->tag, 1);
            if (!colour.empty() && vb::Val(colour) != -1) x.colour = vb::ClampedInt(vb::Val(colour));
        });
    }
}

// ---- contours broken under their labels ----

int ContourLabels::breakContAnno() {
    const std::vector<TextEntity*> labels = TextsOn(drawing_, kLayerContourLabel, "Contour");
    for (TextEntity* label : labels) BreakUnder(*label);
    cad_.Layers().EraseLayer(kLayerTextOutlines);
    cad_.Redraw();
    return static_cast<int>(labels.size());
}

void ContourLabels::BreakUnder(const TextEntity& label) {
    const std::array<Point3, 4> corners = label.OutlinePoints();
    bool closed = false;
    std::vector<std::vector<double>> points;
    for (const Point3& c : corners) points.push_back({c.x, c.y, label.insertion.z});
    const std::string handle = cad_.CREATEpoly(points, kLayerTextOutlines, kOutlineColour, "", closed, "");
    auto* outline = cadengine::As<PolylineEntity>(drawing_.FindByHandle(handle));
    if (!outline) return;
    drawing_.EditAs<PolylineEntity>(*outline,
                                    [](PolylineEntity& p) { p.flags |= cadengine::kPolylineClosed; });
    const cadengine::Box box = OutlineBox(corners);
    std::vector<PolylineEntity*> contours;
    for (Entity* e : ModelEntities(drawing_)) {
        auto* contour = cadengine::As<PolylineEntity>(e);
        if (contour && (contour->layer == kLayerContourMajor || contour->layer == kLayerContourMinor) &&
            contour->TouchesBox(box, &drawing_))
            contours.push_back(contour);
    }
    const Point3 centre{(box.lo.x + box.hi.x) / 2, (box.lo.y + box.hi.y) / 2, vb::Val(label.text)};
    for (PolylineEntity* contour : contours) {
        const double dz = contour->vertices.front().point.z - outline->vertices.front().point.z;
        if (dz != 0) drawing_.Move(*outline, {0, 0, dz});
        cadengine::Trim(drawing_, *outline, *contour, centre);
    }
}

// ---- deleting ----

int ContourLabels::EraseOnLayers(std::initializer_list<const char*> layers, bool texts, bool polylines) {
    int erased = 0;
    for (Entity* e : ModelEntities(drawing_)) {
        const bool onLayer = std::any_of(layers.begin(), layers.end(),
                                         [&](const char* l) { return cadengine::NamesEqual(e->layer, l); });
        const bool kind =
            (texts && e->Kind() == EntityKind::Text) || (polylines && e->Kind() == EntityKind::Polyline);
        if (onLayer && kind) drawing_.Delete(e), ++erased;
    }
    return erased;
}

int ContourLabels::DeleteContourLabels() {
    const int erased = EraseOnLayers({kLayerContourLabel, kLayerAnnotationLines}, true, true);
    cad_.Redraw();
    return erased;
}

int ContourLabels::DeleteTadpoles() {
    if (!drawing_.FindBlock("TADPOLE")) return 0;
    int erased = 0;
    for (Entity* e : ModelEntities(drawing_)) {
        const auto* insert = cadengine::As<cadengine::InsertEntity>(e);
        if (insert && cadengine::NamesEqual(insert->blockName, "TADPOLE") &&
            cadengine::NamesEqual(insert->layer, kLayerTadpoles))
            drawing_.Delete(e), ++erased;
    }
    cad_.Redraw();
    return erased;
}

// ---- texts over texts ----

int ContourLabels::Priority(const TextEntity& text) {
    const std::string field = Field(text.tag, 3);
    return field.empty() ? 0 : vb::ClampedInt(vb::Val(field));
}

bool ContourLabels::OutlinesOverlap(const TextEntity& a, const TextEntity& b) {
    const std::array<Point3, 4> oa = a.OutlinePoints(), ob = b.OutlinePoints();
    if (!OutlineBox(oa).OverlapsPlan(OutlineBox(ob))) return false;
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j) {
            Point3 at;
            if (cadengine::SegmentIntersection(oa[i], oa[(i + 1) % 4], ob[j], ob[(j + 1) % 4], at))
                return true;
        }
    return InsideOutline(oa[0], ob) || InsideOutline(ob[0], oa);
}

int ContourLabels::HideOverWritingText(const std::vector<std::string>& selected) {
    int hiddenTexts = 0;
    std::vector<TextEntity*> remaining;
    for (Entity* e : ModelEntities(drawing_))
        if (auto* t = cadengine::As<TextEntity>(e)) remaining.push_back(t);
    cad_.ProgressBarMax(static_cast<double>(remaining.size()));
    const std::vector<TextEntity*> firsts = remaining;
    double step = 0;
    for (TextEntity* a : firsts) {
        if (IsHideLayer(a->layer) || !SelectedOrAll(selected, *a)) continue;
        for (auto it = remaining.begin(); it != remaining.end();) {
            TextEntity* b = *it;
            if (b == a) {
                it = remaining.erase(it);
                cad_.ProgressBarPercent(++step);
                continue;
            }
            ++it;
            if (IsHideLayer(b->layer)) continue;
            const int pa = Priority(*a), pb = Priority(*b);
            if ((pa == 0 && pb == 0) || !OutlinesOverlap(*a, *b)) continue;
            TextEntity* hidden = pa == pb ? (b->height < a->height ? b : a) : (pb > pa ? b : a);
            if (cad_.Layers().visibleLayerToggle(hidden->HandleString(), "VDTEXT")) ++hiddenTexts;
            if (hidden == a) break;
        }
    }
    cad_.ProgressBarPercent(0);
    cad_.Redraw();
    return hiddenTexts;
}

int ContourLabels::ShowAllOverWritingText(const std::vector<std::string>& selected) {
    int shown = 0;
    for (Entity* e : ModelEntities(drawing_))
        if (e->Kind() == EntityKind::Text && IsHideLayer(e->layer) && SelectedOrAll(selected, *e) &&
            cad_.Layers().visibleLayerToggle(e->HandleString(), "VDTEXT"))
            ++shown;
    cad_.Redraw();
    return shown;
}

} // namespace cad
