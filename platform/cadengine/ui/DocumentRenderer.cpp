#include "DocumentRenderer.h"

#include "platform/cadengine/BlockPlacement.h"
#include "platform/cadengine/EntityVisit.h"
#include "platform/cadengine/Hatching.h"
#include "platform/cadengine/ViewLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace cadengine {

Rgb DrawnColour(int colourIndex, Rgb background) {
    const Rgb rgb = PaletteRgb(colourIndex);
    const int lightness = background.r + background.g + background.b;
    if (colourIndex == 7 && lightness > 3 * 128) return {0, 0, 0};
    return rgb;
}

namespace {

constexpr int kMaxBlockDepth = 16;           // deeper nesting is a block that inserts itself
constexpr double kPlainFillPixels = 8.0;     // line spacing of the plain fills 2 to 7
constexpr double kDensestHatchPixels = 2.0;  // closer pattern lines fill solid
constexpr size_t kMaxHatchSegments = 100000; // per figure; a screenful of lines

bool Finite(Point3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Whether every coordinate and size of the entity is a finite number.
bool AllFinite(const Entity& entity) {
    bool ok = true;
    auto check = [&](Point3 p) { ok = ok && Finite(p); };
    auto number = [&](double v) { ok = ok && std::isfinite(v); };
    VisitKind(entity, [&](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, PointEntity>) check(e.position);
        if constexpr (std::is_same_v<T, LineEntity>) check(e.start), check(e.end);
        if constexpr (std::is_same_v<T, PolylineEntity>)
            for (const Vertex& v : e.vertices) check(v.point), number(v.bulge);
        if constexpr (std::is_same_v<T, TextEntity>) check(e.insertion), number(e.height), number(e.rotation);
        if constexpr (std::is_same_v<T, InsertEntity>)
            check(e.insertion), number(e.rotation), number(e.xScale), number(e.yScale);
        if constexpr (std::is_same_v<T, CircleEntity>) check(e.centre), number(e.radius);
        if constexpr (std::is_same_v<T, ArcEntity>)
            check(e.centre), number(e.radius), number(e.startAngle), number(e.endAngle);
        if constexpr (std::is_same_v<T, ImageEntity>) check(e.insertion), number(e.width), number(e.rotation);
        if constexpr (std::is_same_v<T, ViewportEntity>)
            check(e.centre), check(e.viewCentre), number(e.viewHeight);
        if constexpr (std::is_same_v<T, Face3DEntity>)
            for (Point3 p : e.corners) check(p);
        if constexpr (std::is_same_v<T, DimensionEntity>)
            for (Point3 p : e.points) check(p);
    });
    return ok;
}

// What an entity drawn through an insert takes from it (the by-block values).
struct Inherited {
    bool insideBlock = false;
    int colour = 7;
    int lineType = 0;
    int weight = kWeightDefault;
    int depth = 0;
};

// Layer names are short: a plain FNV-1a hash is several times cheaper than the
// library's string hash, and the render looks a layer up once per entity.
struct ShortNameHash {
    size_t operator()(const std::string& s) const noexcept {
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return size_t(h);
    }
};

struct LayerLook {
    bool on = true;
    int colour = 7;
    int lineType = 0;
    int weight = kWeightDefault;
};

class Pass {
public:
    Pass(const Document& doc, Painter& painter, const RenderOptions& options, const DrawHooks* hooks,
         const std::vector<std::string>* frozen = nullptr)
        : doc_(doc), painter_(painter), options_(options), hooks_(hooks) {
        if (frozen)
            for (const std::string& name : *frozen) frozen_.insert(NameKey(name));
        pixel_ = painter_.PixelSize();
        const ViewTransform& view = painter_.View();
        plan_ = view.IsPlan();
        planScale_ = 1.0 / view.PixelSize();
        planLeft_ = view.PixelLeft() + view.PixelWidth() / 2.0;
        planTop_ = view.PixelTop() + view.PixelHeight() / 2.0;
        planTarget_ = view.View().target;
        for (int i = 0; i <= kColourByLayer; ++i) drawn_[i] = DrawnColour(i, options_.background);
        const auto& settings = doc_.settings;
        pointSymbols_ = settings.pointDisplayMode != 0 &&
                        (settings.pointDisplaySize <= 0.0 || settings.pointDisplaySize >= pixel_);
    }

