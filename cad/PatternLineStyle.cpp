#include "PatternLineStyle.h"

#include "Colours.h"
#include "QivText.h"
#include "VbNumber.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

using cadengine::Point3;

constexpr size_t kMostRepeats = 100000; // per polyline: a style with a tiny repeat length stops there

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsRepeatLayer(const std::string& layer) {
    return StartsWith(vb::UCase(layer), "REPEATLENGTH");
}

RepeatMode ModeOf(const std::string& layer) {
    const std::string upper = vb::UCase(layer);
    if (upper == "REPEATLENGTH1234") return RepeatMode::Mode1234;
    if (upper == "REPEATLENGTHINT") return RepeatMode::WholeRepeats;
    if (upper == "REPEATLENGTH123") return RepeatMode::Mode123;
    return RepeatMode::Plain;
}

// The polyline as a path measured along its plan length.
class Path {
public:
    explicit Path(const cadengine::PolylineEntity& polyline) {
        for (const auto& v : polyline.vertices) Append(v.point);
        if (polyline.IsClosed() && !polyline.vertices.empty()) Append(polyline.vertices.front().point);
    }
    double Length() const { return along_.empty() ? 0.0 : along_.back(); }
    // The point at a distance along the path, offset to its left.
    Point3 At(double s, double offset) const {
        const size_t i = Segment(s);
        const Point3 a = points_[i], b = points_[i + 1];
        const double length = along_[i + 1] - along_[i];
        const double f = length > 0.0 ? (s - along_[i]) / length : 0.0;
        const double angle = Direction(i);
        return {a.x + (b.x - a.x) * f - std::sin(angle) * offset,
                a.y + (b.y - a.y) * f + std::cos(angle) * offset, a.z + (b.z - a.z) * f};
    }
    double AngleAt(double s) const { return Direction(Segment(s)); }
    // The path's vertices strictly between two distances.
    std::vector<double> VerticesBetween(double s1, double s2) const {
        std::vector<double> inside;
        for (double s : along_)
            if (s > std::min(s1, s2) && s < std::max(s1, s2)) inside.push_back(s);
        if (s2 < s1) std::reverse(inside.begin(), inside.end());
        return inside;
    }
    bool Usable() const { return points_.size() >= 2 && Length() > 0.0; }

private:
    void Append(Point3 p) {
        if (!points_.empty() && std::hypot(p.x - points_.back().x, p.y - points_.back().y) == 0.0) return;
        along_.push_back(points_.empty()
                             ? 0.0
                             : along_.back() + std::hypot(p.x - points_.back().x, p.y - points_.back().y));
        points_.push_back(p);
    }
    size_t Segment(double s) const {
        const auto it = std::upper_bound(along_.begin(), along_.end(), s);
        const size_t i = it == along_.begin() ? 0 : size_t(it - along_.begin()) - 1;
        return std::min(i, points_.size() - 2);
    }
    double Direction(size_t i) const {
        return std::atan2(points_[i + 1].y - points_[i].y, points_[i + 1].x - points_[i].x);
    }
    std::vector<Point3> points_;
    std::vector<double> along_;
};

struct Local {
    double s, y;
};

// Lays the parts of one style along one path.
class PatternLayer {
public:
    PatternLayer(cadengine::Document& doc, const cadengine::PolylineEntity& polyline,
                 const cadengine::Block& style, RepeatLength repeat)
        : doc_(doc), polyline_(polyline), style_(style), path_(polyline), layer_(FluffLayer(polyline.layer)) {
        const double length = path_.Length();
        step_ = repeat.length, stretch_ = 1.0;
        if (repeat.mode == RepeatMode::WholeRepeats) {
            const double n = std::max(1.0, std::round(length / repeat.length));
            step_ = length / n, stretch_ = step_ / repeat.length;
        }
    }

    std::vector<cadengine::Entity*> Lay() {
        if (!path_.Usable() || !(step_ > 0.0)) return made_;
        const double length = path_.Length();
        for (const auto& e : style_.entities) {
            if (vb::EqualsNoCase(e->layer, "REMARK")) continue;
            const std::string layer = vb::UCase(e->layer);
            const bool onZero = layer == "0";
            if (const auto* part = cadengine::As<cadengine::PolylineEntity>(e.get())) {
                if (onZero || IsRepeatLayer(layer)) continue;
                if (layer == "START")
                    LayPolyline(*part, 0.0);
                else if (layer == "END")
                    LayPolyline(*part, std::max(0.0, length - step_));
                else
                    ForEachRepeat([&](double base) { LayPolyline(*part, base); });
            } else if (const auto* text = cadengine::As<cadengine::TextEntity>(e.get()); text && !onZero) {
                ForEachRepeat([&](double base) { LayPlaced(*text, base); });
            } else if (const auto* insert = cadengine::As<cadengine::InsertEntity>(e.get());
                       insert && !onZero) {
                ForEachRepeat([&](double base) { LayPlaced(*insert, base); });
            }
        }
        return made_;
    }

private:
    template <class F> void ForEachRepeat(F lay) {
        const double length = path_.Length();
        for (size_t k = 0; k < kMostRepeats && k * step_ < length - 1e-9; ++k) lay(double(k) * step_);
    }
    Local ToLocal(Point3 p, double base) const {
        return {base + (p.x - style_.basePoint.x) * stretch_, p.y - style_.basePoint.y};
    }

