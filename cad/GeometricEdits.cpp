#include "GeometricEdits.h"

#include "core/QivChainage.h"
#include "core/VbNumber.h"
#include "platform/cadengine/GeometryEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

namespace cad {

using cadengine::As;
using cadengine::Document;
using cadengine::Entity;
using cadengine::InsertEntity;
using cadengine::LineEntity;
using cadengine::Point3;
using cadengine::PolylineEntity;
using cadengine::SelectionSet;
using cadengine::Vertex;
using cadengine::VertexList;

namespace {

constexpr double kCloseGap = 0.01; // polyline ends closer than this close it (PolyFiller)
// The join of a chain of touching contours: ends whose "0.000" texts agree lie
// less than 0.001 apart, so the join must accept that.
constexpr double kJoinTolerance = 0.001;
constexpr int kSolidFill = 1;
const char* const kContourLayers[] = {"$DTM-CONTOUR-MAJ", "$DTM-CONTOUR-MIN"};

std::vector<Point3> PointsOf(const PolylineEntity& p) {
    std::vector<Point3> points;
    for (const Vertex& v : p.vertices) points.push_back(v.point);
    return points;
}

void SetPoints(PolylineEntity& p, const std::vector<Point3>& points) {
    p.vertices.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) p.vertices[i].point = points[i];
}

// A detached copy with z 0 at every vertex.
std::unique_ptr<Entity> FlatCopy(const Entity& e) {
    std::unique_ptr<Entity> copy = e.Clone();
    if (auto* p = As<PolylineEntity>(copy.get()))
        for (Vertex& v : p->vertices) v.point.z = 0.0;
    else if (auto* l = As<LineEntity>(copy.get()))
        l->start.z = l->end.z = 0.0;
    return copy;
}

// The picked polyline takes the plan position (and the end bulges) of the
// extended copy's two ends; its heights stay.
void CopyExtendedEnds(Document& doc, PolylineEntity& picked, const PolylineEntity& extended) {
    doc.EditAs<PolylineEntity>(picked, [&](PolylineEntity& p) {
        if (p.vertices.size() != extended.vertices.size() || p.vertices.empty()) return;
        for (size_t i : {size_t(0), p.vertices.size() - 1}) {
            p.vertices[i].point.x = extended.vertices[i].point.x;
            p.vertices[i].point.y = extended.vertices[i].point.y;
            p.vertices[i].bulge = extended.vertices[i].bulge;
        }
        if (p.vertices.size() > 1)
            p.vertices[p.vertices.size() - 2].bulge = extended.vertices.end()[-2].bulge;
    });
}

Point3 Polar(Point3 from, double bearing, double distance) {
    return {from.x + distance * std::sin(bearing), from.y + distance * std::cos(bearing), from.z};
}

double Bearing(Point3 a, Point3 b) {
    return std::atan2(b.x - a.x, b.y - a.y);
}

// The side reference point: 0.1 at right angles to the right of the first
// segment, from its middle (from its first vertex, the point would lie on the
// closing side of a closed string and tell no side).
Point3 RightOfFirstSegment(const std::vector<Point3>& points) {
    const Point3 middle = (points[0] + points[1]) * 0.5;
    return Polar(middle, Bearing(points[0], points[1]) + cadengine::kPi / 2, 0.1);
}

Point3 PointOfVector(const std::vector<double>& p) {
    return {p.size() > 0 ? p[0] : 0.0, p.size() > 1 ? p[1] : 0.0, p.size() > 2 ? p[2] : 0.0};
}

// Per-vertex offsets from "v0,v1,...," text (a field that is no number counts 0).
std::vector<double> OffsetList(const std::string& text) {
    std::vector<double> values;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        values.push_back(vb::Val(text.substr(start, comma - start)));
    return values;
}

bool PlainNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.-+ ") == std::string::npos;
}

// A closed string's offset ring: its first vertex becomes the corner where the
// first and last sides meet (kept as the offset gave it when they are
// parallel), and the repeated last vertex goes.
void CloseAtCorner(std::vector<Point3>& points) {
    Point3 corner;
    if (GetClosingCorner(points, corner)) points.front() = corner;
    points.pop_back();
}

// ---- the contour chain table ----

std::string EndText(Point3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", p.x, p.y, p.z);
    return text;
}

