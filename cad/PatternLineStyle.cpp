#include "PatternLineStyle.h"

#include "core/QivText.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Colours.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

using cadengine::Point3;

bool IsRepeatLayer(const std::string& layer) {
    return vb::UCase(layer).rfind("REPEATLENGTH", 0) == 0;
}

RepeatMode ModeOf(const std::string& layer) {
    const std::string upper = vb::UCase(layer);
    if (upper == "REPEATLENGTH1234") return RepeatMode::Mode1234;
    if (upper == "REPEATLENGTHINT") return RepeatMode::WholeRepeats;
    if (upper == "REPEATLENGTH123") return RepeatMode::Mode123;
    return RepeatMode::Plain;
}

PaintMaster MasterOf(const cadengine::PolylineEntity& polyline) {
    PaintMaster master{polyline.HandleString(), {}};
    for (const auto& v : polyline.vertices) master.vertices.push_back({v.point.x, v.point.y, v.point.z});
    if (polyline.IsClosed() && !master.vertices.empty()) master.vertices.push_back(master.vertices.front());
    return master;
}

// A closed element is laid open, its first vertex again at its end.
cadengine::PolylineEntity Opened(const cadengine::PolylineEntity& element) {
    cadengine::PolylineEntity open(element);
    if (open.IsClosed() && !open.vertices.empty()) {
        open.vertices.push_back(open.vertices.front());
        open.SetClosed(false);
    }
    return open;
}

int ElementFlags(const std::string& upperLayer, RepeatMode mode) {
    int flags = static_cast<int>(mode);
    if (upperLayer == "START") flags += StartElement;
    if (upperLayer == "END") flags += EndElement;
    return flags;
}

bool UsedInLayouts(const cadengine::Document& doc, const std::string& layer) {
    for (const auto& layout : doc.Tables().Layouts())
        for (const auto& e : layout->entities)
            if (vb::EqualsNoCase(e->layer, layer)) return true;
    return false;
}

} // namespace

RepeatLength FindRepeatLength(const cadengine::Block& style) {
    for (const auto& e : style.entities) {
        if (!IsRepeatLayer(e->layer) && e->layer != "0") continue;
        if (const auto* line = cadengine::As<cadengine::LineEntity>(e.get()))
            return {std::hypot(line->end.x - line->start.x, line->end.y - line->start.y), ModeOf(e->layer)};
        if (const auto* polyline = cadengine::As<cadengine::PolylineEntity>(e.get())) {
            double length = 0.0;
            const size_t n = polyline->SegmentCount();
            for (size_t i = 0; i < n; ++i) {
                const Point3 a = polyline->SegmentStart(i).point, b = polyline->SegmentEnd(i).point;
                length += std::hypot(b.x - a.x, b.y - a.y);
            }
            return {length, ModeOf(e->layer)};
        }
    }
    return {};
}

std::string FluffLayer(const std::string& layer) {
    return layer + kFluffLayerSuffix;
}

int LayPatternParts(const cadengine::PolylineEntity& polyline, const cadengine::Block& style,
                    const std::string& name, const std::string& width, PatternPainter& painter) {
    const RepeatLength repeat = FindRepeatLength(style);
    if (!(repeat.length > 0.0)) return 0;
    const PaintMaster master = MasterOf(polyline);
    const std::string layer = FluffLayer(polyline.layer);
    const PaintTarget own{name, layer, polyline.colour};
    int made = 0;
    for (const auto& e : style.entities) {
        const std::string upper = vb::UCase(e->layer);
        if (upper == "REMARK" || upper == "0") continue;
        if (const auto* element = cadengine::As<cadengine::PolylineEntity>(e.get())) {
            if (IsRepeatLayer(upper)) continue;
            const bool byLayer = element->colour == cadengine::kColourByLayer;
            const PaintTarget target{name, layer, byLayer ? polyline.colour : element->colour};
            made += painter.ApplyRoadPaint(master, Opened(*element), repeat.length, target, element->lineType,
                                           width, ElementFlags(upper, repeat.mode));
        } else if (const auto* text = cadengine::As<cadengine::TextEntity>(e.get())) {
            made += painter.ApplyRoadText(master, *text, repeat.length, own);
        } else if (const auto* insert = cadengine::As<cadengine::InsertEntity>(e.get())) {
            made += painter.ApplyRoadSymbol(master, *insert, repeat.length, own);
        }
    }
    return made;
}

void RemoveFluffConstructionLayers(cadengine::Document& doc) {
    std::vector<std::string> doomed;
    for (const auto& layer : doc.Layers()) {
        const std::string upper = vb::UCase(layer->name);
        if (upper == "START" || upper == "END" || IsRepeatLayer(upper)) doomed.push_back(layer->name);
    }
    // The style's own block still draws on them: those entities fall back to
    // the default layer look, as nothing of the project lies there.
    for (const std::string& name : doomed)
        if (!doc.DeleteLayer(name) && !UsedInLayouts(doc, name)) doc.Layers().Remove(name);
}

StoredPattern StoredPatternOf(const cadengine::Entity& polyline) {
    const auto* x = polyline.FindXData(kFluffStyleProperty);
    if (!x) return {};
    return {Qivutils::GetCommaField(0, x->value), Qivutils::GetFieldsAfter(1, x->value, ",")};
}

void StorePattern(cadengine::Entity& polyline, const std::string& name, const std::string& width) {
    polyline.SetXData(kFluffStyleProperty, 1000, name + "," + width);
}

} // namespace cad