    // The part's vertices along the path, cut where the path ends, with the
    // path's own vertices added between them so that the part bends with it.
    void LayPolyline(const cadengine::PolylineEntity& part, double base) {
        std::vector<Point3> vertices;
        for (const auto& v : part.vertices) vertices.push_back(v.point);
        if (part.IsClosed() && !vertices.empty()) vertices.push_back(vertices.front());
        std::vector<Local> piece;
        const double length = path_.Length();
        for (size_t i = 0; i + 1 < vertices.size(); ++i) {
            Local a = ToLocal(vertices[i], base), b = ToLocal(vertices[i + 1], base);
            if (!ClipToPath(a, b, length)) {
                Emit(piece, part);
                continue;
            }
            if (piece.empty() || piece.back().s != a.s || piece.back().y != a.y) {
                Emit(piece, part);
                piece.push_back(a);
            }
            for (double s : path_.VerticesBetween(a.s, b.s))
                piece.push_back({s, a.y + (b.y - a.y) * (s - a.s) / (b.s - a.s)});
            piece.push_back(b);
        }
        if (vertices.size() == 1) piece.push_back(ToLocal(vertices[0], base));
        Emit(piece, part);
    }
    static bool ClipToPath(Local& a, Local& b, double length) {
        const auto cut = [](Local p, Local q, double s) {
            return Local{s, p.y + (q.y - p.y) * (s - p.s) / (q.s - p.s)};
        };
        if ((a.s < 0 && b.s < 0) || (a.s > length && b.s > length)) return false;
        const Local a0 = a, b0 = b;
        if (a.s < 0) a = cut(a0, b0, 0.0);
        if (b.s < 0) b = cut(a0, b0, 0.0);
        if (a.s > length) a = cut(a0, b0, length);
        if (b.s > length) b = cut(a0, b0, length);
        return true;
    }
    void Emit(std::vector<Local>& piece, const cadengine::PolylineEntity& part) {
        if (piece.size() >= 2) {
            auto e = std::make_unique<cadengine::PolylineEntity>();
            for (const Local& p : piece) e->vertices.push_back({path_.At(p.s, p.y), 0.0});
            e->colour = part.colour == cadengine::kColourByLayer || part.colour == cadengine::kColourByBlock
                            ? polyline_.colour
                            : part.colour;
            e->lineType = part.lineType, e->lineTypeScale = part.lineTypeScale,
            e->lineWeight = part.lineWeight;
            e->width = part.width;
            Add(std::move(e));
        }
        piece.clear();
    }
    // A text or symbol placed at its point along the path, turned with it.
    template <class T> void LayPlaced(const T& part, double base) {
        const Local at = ToLocal(part.insertion, base);
        if (at.s > path_.Length()) return;
        auto e = std::make_unique<T>(part);
        e->insertion = path_.At(at.s, at.y);
        e->rotation = part.rotation + path_.AngleAt(at.s);
        e->colour = polyline_.colour;
        Add(std::move(e));
    }
    void Add(std::unique_ptr<cadengine::Entity> e) {
        e->layer = layer_;
        e->tag.clear();
        e->SetXData(kFluffMasterProperty, cadengine::kXDataHandle, polyline_.HandleString());
        made_.push_back(doc_.Add(std::move(e), &doc_.Model().entities)); // model space, with the polyline
    }

    cadengine::Document& doc_;
    const cadengine::PolylineEntity& polyline_;
    const cadengine::Block& style_;
    Path path_;
    std::string layer_;
    double step_ = 0.0, stretch_ = 1.0;
    std::vector<cadengine::Entity*> made_;
};

bool UsedInLayouts(const cadengine::Document& doc, const std::string& layer) {
    for (const auto& layout : doc.Layouts())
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

std::vector<cadengine::Entity*> LayPatternParts(cadengine::Document& doc,
                                                const cadengine::PolylineEntity& polyline,
                                                const cadengine::Block& style) {
    const RepeatLength repeat = FindRepeatLength(style);
    if (!(repeat.length > 0.0)) return {};
    return PatternLayer(doc, polyline, style, repeat).Lay();
}

size_t RemovePatternParts(cadengine::Document& doc, cadengine::Handle master) {
    const std::string handle = cadengine::HandleText(master);
    std::vector<cadengine::Entity*> parts;
    for (const auto& e : doc.Model().entities)
        if (const auto* x = e->FindXData(kFluffMasterProperty); x && vb::EqualsNoCase(x->value, handle))
            parts.push_back(e.get());
    for (cadengine::Entity* e : parts) doc.Delete(e);
    return parts.size();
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