// Chains of touching polylines, found by the texts of their ends. Rows keep
// their ids; a merged row is marked dead, so "the first row" is the lowest live id.
class ChainTable {
public:
    void Add(Entity* e, const std::string& s, const std::string& en) {
        // The first rule that finds a row applies: start = s, end = s, start = e, end = e.
        struct Rule {
            const std::string& key;
            bool onStart;
            const std::string& other;
        };
        for (const Rule& r : {Rule{s, true, en}, Rule{s, false, en}, Rule{en, true, s}, Rule{en, false, s}}) {
            const int row = FirstRow(r.onStart ? starts_ : ends_, r.key, -1);
            if (row < 0) continue;
            Move(row, r.onStart, r.other);
            rows_[row].members.push_back(e);
            return;
        }
        rows_.push_back({{e}, s, en, true});
        starts_[s].insert(int(rows_.size()) - 1);
        ends_[en].insert(int(rows_.size()) - 1);
    }

    // One merge pass; true when it merged anything.
    bool MergePass() {
        bool merged = false;
        for (int i = 0; i < int(rows_.size()); ++i) {
            if (!rows_[i].live) continue;
            while (MergeInto(i)) merged = true;
        }
        return merged;
    }

    std::vector<std::vector<Entity*>> Chains() const {
        std::vector<std::vector<Entity*>> chains;
        for (const Row& r : rows_)
            if (r.live) chains.push_back(r.members);
        return chains;
    }

private:
    struct Row {
        std::vector<Entity*> members;
        std::string start, end;
        bool live;
    };
    using Index = std::unordered_map<std::string, std::set<int>>;

    static int FirstRow(const Index& index, const std::string& key, int after) {
        auto it = index.find(key);
        if (it == index.end()) return -1;
        auto row = it->second.upper_bound(after);
        return row == it->second.end() ? -1 : *row;
    }

    void Move(int row, bool onStart, const std::string& to) {
        Index& index = onStart ? starts_ : ends_;
        std::string& end = onStart ? rows_[row].start : rows_[row].end;
        index[end].erase(row);
        end = to;
        index[end].insert(row);
    }

    bool MergeInto(int i) {
        struct Rule {
            bool byStart;   // g is found by its start (else its end)
            bool iStart;    // row i's start is the key (else its end)
            bool takeStart; // row i's changed end takes g's start (else g's end)
        };
        for (const Rule& r : {Rule{true, true, false}, Rule{false, true, true}, Rule{true, false, false},
                              Rule{false, false, true}}) {
            const std::string key = r.iStart ? rows_[i].start : rows_[i].end;
            const int g = FirstRow(r.byStart ? starts_ : ends_, key, i);
            if (g < 0) continue;
            Move(i, r.iStart, r.takeStart ? rows_[g].start : rows_[g].end);
            rows_[i].members.insert(rows_[i].members.end(), rows_[g].members.begin(), rows_[g].members.end());
            starts_[rows_[g].start].erase(g);
            ends_[rows_[g].end].erase(g);
            rows_[g].live = false;
            return true;
        }
        return false;
    }

    std::vector<Row> rows_;
    Index starts_, ends_;
};

// Lines of the set become two-point polylines on their layer and colour.
void LinesToPolylines(Document& doc, SelectionSet& set) {
    std::vector<LineEntity*> lines;
    for (size_t i = 0; i < set.Count(); ++i)
        if (auto* l = As<LineEntity>(set.Item(i))) lines.push_back(l);
    for (LineEntity* line : lines) {
        auto p = doc.NewEntity<PolylineEntity>();
        p->vertices = {{line->start, 0.0}, {line->end, 0.0}};
        p->layer = line->layer;
        p->colour = line->colour;
        set.Add(doc.Add(std::move(p), line->Owner()));
        set.Remove(line);
        doc.Delete(line);
    }
}

std::vector<PolylineEntity*> ContourPolylines(Document& doc) {
    std::vector<PolylineEntity*> found;
    for (size_t i = 0; i < doc.Model().entities.Count(); ++i)
        if (auto* p = As<PolylineEntity>(doc.Model().entities.Item(i)))
            for (const char* layer : kContourLayers)
                if (vb::UCase(p->layer) == layer) found.push_back(p);
    return found;
}

bool InsidePolygon(const std::vector<Qivutils::pt3d>& ring, const cadengine::Box& box, Point3 p) {
    if (!box.ContainsPlan(p)) return false;
    return CurveFitting::isPtInArea({p.x, p.y, p.z}, ring, int32_t(ring.size()));
}