    void DrawLayout(const Layout& layout) {
        clipPlanes_ = &layout.clipPlanes;
        paper_ = &layout != &doc_.Model();
        visible_ = painter_.View().VisibleBox();
        const Box extents = layout.index->Extents();
        if (extents.IsEmpty()) return;
        // A wide view draws the whole list in its order, culled while drawing;
        // straight from the list unless an entity hook might change the list
        // under the loop.
        if (ShowsMostOf(visible_, extents)) {
            const auto first = layout.entities.begin(), last = layout.entities.end();
            if (hooks_ && hooks_->perEntity) {
                std::vector<Entity*> all;
                all.reserve(size_t(last - first));
                for (auto it = first; it != last; ++it) all.push_back(it->get());
                return DrawInOrder(all.data(), all.size());
            }
            return DrawInOrder(std::to_address(first), size_t(last - first));
        }
        const std::vector<KeyedEntity> found = Found(layout);
        DrawInOrder(found.data(), found.size());
    }

    void DrawChosen(const std::vector<const Entity*>& entities) {
        for (const Entity* e : entities)
            if (e && e->visible && Look(e->layer).on) Draw(*e, Inherited{});
    }

    RenderStats stats;

private:
    using KeyedEntity = std::pair<size_t, Entity*>; // list slot, entity

    static Entity* Pointer(Entity* e) { return e; }
    static Entity* Pointer(const std::unique_ptr<Entity>& e) { return e.get(); }
    static Entity* Pointer(const KeyedEntity& e) { return e.second; }