// Removes the entity's points inside the outline; true when the entity was deleted.
bool RemovePointsInside(Document& doc, const PolylineEntity& outline, Entity& e) {
    std::vector<Qivutils::pt3d> ring;
    cadengine::Box box;
    for (const Vertex& v : outline.vertices)
        ring.push_back({v.point.x, v.point.y, v.point.z}), box.Add(v.point);
    if (ring.empty()) return false;
    ring.push_back(ring.front());
    if (auto* line = As<LineEntity>(&e)) {
        if (!InsidePolygon(ring, box, line->start) && !InsidePolygon(ring, box, line->end)) return false;
        doc.Delete(line);
        return true;
    }
    auto* p = As<PolylineEntity>(&e);
    if (!p) return false;
    VertexList kept;
    for (const Vertex& v : p->vertices)
        if (!InsidePolygon(ring, box, v.point)) kept.push_back(v);
    if (kept.empty()) {
        doc.Delete(p);
        return true;
    }
    if (kept.size() != p->vertices.size())
        doc.EditAs<PolylineEntity>(*p, [&](PolylineEntity& x) { x.vertices = kept; });
    return false;
}

} // namespace

Entity* FirstMember(const SelectionSet* set) {
    if (!set) return nullptr;
    for (size_t i = 0; i < set->Count(); ++i)
        if (Entity* e = set->Item(i)) return e;
    return nullptr;
}

int TrimEntity(Document& doc, const SelectionSet* boundary, Point3 pick, double tolerance) {
    Entity* picked = doc.EntityAt(pick, tolerance);
    Entity* edge = FirstMember(boundary);
    if (!picked || !edge) return 0;
    return cadengine::Trim(doc, *edge, *picked, pick);
}

int ExtendPolylineInPlan(Document& doc, const SelectionSet* boundary, Point3 pick, double tolerance) {
    const cadengine::SelectionFilter polylines{{"VDPOLYLINE"}, {}, {}};
    auto* picked = As<PolylineEntity>(doc.EntityAt(pick, tolerance, &polylines));
    Entity* edge = FirstMember(boundary);
    if (!picked || !edge || edge == picked) return 0;
    Document scratch; // the flattened copies never enter the drawing
    Entity* flatEdge = scratch.Add(FlatCopy(*edge));
    auto* flatPicked = As<PolylineEntity>(scratch.Add(FlatCopy(*picked)));
    const int result = cadengine::Extend(scratch, *flatEdge, *flatPicked, {pick.x, pick.y, 0.0});
    if (result != 0) CopyExtendedEnds(doc, *picked, *flatPicked);
    return result;
}

std::vector<Entity*> NiceExplode(Document& doc, InsertEntity& insert, bool keep) {
    const std::string layer = insert.layer;
    const int colour = insert.colour;
    std::vector<Entity*> parts = doc.Explode(insert, !keep);
    for (Entity* part : parts)
        doc.Edit(*part, [&](Entity& e) {
            e.layer = layer;
            if (e.colour == cadengine::kColourByBlock) e.colour = colour;
        });
    return parts;
}

void Make2D(Document& doc, Entity& figure) {
    if (auto* p = As<PolylineEntity>(&figure))
        doc.EditAs<PolylineEntity>(*p, [](PolylineEntity& x) {
            for (Vertex& v : x.vertices) v.point.z = 0.0;
        });
    else if (auto* l = As<LineEntity>(&figure))
        doc.EditAs<LineEntity>(*l, [](LineEntity& x) { x.start.z = x.end.z = 0.0; });
}

std::vector<Point3> ExtendPolyEnds(std::vector<Point3> points, double d) {
    if (points.size() < 2) return points;
    auto moveAway = [d](Point3& end, Point3 from) {
        const double z = end.z;
        end = Polar(end, Bearing(from, end), d);
        end.z = z;
    };
    moveAway(points.front(), points[1]);
    moveAway(points.back(), points.end()[-2]);
    return points;
}

bool ExtendConstruction(const Entity* polyline, double d, Point3& closeTo) {
    const auto* p = As<PolylineEntity>(polyline);
    if (!p || p->vertices.size() < 2) return false;
    const std::vector<Point3> points = PointsOf(*p);
    const std::vector<Point3> extended = ExtendPolyEnds(points, d);
    const bool first =
        cadengine::PlanDistance(closeTo, points.front()) < cadengine::PlanDistance(closeTo, points.back());
    closeTo = first ? extended.front() : extended.back();
    return true;
}

bool GetClosingCorner(const std::vector<Point3>& points, Point3& corner) {
    if (points.size() < 3) return false;
    const Point3 a = points[0], b = points[1], c = points.end()[-2], d = points.back();
    const double dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = d.x - c.x, dy2 = d.y - c.y;
    const double det = dx1 * dy2 - dy1 * dx2;
    if (std::fabs(det) < 1e-12 * (std::hypot(dx1, dy1) * std::hypot(dx2, dy2) + 1e-300)) return false;
    const double t = ((c.x - a.x) * dy2 - (c.y - a.y) * dx2) / det;
    corner = {a.x + t * dx1, a.y + t * dy1, 0.0};
    return true;
}

std::vector<Point3> OffsetPerVertex(std::vector<Point3> points, const std::vector<double>& values,
                                    bool closed) {
    if (points.size() < 2) return points;
    const Point3 side = RightOfFirstSegment(points);
    const bool uniform = !values.empty() &&
                         std::all_of(values.begin(), values.end(), [&](double v) { return v == values[0]; });
    if (uniform && values[0] != 0.0) {
        points = cadengine::OffsetPointList(points, values[0], side);
    } else if (!uniform) {
        const std::vector<Point3> source = points;
        for (size_t i = 0; i < points.size() && i < values.size(); ++i)
            if (values[i] != 0.0) points[i] = cadengine::OffsetPointList(source, values[i], side)[i];
    }
    if (closed) CloseAtCorner(points);
    return points;
}

namespace {

// The copy's own vertices offset by the values (one per vertex, a closed copy
// with one more for its closing vertex); false when every value is 0.
bool OffsetCopyVertices(Document& doc, PolylineEntity& copy, std::vector<double> values, bool uniform) {
    std::vector<Point3> points = PointsOf(copy);
    const bool closed = copy.IsClosed();
    if (closed) points.push_back(points.front());
    if (uniform) values.resize(points.size(), values.empty() ? 0.0 : values[0]);
    if (std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; })) return false;
    const std::vector<Point3> result = OffsetPerVertex(points, values, closed);
    doc.EditAs<PolylineEntity>(copy, [&](PolylineEntity& p) {
        SetPoints(p, result);
        p.SetClosed(closed);
    });
    return true;
}

} // namespace

bool OffsetPolylineCopy(Document& doc, PolylineEntity& copy, const std::string& offsets) {
    if (offsets.empty() || copy.vertices.size() < 2 || copy.Length() == 0.0) return false;
    if (PlainNumber(offsets)) return OffsetCopyVertices(doc, copy, {vb::Val(offsets)}, true);
    return OffsetCopyVertices(doc, copy, OffsetList(offsets), false);
}

bool OffsetPolylineByFormula(Document& doc, PolylineEntity& copy, const std::string& formula,
                             const std::string& master, OffsetFormulaSource& source) {
    if (formula.empty() || copy.vertices.size() < 2 || copy.Length() == 0.0) return false;
    const bool closed = copy.IsClosed();
    const std::string list = source.FullOffsets(master, formula, closed);
    const std::vector<double> values = OffsetList(list);
    if (values.empty()) return false;
    if (std::all_of(values.begin(), values.end(), [&](double v) { return v == values[0]; }))
        return OffsetCopyVertices(doc, copy, {values[0]}, true); // one offset for the whole string
    std::vector<Point3> points;
    for (const std::vector<double>& p : source.StringPoints(master)) points.push_back(PointOfVector(p));
    if (points.size() < 2) return false;
    if (closed) points.push_back(points.front());
    OffsetFormulaSource::Points offset;
    for (const Point3& p : OffsetPerVertex(points, values, closed)) offset.push_back({p.x, p.y, p.z});
    std::vector<Point3> fitted;
    for (const std::vector<double>& p : source.CurveFitted(master, offset))
        fitted.push_back(PointOfVector(p));
    doc.EditAs<PolylineEntity>(copy, [&](PolylineEntity& p) {
        SetPoints(p, fitted);
        p.SetClosed(closed);
    });
    return true;
}