    // Entities lie scattered in memory: fetch a few ahead so the loop does not
    // wait on each one in turn, and, half as far ahead (the entity itself has
    // arrived by then), a polyline's vertices.
    template <class Item> void DrawInOrder(const Item* entities, size_t count) {
        if (Shaded()) return DrawShaded(entities, count);
        constexpr size_t kAhead = 32, kVerticesAhead = 16;
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) FetchEntity(Pointer(entities[i + kAhead]));
            if (i + kVerticesAhead < count) FetchDrawn(*Pointer(entities[i + kVerticesAhead]));
            DrawTop(*Pointer(entities[i]));
        }
    }

    bool Shaded() const {
        return options_.renderMode == kRenderShaded || options_.renderMode == kRenderShadedEdges;
    }

    // A shaded view paints its faces first, the farthest first, so that a
    // nearer face covers a farther one and what lies on the surface (strings,
    // shots, their labels) stays on top of it.
    template <class Item> void DrawShaded(const Item* entities, size_t count) {
        const Point3 towardsViewer = painter_.View().View().direction;
        std::vector<std::pair<double, Entity*>> faces;
        for (size_t i = 0; i < count; ++i)
            if (const auto* face = As<Face3DEntity>(Pointer(entities[i]))) {
                const auto& c = face->corners;
                const Point3 centre{(c[0].x + c[1].x + c[2].x) / 3, (c[0].y + c[1].y + c[2].y) / 3,
                                    (c[0].z + c[1].z + c[2].z) / 3};
                faces.emplace_back(Dot(centre, towardsViewer), Pointer(entities[i]));
            }
        std::stable_sort(faces.begin(), faces.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& face : faces) DrawTop(*face.second);
        for (size_t i = 0; i < count; ++i)
            if (!As<Face3DEntity>(Pointer(entities[i]))) DrawTop(*Pointer(entities[i]));
    }
    static double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    // The entities of a narrow view: what the spatial index finds there,
    // sorted by list position.
    std::vector<KeyedEntity> Found(const Layout& layout) const {
        std::vector<KeyedEntity> keyed;
        layout.index->Query(visible_,
                            [&](Entity* e) { keyed.emplace_back(layout.entities.OrderKey(*e), e); });
        SortByKey(keyed);
        return keyed;
    }

    // A radix sort on the keys (list slots, unique): two passes over the
    // found entities for a list of up to four million, where a comparison sort
    // of a narrow view's tens of thousands takes a good part of the redraw.
    static void SortByKey(std::vector<KeyedEntity>& keyed) {
        constexpr int kBits = 11;
        constexpr size_t kMask = (size_t(1) << kBits) - 1;
        size_t largest = 0;
        for (const auto& item : keyed) largest = std::max(largest, item.first);
        std::vector<KeyedEntity> sorted(keyed.size());
        for (int shift = 0; shift < 64 && (largest >> shift) != 0; shift += kBits) {
            std::array<size_t, kMask + 1> start{};
            for (const auto& item : keyed) ++start[(item.first >> shift) & kMask];
            size_t sum = 0;
            for (size_t& slot : start) { // counts -> first places
                const size_t count = slot;
                slot = sum;
                sum += count;
            }
            for (const auto& item : keyed) sorted[start[(item.first >> shift) & kMask]++] = item;
            keyed.swap(sorted);
        }
    }

    // The memory lines from one address to another (the one past the end).
    static void FetchLines(const void* from, const void* to) {
        constexpr std::uintptr_t kLine = 64;
        const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) - 1;
        for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(from) & ~(kLine - 1); at <= last;
             at += kLine)
            __builtin_prefetch(reinterpret_cast<const void*>(at));
    }

    // What every entity is looked at for first, up to its indexed box: an
    // entity below a pixel, drawn as a dot, needs no more of it (a pattern's
    // many parts would otherwise bring in twice the memory they use).
    static void FetchEntity(const Entity* e) {
        if (e) FetchLines(e, &e->IndexedBox() + 1);
    }

    // What drawing an entity (already fetched) will touch: its spot in the
    // picture when it is below a pixel; else the rest of it (up to the size
    // of the largest common kind) and a polyline's vertices.
    void FetchDrawn(const Entity& e) {
        const Box& box = e.IndexedBox();
        if (!box.IsEmpty() && box.hi.x - box.lo.x < pixel_ && box.hi.y - box.lo.y < pixel_)
            return painter_.DotAhead({(box.lo.x + box.hi.x) / 2.0, (box.lo.y + box.hi.y) / 2.0, box.lo.z});
        FetchLines(&box + 1, reinterpret_cast<const char*>(&e) + sizeof(PolylineEntity));
        if (e.lineType != kInvisibleLineType) FetchVertices(&e); // a pattern's polyline is never drawn
    }

    static void FetchVertices(const Entity* e) {
        const auto* pl = As<PolylineEntity>(e);
        if (!pl || pl->vertices.empty()) return;
        const char* at = reinterpret_cast<const char*>(pl->vertices.data());
        const size_t bytes = std::min<size_t>(pl->vertices.size() * sizeof(Vertex), 1024);
        for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
    }

    // Box::OverlapsPlan for a box known not to be empty, inline: it runs once
    // for every entity of a wide view.
    static bool MeetsInPlan(const Box& box, const Box& area) {
        return area.lo.x <= box.hi.x && area.hi.x >= box.lo.x && area.lo.y <= box.hi.y &&
               area.hi.y >= box.lo.y;
    }

    static bool ShowsMostOf(const Box& visible, const Box& extents) {
        const double w = std::min(visible.hi.x, extents.hi.x) - std::max(visible.lo.x, extents.lo.x);
        const double h = std::min(visible.hi.y, extents.hi.y) - std::max(visible.lo.y, extents.lo.y);
        if (w <= 0.0 || h <= 0.0) return false;
        const double all = (extents.hi.x - extents.lo.x) * (extents.hi.y - extents.lo.y);
        return all <= 0.0 || w * h > 0.25 * all;
    }

    // Entities of a layer mostly come in runs (a pattern's parts follow their
    // polyline): the last layer looked up is compared before the table.
    const LayerLook& Look(const std::string& name) {
        if (lastLook_ && name == *lastLookName_) return *lastLook_;
        auto it = layers_.find(name);
        if (it == layers_.end()) {
            LayerLook look;
            if (const Layer* layer = doc_.Layers().Find(name)) {
                look = {layer->on, layer->colour, layer->lineType, layer->lineWeight};
            }
            if (frozen_.count(NameKey(name))) look.on = false;
            it = layers_.emplace(name, look).first;
        }
        lastLookName_ = &it->first;
        lastLook_ = &it->second;
        return it->second;
    }

    bool Clipped(const Box& box) const {
        if (paper_ || !clipPlanes_ || box.IsEmpty()) return false;
        for (const ClipPlane& plane : *clipPlanes_) {
            bool anyInside = false;
            for (int i = 0; i < 8 && !anyInside; ++i) {
                const Point3 c{i & 1 ? box.hi.x : box.lo.x, i & 2 ? box.hi.y : box.lo.y,
                               i & 4 ? box.hi.z : box.lo.z};
                const Point3 d = c - plane.point;
                anyInside = d.x * plane.normal.x + d.y * plane.normal.y + d.z * plane.normal.z >= 0.0;
            }
            if (!anyInside) return true;
        }
        return false;
    }

    void DrawTop(Entity& e) {
        if (!e.visible || (options_.plotting && e.plotState == 2)) return;
        const Box& box = e.IndexedBox();
        if (!box.IsEmpty() && !MeetsInPlan(box, visible_)) return;
        const LayerLook* layer = &Look(e.layer);
        if (!layer->on || Clipped(box)) return;
        if (hooks_ && hooks_->perEntity) {
            bool draw = true;
            lastDot_.valid = false; // the hook may draw
            hooks_->perEntity(e, painter_, draw);
            if (!draw) return;
            layer = &Look(e.layer); // the hook may have moved the entity to another layer
        }
        if (plan_ && !box.IsEmpty() && box.hi.x - box.lo.x < pixel_ && box.hi.y - box.lo.y < pixel_ &&
            DrawsAsDot(e.Kind())) {
            if (!std::isfinite(box.lo.x + box.lo.y + box.hi.x + box.hi.y)) return Skip(e);
            DrawDot({(box.lo.x + box.hi.x) / 2.0, (box.lo.y + box.hi.y) / 2.0, box.lo.z},
                    ColourOf(e, *layer));
            ++stats.dotted;
            return;
        }
        lastDot_.valid = false; // what is drawn now may cover the last dot's pixel
        DrawOnLayer(e, *layer, Inherited{});
    }

    // The pixel of an entity below a pixel. A pattern's parts at a wide view
    // fall several to a pixel, one after another: a dot on the pixel the dot
    // just before it painted in the same colour, with nothing drawn between
    // them, leaves the picture as it is and is not drawn again.
    bool DrawsAsDot(EntityKind kind) const {
        return kind != EntityKind::Viewport && !(kind == EntityKind::Point && pointSymbols_);
    }

    // The view's own plan conversion, its terms worked out once per pass (the
    // same sums in the same order, so the same pixel).
    PixelPoint PlanPixel(Point3 p) const {
        return {planLeft_ + (p.x - planTarget_.x) * planScale_,
                planTop_ - (p.y - planTarget_.y) * planScale_};
    }

    void DrawDot(Point3 at, Rgb colour) {
        const PixelPoint p = PlanPixel(at);
        const double x = std::floor(p.x), y = std::floor(p.y);
        if (lastDot_.valid && x == lastDot_.x && y == lastDot_.y && colour == lastDot_.colour) return;
        lastDot_ = {true, x, y, colour};
        painter_.DotAtPixel(p, colour);
    }

    void Skip(const Entity& e) {
        if (stats.skipped++ == 0)
            LogViewProblem("entity " + e.HandleString() + " (" + e.TypeName() +
                           ") has a coordinate that is not a number and is not drawn");
    }

    // The drawn colour of an entity of the layout itself (no insert around it).
    Rgb ColourOf(const Entity& e, const LayerLook& layer) const {
        if (options_.forceColour) return *options_.forceColour;
        const int own = e.colour;
        const int colour = own == kColourByLayer || own == kColourByBlock ? layer.colour : own;
        return colour >= 0 && colour <= kColourByLayer ? drawn_[colour]
                                                       : DrawnColour(colour, options_.background);
    }

    void UsePen(const Entity& e, const LayerLook& layer, const Inherited& in) {
        const int colour = ResolveColour(e.colour, layer.colour, in.insideBlock, in.colour);
        const int weight = ResolveWeight(e.lineWeight, layer.weight, in.insideBlock, in.weight);
        const double mm = (weight < 0 ? kDefaultWeight : weight) / 100.0;
        const double px = mm * options_.pixelsPerMillimetre;
        const Rgb rgb = options_.forceColour                      ? *options_.forceColour
                        : colour >= 0 && colour <= kColourByLayer ? drawn_[colour]
                                                                  : DrawnColour(colour, options_.background);
        painter_.SetPenPixels(rgb, px < 1.0 ? 0.0 : px);
    }

    void UseLineType(const Entity& e, const LayerLook& layer, const Inherited& in) {
        if (!options_.forceDashPixels.empty()) {
            std::vector<double> pattern = options_.forceDashPixels;
            for (double& d : pattern) d *= pixel_;
            painter_.SetDashes(std::move(pattern));
            return;
        }
        const int number = ResolveLineType(e.lineType, layer.lineType, in.insideBlock, in.lineType);
        const LineType* type = FindLineType(number);
        if (type)
            painter_.SetDashes(type->pattern, e.lineTypeScale);
        else
            painter_.SetDashes({});
    }

    // Most entities of a drawing share a line type: the last one found is kept.
    const LineType* FindLineType(int number) {
        if (!lastLineTypeKnown_ || number != lastLineTypeNumber_) {
            lastLineTypeKnown_ = true;
            lastLineTypeNumber_ = number;
            lastLineType_ = doc_.Tables().FindLineType(number);
        }
        return lastLineType_;
    }

    void Draw(const Entity& e, const Inherited& in) { DrawOnLayer(e, Look(e.layer), in); }

    // An entity on a line type of gaps only (the invisible line type a pattern
    // line style leaves its polyline on) shows nothing but a fill: skipped
    // before its pen is even set, since drawings hold many of them.
    bool Invisible(const Entity& e, const LayerLook& layer, const Inherited& in) {
        if (!options_.forceDashPixels.empty()) return false;
        const auto* polyline = As<PolylineEntity>(&e);
        if ((polyline && polyline->fillStyle != kFillNone) || e.Kind() == EntityKind::Insert) return false;
        const LineType* type =
            FindLineType(ResolveLineType(e.lineType, layer.lineType, in.insideBlock, in.lineType));
        return type && !type->pattern.empty() &&
               std::all_of(type->pattern.begin(), type->pattern.end(), [](double d) { return d < 0.0; });
    }

    void DrawOnLayer(const Entity& e, const LayerLook& layer, const Inherited& in) {
        if (in.insideBlock && (!layer.on || !e.visible)) return;
        if (Invisible(e, layer, in)) return; // draws nothing, so its coordinates are never read
        if (!AllFinite(e)) return Skip(e);
        UsePen(e, layer, in);
        UseLineType(e, layer, in);
        ++stats.drawn;
        VisitKind(e, [&](const auto& kind) { DrawKind(kind, e, layer, in); });
    }

    void DrawKind(const PointEntity& p, const Entity&, const LayerLook&, const Inherited&) {
        const int mode = doc_.settings.pointDisplayMode;
        if (mode == 0) return painter_.Dot(p.position);
        const double r =
            doc_.settings.pointDisplaySize > 0 ? doc_.settings.pointDisplaySize / 2.0 : 3.0 * pixel_;
        const Point3 c = p.position;
        painter_.SetDashes({});
        if (mode & 32) painter_.Circle(c, r);
        if ((mode & 3) == 3) {
            painter_.Line({c.x - r, c.y - r, c.z}, {c.x + r, c.y + r, c.z});
            painter_.Line({c.x - r, c.y + r, c.z}, {c.x + r, c.y - r, c.z});
        } else {
            painter_.Line({c.x - r, c.y, c.z}, {c.x + r, c.y, c.z});
            painter_.Line({c.x, c.y - r, c.z}, {c.x, c.y + r, c.z});
        }
    }
    void DrawKind(const LineEntity& l, const Entity&, const LayerLook&, const Inherited&) {
        painter_.Line(l.start, l.end);
    }
    void DrawKind(const PolylineEntity& pl, const Entity& e, const LayerLook& layer, const Inherited& in) {
        if (pl.vertices.empty()) return;
        if (painter_.DrawsNothing() && pl.fillStyle == kFillNone) return; // the invisible line type
        if (pl.HasWidth()) return DrawBand(pl);
        const bool bulged = std::any_of(pl.vertices.begin(), pl.vertices.end(),
                                        [](const Vertex& v) { return v.bulge != 0.0; });
        std::vector<Point3>& points = points_;
        if (bulged) {
            points = pl.SampledPoints(0.1);
        } else {
            points.clear();
            for (const Vertex& v : pl.vertices) points.push_back(v.point);
        }
        if (pl.fillStyle == kFillSolid && pl.IsClosed()) painter_.Polygon(points, kPolygonFilled);
        if (pl.fillStyle >= kFillFirstPlain && pl.IsClosed() && DrawHatch(pl, points))
            UseLineType(e, layer, in);                // the hatch lines are drawn continuous
        const bool closed = pl.IsClosed() && !bulged; // sampled points already close the figure
        painter_.Polyline(points, closed, (pl.flags & kPolylineContinuousPattern) != 0);
    }
    // The hatch of a closed polyline, in the outline's pen: plain fills 2 to 7
    // keep their lines a fixed number of pixels apart at any zoom, patterns
    // scale with the drawing; a pattern too dense to tell its lines apart on
    // the screen is drawn as a solid fill. False when nothing was drawn.
    bool DrawHatch(const PolylineEntity& pl, const std::vector<Point3>& points) {
        const HatchPattern* pattern = nullptr;
        HatchPattern plain;
        double scale = pl.hatchScale;
        if (pl.fillStyle <= kFillLastPlain) {
            plain = PlainFillPattern(pl.fillStyle);
            pattern = &plain;
            scale = kPlainFillPixels * pixel_;
        } else if (pl.fillStyle == kFillPattern) {
            pattern = doc_.Tables().HatchPatterns().Find(pl.hatchName);
        }
        if (!pattern || pattern->lines.empty()) return false;
        if (NarrowestSpacing(*pattern, scale) < kDensestHatchPixels * pixel_) {
            painter_.Polygon(points, kPolygonFilled);
            return false;
        }
        hatch_.clear();
        const double angle = pl.fillStyle == kFillPattern ? pl.hatchAngle : 0.0; // plain fills keep their own
        HatchSegments(points, *pattern, scale, angle, hatch_, kMaxHatchSegments);
        painter_.SetDashes({});
        for (const HatchSegment& s : hatch_) painter_.Line(s.start, s.end);
        return true;
    }
    // A polyline with widths: each segment (arcs in short steps) filled as a
    // band whose width runs from the segment's start width to its end width.
    void DrawBand(const PolylineEntity& pl) {
        painter_.SetDashes({});
        for (size_t i = 0; i < pl.SegmentCount(); ++i) {
            const Vertex& a = pl.SegmentStart(i);
            const SegmentWidth w = pl.WidthOfSegment(i);
            const std::vector<Point3> points = SampleBulge(a.point, pl.SegmentEnd(i).point, a.bulge, 0.1);
            const double steps = double(points.size() - 1);
            for (size_t k = 1; k < points.size(); ++k) {
                const double w0 = w.start + (w.end - w.start) * double(k - 1) / steps;
                const double w1 = w.start + (w.end - w.start) * double(k) / steps;
                DrawBandStep(points[k - 1], points[k], w0 / 2.0, w1 / 2.0);
            }
        }
    }
    void DrawBandStep(Point3 p, Point3 q, double halfStart, double halfEnd) {
        const double length = PlanDistance(p, q);
        if (length == 0.0) return;
        if (std::max(halfStart, halfEnd) * 2.0 < pixel_) return painter_.Line(p, q);
        const double nx = -(q.y - p.y) / length, ny = (q.x - p.x) / length;
        band_ = {{p.x + nx * halfStart, p.y + ny * halfStart, p.z},
                 {q.x + nx * halfEnd, q.y + ny * halfEnd, q.z},
                 {q.x - nx * halfEnd, q.y - ny * halfEnd, q.z},
                 {p.x - nx * halfStart, p.y - ny * halfStart, p.z}};
        painter_.Polygon(band_, kPolygonFilled);
    }
    void DrawKind(const TextEntity& t, const Entity&, const LayerLook&, const Inherited&) {
        painter_.SetDashes({});
        TextStyleSpec style;
        if (const TextStyle* s = doc_.Tables().TextStyles().Find(t.styleName)) style.font = s->font;
        style.widthFactor = t.widthFactor;
        painter_.Text(t, style);
    }
    void DrawKind(const InsertEntity& ins, const Entity& e, const LayerLook& layer, const Inherited& in) {
        const Block* block = doc_.FindBlock(ins.blockName);
        if (!block || in.depth >= kMaxBlockDepth) return;
        Inherited inner;
        inner.insideBlock = true;
        inner.colour = ResolveColour(e.colour, layer.colour, in.insideBlock, in.colour);
        inner.lineType = ResolveLineType(e.lineType, layer.lineType, in.insideBlock, in.lineType);
        inner.weight = ResolveWeight(e.lineWeight, layer.weight, in.insideBlock, in.weight);
        inner.depth = in.depth + 1;
        const EngineMatrix m = Placement(ins, *block);
        const bool stretched = !KeepsPlanShapes(m);
        for (const auto& part : block->entities) {
            if (stretched && MayChangeKind(*part)) {
                DrawStretched(*part, m, inner);
                continue;
            }
            Entity& placed = Placed(*part, in.depth);
            placed.Transform(m);
            Draw(placed, inner);
        }
    }

    // Under a stretch, circles and arcs become ellipses and a turned nested
    // insert its own parts (BlockPlacement); these few are placed as copies.
    static bool MayChangeKind(const Entity& part) {
        const EntityKind kind = part.Kind();
        return kind == EntityKind::Circle || kind == EntityKind::Arc || kind == EntityKind::Insert;
    }
    void DrawStretched(const Entity& part, const EngineMatrix& m, const Inherited& in) {
        std::vector<std::unique_ptr<Entity>> placed;
        PlacePart(part, m, &doc_, placed, in.depth);
        for (const auto& p : placed) Draw(*p, in);
    }

    // The insert's BlockToWorld, the scaling and turn kept from the insert
    // before when they are the same (a drawing's symbols mostly are).
    EngineMatrix Placement(const InsertEntity& ins, const Block& block) {
        const std::array<double, 4> shape{ins.rotation, ins.xScale, ins.yScale, ins.zScale};
        if (&block != placementBlock_ || shape != placementShape_ || block.basePoint != placementBase_) {
            placementBlock_ = &block;
            placementShape_ = shape;
            placementBase_ = block.basePoint;
            placement_ = ins.BlockToInsertion(block);
        }
        EngineMatrix m = placement_;
        m.Translate(ins.insertion.x, ins.insertion.y, ins.insertion.z);
        return m;
    }

    // A copy of a block part to place by an insert: one per part and nesting
    // depth, reused from insert to insert (a drawing of many symbols would
    // otherwise allocate a copy of every part of every symbol).
    Entity& Placed(const Entity& part, int depth) {
        std::unique_ptr<Entity>& copy = placedParts_[size_t(depth)][&part];
        if (copy && copy->Kind() == part.Kind())
            copy->AssignState(part);
        else
            copy = part.Clone();
        return *copy;
    }
    void DrawKind(const CircleEntity& c, const Entity&, const LayerLook&, const Inherited&) {
        painter_.Circle(c.centre, c.radius);
    }
    void DrawKind(const ArcEntity& a, const Entity&, const LayerLook&, const Inherited&) {
        painter_.Arc(a.centre, a.radius, a.startAngle, a.startAngle + a.Sweep());
    }
    void DrawKind(const ImageEntity& img, const Entity&, const LayerLook&, const Inherited&) {
        const auto corners = img.Corners();
        std::string file = img.fileName;
        if (file.rfind(".\\", 0) == 0 || file.rfind("./", 0) == 0) file = file.substr(2);
        if (!file.empty() && file[0] != '/' && !options_.pictureFolder.empty())
            file = options_.pictureFolder + "/" + file;
        if (!painter_.Picture(file, corners[0], corners[1], corners[3])) {
            painter_.SetDashes({});
            painter_.Polygon({corners.begin(), corners.end()}, kPolygonOutline);
        }
    }
    void DrawKind(const ViewportEntity& vp, const Entity&, const LayerLook&, const Inherited&) {
        if (!paper_) return;
        const double hw = vp.width / 2.0, hh = vp.height / 2.0;
        const Point3 c = vp.centre;
        painter_.SetDashes({});
        painter_.Polygon({{c.x - hw, c.y - hh, 0},
                          {c.x + hw, c.y - hh, 0},
                          {c.x + hw, c.y + hh, 0},
                          {c.x - hw, c.y + hh, 0}},
                         kPolygonOutline);
        if (vp.on == 0 || !(vp.viewHeight > 0.0) || !(vp.height > 0.0) || !(vp.width > 0.0)) return;
        const PixelPoint topLeft = painter_.WorldToPixel({c.x - hw, c.y + hh, 0});
        ViewTransform sub;
        if (!sub.SetPixelArea(topLeft.x, topLeft.y, vp.width / pixel_, vp.height / pixel_)) return;
        ViewState view;
        view.target = vp.viewCentre;
        view.height = vp.viewHeight;
        view.twist = vp.viewRotation.z * kPi / 180.0;
        if (!sub.SetView(view)) return;
        std::unique_ptr<Painter> inner = painter_.SubPainter(sub);
        if (!inner) return;
        Pass model(doc_, *inner, options_, nullptr, &vp.frozenLayers);
        model.DrawLayout(doc_.Model());
        stats.drawn += model.stats.drawn;
        stats.dotted += model.stats.dotted;
        stats.skipped += model.stats.skipped;
    }
    void DrawKind(const Face3DEntity& f, const Entity&, const LayerLook&, const Inherited&) {
        std::vector<Point3> corners(f.corners.begin(), f.corners.end());
        if (corners[3] == corners[2]) corners.pop_back();
        if (Shaded()) {
            const Rgb edge = painter_.PenColour();
            painter_.SetPenPixels(Shade(edge, corners), 0.0);
            painter_.Polygon(corners, kPolygonFilled);
            painter_.SetPenPixels(edge, 0.0);
            if (options_.renderMode == kRenderShaded) return;
        }
        painter_.Polygon(corners, kPolygonOutline);
    }
    void DrawKind(const DimensionEntity& d, const Entity&, const LayerLook&, const Inherited& in) {
        for (const auto& part : d.Explode(&doc_)) Draw(*part, in);
    }

    // A face's colour lit by its slope: a light from the north-west, high
    // above, on the face's upward normal with the levels exaggerated (a site's
    // slopes are gentle), so that the faces of a surface seen from any side
    // tell its shape; a flat face takes a middle tone.
    Rgb Shade(Rgb colour, const std::vector<Point3>& c) const {
        constexpr double kRelief = 4.0;
        const Point3 u{c[1].x - c[0].x, c[1].y - c[0].y, (c[1].z - c[0].z) * kRelief};
        const Point3 v{c[2].x - c[0].x, c[2].y - c[0].y, (c[2].z - c[0].z) * kRelief};
        Point3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double len = std::sqrt(Dot(n, n));
        if (!(len > 0)) return colour;
        if (n.z < 0) n = {-n.x, -n.y, -n.z};
        const Point3 light{-0.5, 0.5, std::sqrt(0.5)};
        const double f = 0.25 + 0.75 * std::max(0.0, Dot(n, light) / len);
        return {std::uint8_t(colour.r * f), std::uint8_t(colour.g * f), std::uint8_t(colour.b * f)};
    }

    const Document& doc_;
    Painter& painter_;
    const RenderOptions& options_;
    const DrawHooks* hooks_;
    std::unordered_set<std::string> frozen_;
    std::unordered_map<std::string, LayerLook, ShortNameHash> layers_;
    const std::vector<ClipPlane>* clipPlanes_ = nullptr;
    Box visible_;
    std::vector<Point3> points_; // reused for every polyline
    std::vector<Point3> band_;   // reused for every step of a band
    std::array<std::unordered_map<const Entity*, std::unique_ptr<Entity>>, kMaxBlockDepth> placedParts_;
    const Block* placementBlock_ = nullptr; // the block, base point and shape placement_ was made for
    Point3 placementBase_;
    std::array<double, 4> placementShape_{};
    EngineMatrix placement_;
    bool paper_ = false;
    double pixel_ = 1.0;
    bool plan_ = true; // a plan view: its conversion terms
    double planScale_ = 1.0, planLeft_ = 0.0, planTop_ = 0.0;
    Point3 planTarget_;
    std::array<Rgb, kColourByLayer + 1> drawn_; // each palette index over this background
    bool pointSymbols_ = false;                 // points draw a symbol of at least a pixel
    std::vector<HatchSegment> hatch_;
    bool lastLineTypeKnown_ = false;
    int lastLineTypeNumber_ = 0;
    const LineType* lastLineType_ = nullptr;
    const std::string* lastLookName_ = nullptr; // the last layer looked up (a key of layers_)
    const LayerLook* lastLook_ = nullptr;
    struct LastDot {
        bool valid = false;
        double x = 0.0, y = 0.0; // its pixel's column and row
        Rgb colour;
    } lastDot_;
};

} // namespace

void RenderEntities(const Document& doc, const std::vector<const Entity*>& entities, Painter& painter,
                    const RenderOptions& options) {
    Pass pass(doc, painter, options, nullptr);
    pass.DrawChosen(entities);
}

RenderStats RenderLayout(const Document& doc, const Layout* layout, Painter& painter,
                         const RenderOptions& options, const DrawHooks* hooks) {
    const Layout& shown = layout ? *layout : doc.ActiveLayout();
    painter.renderState = 1;
    if (options.fillBackground) painter.FillWindow(options.background);
    painter.renderState = 0;
    if (hooks && hooks->beforeDraw) hooks->beforeDraw(painter);
    Pass pass(doc, painter, options, hooks);
    pass.DrawLayout(shown);
    if (hooks && hooks->afterDraw) hooks->afterDraw(painter);
    return pass.stats;
}

} // namespace cadengine