PolylineEntity* AddParallelTowards(Document& doc, PolylineEntity& polyline, double distance, Point3 side) {
    if (polyline.vertices.size() < 2) return nullptr;
    auto pieces = cadengine::OffsetPolyline(polyline.vertices, polyline.IsClosed(), distance, side);
    if (pieces.empty()) return nullptr;
    auto* copy = As<PolylineEntity>(doc.Copy(polyline, polyline.Owner()));
    doc.EditAs<PolylineEntity>(*copy, [&](PolylineEntity& p) {
        p.vertices = pieces.front();
        p.highlight = false;
        if (p.IsClosed() && p.vertices.size() > 1) p.vertices.pop_back(); // the ring repeats its first vertex
    });
    return copy;
}

PolylineEntity* AddParallel(Document& doc, PolylineEntity& polyline, double signedDistance) {
    if (polyline.vertices.empty()) return nullptr;
    const Point3 side = Polar(polyline.vertices.front().point, cadengine::kPi / 2, signedDistance);
    return AddParallelTowards(doc, polyline, std::fabs(signedDistance), side);
}

int JoinAllTouchingLines(Document& doc, SelectionSet* selectedOnly,
                         const std::function<void(double)>& progress) {
    if (selectedOnly) LinesToPolylines(doc, *selectedOnly);
    auto report = [&](size_t i, size_t n) {
        if (progress && n) progress(double(i) / double(n));
    };
    const std::vector<PolylineEntity*> candidates = ContourPolylines(doc);
    ChainTable table;
    for (size_t i = 0; i < candidates.size(); ++i) {
        PolylineEntity* p = candidates[i];
        report(i, candidates.size());
        if (p->vertices.empty() || (selectedOnly && !selectedOnly->Contains(p))) continue;
        table.Add(p, EndText(p->vertices.front().point), EndText(p->vertices.back().point));
    }
    while (table.MergePass()) {
    }
    int joined = 0;
    const auto chains = table.Chains();
    for (size_t i = 0; i < chains.size(); ++i) {
        report(i, chains.size());
        if (chains[i].size() < 2) continue;
        if (!cadengine::JoinPolylines(doc, chains[i], kJoinTolerance).empty()) {
            for (Entity* piece : chains[i]) doc.Delete(piece);
            ++joined;
        }
    }
    if (progress) progress(0.0);
    return joined;
}

int PolyFiller(Document& doc, const std::function<bool(const std::string& handle)>& keep) {
    int changed = 0;
    for (size_t i = 0; i < doc.Model().entities.Count(); ++i) {
        auto* p = As<PolylineEntity>(doc.Model().entities.Item(i));
        if (!p || p->vertices.empty() || (keep && keep(p->HandleString()))) continue;
        const bool closes =
            cadengine::PlanDistance(p->vertices.front().point, p->vertices.back().point) < kCloseGap;
        const std::string level = p->layer.size() > 0 && p->layer[0] == 'B' ? p->layer.substr(1, 4) : "";
        const bool levelled = p->layer.size() > 0 && p->layer[0] == 'B' &&
                              level.find_first_not_of("0123456789.-") == std::string::npos;
        if (!closes && !levelled) continue;
        doc.EditAs<PolylineEntity>(*p, [&](PolylineEntity& x) {
            if (closes) x.SetClosed(true), x.fillStyle = kSolidFill;
            if (levelled)
                for (Vertex& v : x.vertices) v.point.z = vb::Val(level) / 100.0;
        });
        ++changed;
    }
    return changed;
}

bool Damage(Document& doc, SelectionSet& set) {
    const PolylineEntity* outline = nullptr;
    std::vector<InsertEntity*> inserts;
    for (size_t i = 0; i < set.Count(); ++i) {
        if (auto* p = As<PolylineEntity>(set.Item(i))) outline = p;
        if (auto* insert = As<InsertEntity>(set.Item(i))) inserts.push_back(insert);
    }
    if (!outline) return false;
    const size_t m0 = doc.Model().entities.Count();
    for (InsertEntity* insert : inserts) NiceExplode(doc, *insert, false);
    // The exploded inserts left the list and their parts follow at its end.
    cadengine::EntityList& entities = doc.Model().entities;
    for (size_t i = m0 - std::min(m0, inserts.size()); i < entities.Count();) {
        Entity* e = entities.Item(i);
        const bool figure = As<LineEntity>(e) || As<PolylineEntity>(e);
        if (figure && e != outline && RemovePointsInside(doc, *outline, *e)) continue;
        ++i;
    }
    return true;
}

} // namespace cad
