/*
 * Computes the geometry of the drawing's entities: bounds, lengths, areas, distances to a point,
 * contact with a box, transforms and the splitting into simpler parts. Simple shapes answer from
 * their own fields, while inserts and dimensions explode into parts and put the question to those.
 * Polylines store arcs as bulges and work out centre, radius and sweep when a method needs them.
 * Inserts can nest, so their methods share a depth counter and a table of block boxes per thread,
 * both governed by DepthGuard. Transforms rewrite each entity's own parameters, using a mean scale
 * where a shape holds only one size.
 */
#include "Entities.h"

#include "BlockPlacement.h"
#include "ObjectFrame.h"

#include "Paths.h"
#include "Tables.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace cadengine {
namespace {

// Inserts can nest; a block that (wrongly) contains an insert of itself must not
// recurse for ever.
constexpr int kMaxBlockDepth = 32;
// Counts the guards alive on this thread. An insert's TouchesBox calls its Bounds, so one insert
// can hold two of them at once.
thread_local int blockDepth = 0;

// The boxes of each block's entities, in block coordinates, kept for the length
// of one outermost computation: a block inserted twice at each of 30 levels is
// then measured once, not 2^30 times. A block met again while its own boxes are
// being measured (one that inserts itself) counts as empty.
thread_local std::unordered_map<const Block*, std::vector<Box>> blockBoxes;

// Marks one insert method as running, for as long as the object lives. ChildBoxes may only be
// called while a guard exists, since the last guard to go is what empties the table.
struct DepthGuard {
    DepthGuard() { ++blockDepth; }
    ~DepthGuard() {
        // The keys are plain addresses and blocks can be edited between computations, so no box
        // may outlive the outermost guard.
        if (--blockDepth == 0) blockBoxes.clear();
    }
    bool TooDeep() const { return blockDepth > kMaxBlockDepth; }
};

// Returns the boxes of the block's entities, measuring them on the first request. The reference is
// good only until the table is cleared, so the caller must use it under its own guard.
const std::vector<Box>& ChildBoxes(const Block& block, const BlockSource* blocks) {
    // The empty entry goes in before any child is measured. An insert of the same block further
    // down finds it and gets no boxes, which ends the recursion.
    const auto [slot, isNew] = blockBoxes.try_emplace(&block);
    if (!isNew) return slot->second;
    // Collected in a local vector because measuring a child can add other blocks to the table and
    // make slot invalid.
    std::vector<Box> boxes;
    boxes.reserve(block.entities.Count());
    for (const auto& child : block.entities) boxes.push_back(child->Bounds(blocks));
    std::vector<Box>& kept = blockBoxes[&block]; // the map may have grown meanwhile
    kept = std::move(boxes);
    return kept;
}

Box BoxOfPoints(std::initializer_list<Point3> points) {
    Box box;
    for (Point3 p : points) box.Add(p);
    return box;
}

// With no points the box stays empty, which callers can test with IsEmpty.
template <class Points> Box BoxOf(const Points& points) {
    Box box;
    for (Point3 p : points) box.Add(p);
    return box;
}

// Exact bounds of a circular arc: its ends and the axis extremes it passes.
void AddArcBounds(Box& box, Point3 centre, double radius, double start, double sweep) {
    // A clockwise arc is taken from its other end, so that span is positive: start 0 with sweep
    // -90 degrees becomes from -90 with span 90.
    const double from = sweep >= 0 ? start : start + sweep;
    const double span = std::fabs(sweep);
    box.Add(Point3{centre.x + radius * std::cos(from), centre.y + radius * std::sin(from), centre.z});
    box.Add(Point3{centre.x + radius * std::cos(from + span), centre.y + radius * std::sin(from + span),
                   centre.z});
    // An axis direction lies on the arc when its anticlockwise angle from the first end is within
    // the span. For an arc from 45 to 135 degrees only the 90 degree axis passes (45 <= 90),
    // adding the top of the circle that neither end reaches.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double axis = quarter * kPi / 2;
        if (NormaliseAngle(axis - from) <= span)
            box.Add(Point3{centre.x + radius * std::cos(axis), centre.y + radius * std::sin(axis), centre.z});
    }
}

// Whether a polygonal chain (points in order) touches the box.
template <class Points> bool ChainTouchesBox(const Points& points, const Box& box) {
    // A single point has no segment for the loop to test, so it is checked by itself.
    if (points.size() == 1) return box.ContainsPlan(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        if (SegmentTouchesBox(points[i - 1], points[i], box)) return true;
    return false;
}

// Smallest plan distance from p to the chain's segments. An empty chain gives infinity, so it
// never wins a comparison with a real distance.
template <class Points> double ChainDistance(const Points& points, Point3 p) {
    if (points.size() == 1) return PlanDistance(points[0], p);
    double best = Box::kInf;
    for (size_t i = 1; i < points.size(); ++i)
        best = std::min(best, PlanDistanceToSegment(p, points[i - 1], points[i]));
    return best;
}

// An empty list gives infinity. Callers that want another answer for an entity without parts must
// check for that first.
double PartsDistance(const std::vector<std::unique_ptr<Entity>>& parts, Point3 p, const BlockSource* blocks) {
    double best = Box::kInf;
    for (const auto& part : parts) best = std::min(best, part->DistanceTo(p, blocks));
    return best;
}

// Stops at the first part that touches, so the order of the parts affects only the time taken.
bool PartsTouch(const std::vector<std::unique_ptr<Entity>>& parts, const Box& box,
                const BlockSource* blocks) {
    for (const auto& part : parts)
        if (part->TouchesBox(box, blocks)) return true;
    return false;
}

// Without parts the result is an empty box, not a box at the origin.
Box PartsBounds(const std::vector<std::unique_ptr<Entity>>& parts, const BlockSource* blocks) {
    Box box;
    for (const auto& part : parts) box.Add(part->Bounds(blocks));
    return box;
}

// Scale of lengths under the plan part of a (similarity) transform.
double PlanScale(const EngineMatrix& m) {
    // A uniform factor 3 gives determinant 9 and so scale 3. The absolute value keeps a mirror's
    // scale positive. With different factors, say 4 and 1, the result is their geometric mean, 2.
    return std::sqrt(std::fabs(m.PlanDeterminant()));
}

// Direction angle of the transformed x axis turned by angle.
double TransformedAngle(const EngineMatrix& m, double angle) {
    // Only the direction counts, so translation is left out and the length of the result does not
    // matter to atan2.
    const Point3 d = m.TransformVector({std::cos(angle), std::sin(angle), 0.0});
    return std::atan2(d.y, d.x);
}

} // namespace

// ---- point ----------------------------------------------------------------

Box PointEntity::Bounds(const BlockSource*) const {
    return BoxOfPoints({position});
}
void PointEntity::Transform(const EngineMatrix& m) {
    position = m.Transform(position);
}

// ---- line -----------------------------------------------------------------

Box LineEntity::Bounds(const BlockSource*) const {
    return BoxOfPoints({start, end});
}
// Measured in space, heights included, unlike DistanceTo, which works in plan.
double LineEntity::Length() const {
    const Point3 d = end - start;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
void LineEntity::Transform(const EngineMatrix& m) {
    start = m.Transform(start);
    end = m.Transform(end);
}
double LineEntity::DistanceTo(Point3 p, const BlockSource*) const {
    return PlanDistanceToSegment(p, start, end);
}
bool LineEntity::TouchesBox(const Box& box, const BlockSource*) const {
    return SegmentTouchesBox(start, end, box);
}

// ---- polyline -------------------------------------------------------------

void PolylineEntity::SetClosed(bool closed) {
    // Changes the closed bit alone; other bits in flags stay as they are.
    flags = closed ? (flags | kPolylineClosed) : (flags & ~kPolylineClosed);
}

// Three vertices make two segments when open and three when closed, the last one running back to
// the first vertex. A lone vertex makes none, even when closed.
size_t PolylineEntity::SegmentCount() const {
    if (vertices.size() < 2) return 0;
    return IsClosed() ? vertices.size() : vertices.size() - 1;
}

// Returns the polyline as a chain of points, with arcs replaced by sampled points. When closed,
// the first point is repeated at the end; a lone vertex gives one point and no vertices give none.
std::vector<Point3> PolylineEntity::SampledPoints(double maxStep) const {
    std::vector<Point3> points;
    if (vertices.size() == 1) points.push_back(vertices[0].point);
    for (size_t i = 0; i < SegmentCount(); ++i) {
        const auto& a = SegmentStart(i);
        const auto& b = SegmentEnd(i);
        if (a.bulge == 0.0) {
            if (points.empty()) points.push_back(a.point);
            points.push_back(b.point);
            continue;
        }
        const auto arc = SampleBulge(a.point, b.point, a.bulge, maxStep);
        // The samples begin with the segment's start point, which the previous segment has already
        // added. It is kept only when this arc opens the chain.
        points.insert(points.end(), arc.begin() + (points.empty() ? 0 : 1), arc.end());
    }
    return points;
}

Point3 PolylineEntity::NearestPoint(Point3 p, size_t* segment) const {
    const Path path = PathOfVertices(vertices, IsClosed());
    // Without segments the answer is the lone vertex, or p itself when there are no vertices, so a
    // caller that needs a distance must rule out the empty case first.
    if (path.Empty()) {
        if (segment) *segment = 0;
        return vertices.empty() ? p : vertices[0].point;
    }
    // The whole part of the parameter is the segment index and the remainder is the position along
    // that segment.
    const double param = path.ParamOf(p);
    // At the very end of the path the parameter equals the segment count. With three segments, 3.0
    // is held to index 2 and leaves a remainder of 1.0, the end of the last segment.
    const size_t index = std::min(static_cast<size_t>(param), path.segments.size() - 1);
    if (segment) *segment = index;
    return path.segments[index].PointAt(param - static_cast<double>(index));
}

void ReverseVertices(VertexList& vertices, bool closed) {
    const size_t n = vertices.size();
    if (n < 2) return;
    // New vertex k is old vertex n-1-k; its segment runs to old vertex n-2-k,
    // which is old segment n-2-k (for k = n-1 the closing one, old segment n-1).
    std::vector<double> bulges(n);
    // The old bulges are copied first because the vertices, and their bulges with them, are about
    // to be reversed in place.
    for (size_t i = 0; i < n; ++i) bulges[i] = vertices[i].bulge;
    std::reverse(vertices.begin(), vertices.end());
    // Running an arc the other way changes its sign. With n = 4, new vertices 0, 1, 2, 3 take old
    // bulges 2, 1, 0, 3.
    for (size_t k = 0; k < n; ++k) vertices[k].bulge = -bulges[(2 * n - 2 - k) % n];
    // The last vertex of an open polyline starts no segment, so it must not keep a bulge that
    // would appear if the polyline were closed later.
    if (!closed) vertices.back().bulge = 0.0;
}

// Reverses the direction while the drawn shape stays the same. Widths for each vertex are moved
// along only when there is one for every vertex; otherwise they are not in force.
void PolylineEntity::Reverse() {
    if (vertexWidths.size() == vertices.size() && vertices.size() > 1) {
        // Segment i (from vertex i) becomes the segment from new vertex n-2-i
        // (the closing one stays the closing one), run the other way.
        const size_t n = vertices.size();
        std::vector<SegmentWidth> widths(n);
        for (size_t i = 0; i < n; ++i) {
            const SegmentWidth w = vertexWidths[i];
            // The segment now starts where it used to end, so a taper from 1 to 3 becomes one from
            // 3 to 1.
            widths[(2 * n - 2 - i) % n] = {w.end, w.start};
        }
        vertexWidths = std::move(widths);
    }
    ReverseVertices(vertices, IsClosed());
}

// The list of vertex widths counts only when it matches the vertices in number; then it overrides
// the single width. Otherwise the single width decides.
bool PolylineEntity::HasWidth() const {
    if (vertexWidths.size() != vertices.size()) return width != 0.0;
    return std::any_of(vertexWidths.begin(), vertexWidths.end(),
                       [](const SegmentWidth& w) { return w.start != 0.0 || w.end != 0.0; });
}

Box PolylineEntity::Bounds(const BlockSource*) const {
    Box box;
    for (const auto& v : vertices) box.Add(v.point);
    for (size_t i = 0; i < SegmentCount(); ++i) {
        const auto& a = SegmentStart(i);
        // A straight segment is already covered by its two ends. A bulge between coinciding points
        // defines no circle, so it is passed over too.
        if (a.bulge == 0.0 || PlanDistance(a.point, SegmentEnd(i).point) == 0.0) continue;
        const BulgeArc arc = ArcOfBulge(a.point, SegmentEnd(i).point, a.bulge);
        // The arc can swell beyond its ends: a half circle on a chord of length 2 reaches 1 past
        // it.
        AddArcBounds(box, arc.centre, arc.radius, arc.startAngle, arc.sweep);
    }
    if (!HasWidth() || box.IsEmpty()) return box;
    double widest = width; // the band reaches half its widest width beyond the line
    if (vertexWidths.size() == vertices.size())
        for (const SegmentWidth& w : vertexWidths) widest = std::max({widest, w.start, w.end});
    return box.Grown(widest / 2.0);
}

// Straight segments are measured in space, arcs in plan as radius times sweep. An arc segment
// between coinciding points counts as straight and adds only its height difference.
double PolylineEntity::Length() const {
    double length = 0.0;
    for (size_t i = 0; i < SegmentCount(); ++i) {
        const auto& a = SegmentStart(i);
        const auto& b = SegmentEnd(i);
        if (a.bulge == 0.0 || PlanDistance(a.point, b.point) == 0.0) {
            const Point3 d = b.point - a.point;
            length += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        } else {
            const BulgeArc arc = ArcOfBulge(a.point, b.point, a.bulge);
            length += arc.radius * std::fabs(arc.sweep);
        }
    }
    return length;
}

// Sums the polygon through the vertices, then adds or subtracts the slice between each arc and its
// chord. An open polyline is treated as closed by a straight line from last vertex to first.
double PolylineEntity::Area() const {
    if (vertices.size() < 3 && !(vertices.size() == 2 && vertices[0].bulge != 0.0)) return 0.0;
    double twiceArea = 0.0;
    const size_t n = vertices.size();
    // Coordinates relative to the first vertex keep the products small at survey
    // coordinates.
    const Point3 o = vertices[0].point;
    for (size_t i = 0; i < n; ++i) {
        const Point3 a = vertices[i].point - o;
        const Point3 b = vertices[(i + 1) % n].point - o;
        // Shoelace sum, positive for an anticlockwise outline. The sign must be kept until the
        // arcs are added, since their slices carry a sign of their own.
        twiceArea += a.x * b.y - b.x * a.y;
    }
    double area = twiceArea / 2.0;
    for (size_t i = 0; i < n; ++i) {
        const auto& a = vertices[i];
        // The closing segment of an open polyline is the straight line assumed above, so any bulge
        // left on its last vertex is ignored.
        if (a.bulge == 0.0 || (i == n - 1 && !IsClosed())) continue;
        const auto& b = vertices[(i + 1) % n];
        if (PlanDistance(a.point, b.point) == 0.0) continue;
        const BulgeArc arc = ArcOfBulge(a.point, b.point, a.bulge);
        // Sector minus triangle. For radius 1 and sweep pi this is (pi - 0) / 2, the half disc. A
        // negative sweep gives a negative slice, so an arc bending into an anticlockwise outline
        // takes area away.
        area += arc.radius * arc.radius / 2.0 * (arc.sweep - std::sin(arc.sweep));
    }
    return std::fabs(area);
}

// Bulges describe angles, so scaling leaves them alone; only a mirror changes their sign, because
// it reverses the turning sense. Widths follow the mean plan scale.
void PolylineEntity::Transform(const EngineMatrix& m) {
    const bool mirrored = m.PlanDeterminant() < 0.0;
    const double k = PlanScale(m);
    width *= k;
    for (auto& w : vertexWidths) w = {w.start * k, w.end * k};
    for (auto& v : vertices) {
        v.point = m.Transform(v.point);
        if (mirrored) v.bulge = -v.bulge;
    }
}

double PolylineEntity::DistanceTo(Point3 p, const BlockSource*) const {
    // NearestPoint would give back p itself here, and the distance would come out as 0.
    if (vertices.empty()) return Box::kInf;
    return PlanDistance(p, NearestPoint(p));
}

// Looks at the centre line only; the width of the band plays no part. Vertices are tried first
// because that test is cheap and also covers a polyline with a single vertex.
bool PolylineEntity::TouchesBox(const Box& box, const BlockSource*) const {
    for (const auto& v : vertices)
        if (box.ContainsPlan(v.point)) return true;
    for (size_t i = 0; i < SegmentCount(); ++i) {
        const auto& a = SegmentStart(i);
        const auto& b = SegmentEnd(i);
        // Arcs are tested through the chords of their samples, not exactly.
        if (a.bulge == 0.0 ? SegmentTouchesBox(a.point, b.point, box)
                           : ChainTouchesBox(SampleBulge(a.point, b.point, a.bulge, 0.05), box))
            return true;
    }
    return false;
}

// Gives one line or arc for each segment, in order. Widths are not passed on, and a lone vertex
// yields nothing.
std::vector<std::unique_ptr<Entity>> PolylineEntity::Explode(const BlockSource*) const {
    std::vector<std::unique_ptr<Entity>> parts;
    for (size_t i = 0; i < SegmentCount(); ++i) {
        const auto& a = SegmentStart(i);
        const auto& b = SegmentEnd(i);
        if (a.bulge == 0.0 || PlanDistance(a.point, b.point) == 0.0) {
            auto line = std::make_unique<LineEntity>();
            CopyCommonTo(*line);
            line->start = a.point;
            line->end = b.point;
            parts.push_back(std::move(line));
            continue;
        }
        const BulgeArc bulgeArc = ArcOfBulge(a.point, b.point, a.bulge);
        auto arc = std::make_unique<ArcEntity>();
        CopyCommonTo(*arc);
        arc->centre = {bulgeArc.centre.x, bulgeArc.centre.y, a.point.z};
        arc->radius = bulgeArc.radius;
        const double end = bulgeArc.startAngle + bulgeArc.sweep;
        // An ArcEntity runs anticlockwise from start to end, so a clockwise segment has its ends
        // exchanged. Start 90 degrees with sweep -90 becomes an arc from 0 to 90.
        arc->startAngle = NormaliseAngle(bulgeArc.sweep > 0 ? bulgeArc.startAngle : end);
        arc->endAngle = NormaliseAngle(bulgeArc.sweep > 0 ? end : bulgeArc.startAngle);
        parts.push_back(std::move(arc));
    }
    return parts;
}

// ---- text -----------------------------------------------------------------

double TextEntity::EstimatedWidth() const {
    size_t longest = 0;
    // The condition uses <= so that empty text and an empty last line still get their turn. For
    // the paragraph "ab\ncde" the line lengths are 2 and 3; start then becomes 7, past the size of
    // 6, and the loop ends.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = paragraph ? std::min(text.find('\n', start), text.size()) : text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return height * kCharWidthRatio * widthFactor * static_cast<double>(longest);
}

size_t TextEntity::LineCount() const {
    // A trailing line break counts as one more, empty line. Outside a paragraph, line breaks in
    // the text do not count.
    return paragraph ? static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1 : 1;
}

double TextEntity::BlockHeight() const {
    // The first line takes one text height and each further one a line spacing. Three lines of
    // height 2 at spacing 1.5 make 2 * (1 + 2 * 1.5) = 8.
    return height * (1.0 + static_cast<double>(LineCount() - 1) * lineSpacing);
}

// Splits a paragraph into single-line texts that stand where its lines are drawn. Text of one line
// comes back as a plain copy, with its paragraph flag and justification unchanged.
std::vector<TextEntity> TextEntity::Lines() const {
    if (LineCount() == 1) return {*this};
    // Each line keeps the horizontal justification; its baseline lies its
    // spacing below the one above, from the top of the block.
    const double top = verticalJustify == kJustifyTop      ? 0.0
                       : verticalJustify == kJustifyMiddle ? BlockHeight() / 2.0
                                                           : BlockHeight();
    const ObjectFrame frame(extrusion);
    const Point3 origin = frame.ToObject(insertion);
    const double c = std::cos(rotation), s = std::sin(rotation);
    std::vector<TextEntity> lines;
    size_t start = 0;
    for (size_t i = 0; i < LineCount(); ++i) {
        const size_t end = std::min(text.find('\n', start), text.size());
        TextEntity line = *this;
        line.paragraph = false;
        line.text = text.substr(start, end - start);
        line.verticalJustify = kJustifyBaseline;
        // Height of the baseline above the insertion, before rotation. With block height 8, text
        // height 2, spacing 1.5 and baseline justification the three lines lie at 6, 3 and 0.
        const double y = top - height - static_cast<double>(i) * lineSpacing * height;
        // The offset (0, y) is turned by the rotation inside the text's plane and only then taken
        // to world coordinates, because the rotation is measured in that plane.
        line.insertion = frame.ToWorld({origin.x - y * s, origin.y + y * c, origin.z});
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::array<Point3, 4> TextEntity::OutlinePoints() const {
    return OutlinePoints(EstimatedWidth());
}

// Takes the width from the caller, so a measured width can replace the estimate. The corners start
// at the lower left of the text and go round anticlockwise in its own plane.
std::array<Point3, 4> TextEntity::OutlinePoints(double w) const {
    const double x0 = horizontalJustify == kJustifyRight    ? -w
                      : horizontalJustify == kJustifyCentre ? -w / 2.0
                                                            : 0.0;
    const double tall = BlockHeight();
    // A paragraph's bottom line sits on its baseline like a single line.
    const double y0 = verticalJustify == kJustifyTop      ? -tall
                      : verticalJustify == kJustifyMiddle ? -tall / 2.0
                                                          : 0.0;
    // The box lies in the text's own plane (its extrusion), where the rotation
    // is measured; a text read with a mirrored plane runs the other way in plan.
    const ObjectFrame frame(extrusion);
    const Point3 origin = frame.ToObject(insertion);
    const double c = std::cos(rotation), s = std::sin(rotation);
    // Turns an offset from the insertion by the rotation and takes the result to world
    // coordinates.
    auto place = [&](double x, double y) {
        return frame.ToWorld({origin.x + x * c - y * s, origin.y + x * s + y * c, origin.z});
    };
    return {place(x0, y0), place(x0 + w, y0), place(x0 + w, y0 + tall), place(x0, y0 + tall)};
}

Box TextEntity::Bounds(const BlockSource*) const {
    return BoxOf(OutlinePoints());
}

void TextEntity::Transform(const EngineMatrix& m) {
    insertion = m.Transform(insertion);
    const ObjectFrame frame(extrusion); // the rotation is measured in the text's own plane
    // Along the baseline the text stretches as the matrix does that way, its
    // height as it does square to the baseline: a stretch that differs in x and
    // y changes the width factor (a shear, which a text cannot hold, is dropped).
    const double a = frame.WorldAngle(rotation);
    const Point3 along = m.TransformVector({std::cos(a), std::sin(a), 0.0});
    const Point3 up = m.TransformVector({-std::sin(a), std::cos(a), 0.0});
    // For a text at rotation 0 stretched by 2 in x only, along is (2, 0) and up is (0, 1):
    // alongScale is 2 and upScale is |2 * 1 - 0 * 0| / 2 = 1. The height stays and the width
    // factor doubles.
    const double alongScale = std::hypot(along.x, along.y);
    const double upScale =
        alongScale > 0.0 ? std::fabs(along.x * up.y - along.y * up.x) / alongScale : PlanScale(m);
    // The width factor takes only the ratio of the two scales, since the drawn width already grows
    // with the height.
    height *= upScale;
    boxWidth *= alongScale;
    if (upScale > 0.0 && alongScale > 0.0) widthFactor *= alongScale / upScale;
    // Must still read the old rotation, so it comes before any turning round below.
    rotation = frame.ObjectAngle(TransformedAngle(m, frame.WorldAngle(rotation)));
    // A mirrored text stays readable: when its baseline would run backwards it is
    // turned round and its left/right justification swapped, so it still fills
    // the mirrored place.
    if (m.PlanDeterminant() < 0.0 && std::cos(rotation) < -1e-9) {
        // Mirrored about a vertical line, a left-justified text at rotation 0 arrives here at 180
        // degrees. It goes back to 0 and becomes right-justified, filling the same place. Centred
        // text needs only the turn.
        rotation += kPi;
        if (horizontalJustify == kJustifyLeft)
            horizontalJustify = kJustifyRight;
        else if (horizontalJustify == kJustifyRight)
            horizontalJustify = kJustifyLeft;
    }
    rotation = NormaliseAngle(rotation);
}

// ---- insert ---------------------------------------------------------------

EngineMatrix InsertEntity::BlockToWorld(const Block& block) const {
    EngineMatrix m = BlockToInsertion(block);
    m.Translate(insertion.x, insertion.y, insertion.z);
    return m;
}

// Moves the base point to the origin before scaling and turning, so that the base point is the one
// that stays fixed. BlockToWorld only adds the move to the insertion.
EngineMatrix InsertEntity::BlockToInsertion(const Block& block) const {
    EngineMatrix m;
    m.Translate(-block.basePoint.x, -block.basePoint.y, -block.basePoint.z);
    m.Scale(xScale, yScale, zScale);
    m.RotateZ(rotation);
    return m;
}

// Combines the attribute texts with the placed boxes of the block's entities. The result can be
// larger than the exact extent, because a turned box is enclosed in an upright one.
Box InsertEntity::Bounds(const BlockSource* blocks) const {
    const Block* block = blocks ? blocks->FindBlock(blockName) : nullptr;
    DepthGuard guard;
    Box box;
    for (const auto& attribute : attributes) box.Add(attribute.text.Bounds(blocks));
    // A block that is not found, empty or nested too deeply still leaves the insertion point, so
    // the insert never has empty bounds.
    if (!block || guard.TooDeep() || block->entities.Count() == 0) {
        box.Add(insertion);
        return box;
    }
    const EngineMatrix m = BlockToWorld(*block);
    // Entities are placed box by box instead of through one box for the whole block, which keeps
    // the result tighter under rotation.
    for (const Box& b : ChildBoxes(*block, blocks)) {
        if (b.IsEmpty()) continue;
        // All eight corners are needed: after a rotation or a negative scale any of them can
        // become the extreme one.
        for (double z : {b.lo.z, b.hi.z})
            for (Point3 corner : {Point3{b.lo.x, b.lo.y, z}, Point3{b.hi.x, b.lo.y, z},
                                  Point3{b.hi.x, b.hi.y, z}, Point3{b.lo.x, b.hi.y, z}})
                box.Add(m.Transform(corner));
    }
    // Reached with an empty box when none of the block's entities has any extent and there are no
    // attributes.
    return box.IsEmpty() ? BoxOfPoints({insertion}) : box;
}

// The insert's block axes as placed: x and y axis vectors (scales included).
static std::pair<Point3, Point3> PlacedAxes(const InsertEntity& insert, const EngineMatrix& m) {
    const double c = std::cos(insert.rotation), s = std::sin(insert.rotation);
    return {m.TransformVector({c * insert.xScale, s * insert.xScale, 0.0}),
            m.TransformVector({-s * insert.yScale, c * insert.yScale, 0.0})};
}

// Tells whether the placed axes are still square to each other, which is all that a rotation and
// three scales can express. Stretching x by 2 is held at rotation 0, but at 45 degrees the axes'
// dot product is -2 + 0.5 = -1.5 and the answer is no. The tolerance is relative to the axis
// lengths, so the size of the insert does not matter.
bool InsertEntity::HoldsTransform(const EngineMatrix& m) const {
    const auto [u, v] = PlacedAxes(*this, m);
    return std::fabs(u.x * v.x + u.y * v.y) <= 1e-12 * (std::hypot(u.x, u.y) * std::hypot(v.x, v.y));
}

// Expects a matrix that HoldsTransform accepts; with any other the skew is lost, as the y axis is
// kept only by its part square to x. Attributes hold world positions, so they are transformed on
// their own.
void InsertEntity::Transform(const EngineMatrix& m) {
    // The placed axes give the new rotation and scales: x keeps the sign of its
    // scale, y is measured square to x (negative for a mirror).
    const auto [u, v] = PlacedAxes(*this, m);
    insertion = m.Transform(insertion);
    for (auto& attribute : attributes) attribute.text.Transform(m);
    const double length = std::hypot(u.x, u.y);
    // An x axis squeezed to nothing has no direction, so rotation and plan scales then stay as
    // they were.
    if (length > 0.0) {
        const double sx = xScale < 0.0 ? -length : length;
        // Dividing by the signed scale undoes the flip of a negative x scale, leaving the true
        // rotation.
        rotation = NormaliseAngle(std::atan2(u.y / sx, u.x / sx));
        xScale = sx;
        // Uses the new rotation set just above. For a mirror in the x axis with rotation 0 and
        // scales 1, v is (0, -1) and the y scale becomes -1.
        yScale = v.x * -std::sin(rotation) + v.y * std::cos(rotation);
    }
    // A matrix that flattens z leaves the z scale alone, so it does not fall to 0.
    zScale *= std::fabs(m.At(2, 2)) > 0 ? m.At(2, 2) : 1.0;
}

// Places the block's entities through PlacePart and adds the attribute texts last. The attributes
// come out even when the block is not found.
std::vector<std::unique_ptr<Entity>> InsertEntity::Explode(const BlockSource* blocks) const {
    std::vector<std::unique_ptr<Entity>> parts;
    if (const Block* block = blocks ? blocks->FindBlock(blockName) : nullptr) {
        const EngineMatrix m = BlockToWorld(*block);
        for (const auto& child : block->entities) PlacePart(*child, m, blocks, parts);
    }
    for (const auto& attribute : attributes) parts.push_back(attribute.text.Clone());
    return parts;
}

// An insert among the parts comes back into this method one guard deeper. Beyond the limit it
// answers infinity, so the parts nearer the top decide the result.
double InsertEntity::DistanceTo(Point3 p, const BlockSource* blocks) const {
    DepthGuard guard;
    if (guard.TooDeep()) return Box::kInf;
    const auto parts = Explode(blocks);
    return parts.empty() ? PlanDistance(p, insertion) : PartsDistance(parts, p, blocks);
}

// The bounds are compared first because exploding the block is far more work. The guard also keeps
// the block boxes measured there available to nested inserts in the parts.
bool InsertEntity::TouchesBox(const Box& box, const BlockSource* blocks) const {
    DepthGuard guard;
    if (guard.TooDeep() || !Bounds(blocks).OverlapsPlan(box)) return false;
    const auto parts = Explode(blocks);
    return parts.empty() ? box.ContainsPlan(insertion) : PartsTouch(parts, box, blocks);
}

// ---- circle ---------------------------------------------------------------

Box CircleEntity::Bounds(const BlockSource*) const {
    return BoxOfPoints(
        {{centre.x - radius, centre.y - radius, centre.z}, {centre.x + radius, centre.y + radius, centre.z}});
}
double CircleEntity::Length() const {
    return 2.0 * kPi * radius;
}
double CircleEntity::Area() const {
    return kPi * radius * radius;
}
// The circle stays a circle under any matrix; an uneven stretch gives it the mean scale.
void CircleEntity::Transform(const EngineMatrix& m) {
    centre = m.Transform(centre);
    radius *= PlanScale(m);
}
// Distance to the curve, not to the disc: the centre is a full radius away.
double CircleEntity::DistanceTo(Point3 p, const BlockSource*) const {
    return std::fabs(PlanDistance(p, centre) - radius);
}
bool CircleEntity::TouchesBox(const Box& box, const BlockSource*) const {
    // The curve meets the box when the box's nearest point is within the radius
    // and its farthest corner is not.
    const double nx = std::clamp(centre.x, box.lo.x, box.hi.x);
    const double ny = std::clamp(centre.y, box.lo.y, box.hi.y);
    const double fx = std::max(std::fabs(centre.x - box.lo.x), std::fabs(centre.x - box.hi.x));
    const double fy = std::max(std::fabs(centre.y - box.lo.y), std::fabs(centre.y - box.hi.y));
    return std::hypot(nx - centre.x, ny - centre.y) <= radius && std::hypot(fx, fy) >= radius;
}

// ---- arc ------------------------------------------------------------------

double ArcEntity::Sweep() const {
    // From 270 to 90 degrees the difference -180 becomes a sweep of 180 through 0. Equal angles
    // mean a full circle, so an arc cannot have zero sweep.
    const double sweep = NormaliseAngle(endAngle - startAngle);
    return sweep == 0.0 ? 2.0 * kPi : sweep;
}
Point3 ArcEntity::StartPoint() const {
    return {centre.x + radius * std::cos(startAngle), centre.y + radius * std::sin(startAngle), centre.z};
}
Point3 ArcEntity::EndPoint() const {
    return {centre.x + radius * std::cos(endAngle), centre.y + radius * std::sin(endAngle), centre.z};
}
std::vector<Point3> ArcEntity::SampledPoints(double maxStep) const {
    return SampleArc(centre, radius, startAngle, Sweep(), maxStep);
}
Box ArcEntity::Bounds(const BlockSource*) const {
    Box box;
    AddArcBounds(box, centre, radius, startAngle, Sweep());
    return box;
}
double ArcEntity::Length() const {
    return radius * Sweep();
}
void ArcEntity::Transform(const EngineMatrix& m) {
    // Both ends must be found before the centre and radius change, since StartPoint and EndPoint
    // are computed from them.
    const Point3 from = m.Transform(StartPoint());
    const Point3 to = m.Transform(EndPoint());
    centre = m.Transform(centre);
    radius *= PlanScale(m);
    double a = std::atan2(from.y - centre.y, from.x - centre.x);
    double b = std::atan2(to.y - centre.y, to.x - centre.x);
    // Mirrored in the x axis, an arc from 0 to 90 degrees has its ends at 0 and -90. Swapped, it
    // runs from -90 to 0 and keeps its sweep of 90; unswapped, it would become the other 270
    // degrees.
    if (m.PlanDeterminant() < 0.0) std::swap(a, b); // a mirror reverses the sense
    startAngle = NormaliseAngle(a);
    endAngle = NormaliseAngle(b);
}
// Within the sweep the nearest point lies on the ray from the centre through p. Outside it, one of
// the two ends is nearest.
double ArcEntity::DistanceTo(Point3 p, const BlockSource*) const {
    const double angle = std::atan2(p.y - centre.y, p.x - centre.x);
    if (NormaliseAngle(angle - startAngle) <= Sweep()) return std::fabs(PlanDistance(p, centre) - radius);
    return std::min(PlanDistance(p, StartPoint()), PlanDistance(p, EndPoint()));
}
bool ArcEntity::TouchesBox(const Box& box, const BlockSource*) const {
    // The bounds test spares sampling an arc that is nowhere near the box.
    return Bounds(nullptr).OverlapsPlan(box) && ChainTouchesBox(SampledPoints(0.05), box);
}

// ---- image ----------------------------------------------------------------

double ImageEntity::DrawnHeight() const {
    // The height follows from the pixel proportions: width 10 with 200 by 100 pixels gives 5.
    // Without a pixel width it is 0 and the image shrinks to a line.
    return pixelWidth > 0 ? width * pixelHeight / pixelWidth : 0.0;
}
// The insertion is the corner at the origin of the image's own axes; the others follow
// anticlockwise, turned about it.
std::array<Point3, 4> ImageEntity::Corners() const {
    const double c = std::cos(rotation), s = std::sin(rotation), h = DrawnHeight();
    auto place = [&](double x, double y) {
        return Point3{insertion.x + x * c - y * s, insertion.y + x * s + y * c, insertion.z};
    };
    return {place(0, 0), place(width, 0), place(width, h), place(0, h)};
}
Box ImageEntity::Bounds(const BlockSource*) const {
    return BoxOf(Corners());
}
// Only the width is scaled, because DrawnHeight derives the height from it.
void ImageEntity::Transform(const EngineMatrix& m) {
    insertion = m.Transform(insertion);
    width *= PlanScale(m);
    rotation = NormaliseAngle(TransformedAngle(m, rotation));
}

// ---- viewport -------------------------------------------------------------

Box ViewportEntity::Bounds(const BlockSource*) const {
    return BoxOfPoints({{centre.x - width / 2, centre.y - height / 2, centre.z},
                        {centre.x + width / 2, centre.y + height / 2, centre.z}});
}
// The frame has no rotation and stays upright: turning the sheet moves its centre and leaves its
// sides parallel to the axes.
void ViewportEntity::Transform(const EngineMatrix& m) {
    centre = m.Transform(centre);
    width *= PlanScale(m);
    height *= PlanScale(m);
}

// ---- 3D face --------------------------------------------------------------

Box Face3DEntity::Bounds(const BlockSource*) const {
    return BoxOf(corners);
}
// Splits the face along the diagonal from corner 0 to corner 2 and adds the two triangles in
// space, each half the length of a cross product. A face whose last two corners coincide gets
// nothing from the second.
double Face3DEntity::Area() const {
    auto triangle = [](Point3 a, Point3 b, Point3 c) {
        const Point3 u = b - a, v = c - a;
        const double x = u.y * v.z - u.z * v.y, y = u.z * v.x - u.x * v.z, z = u.x * v.y - u.y * v.x;
        return std::sqrt(x * x + y * y + z * z) / 2.0;
    };
    return triangle(corners[0], corners[1], corners[2]) + triangle(corners[0], corners[2], corners[3]);
}
void Face3DEntity::Transform(const EngineMatrix& m) {
    for (auto& c : corners) c = m.Transform(c);
}
// Measures to the outline: a point inside the face has a distance above 0. The first corner is
// repeated so that the chain includes the closing edge.
double Face3DEntity::DistanceTo(Point3 p, const BlockSource*) const {
    const std::array<Point3, 5> ring{corners[0], corners[1], corners[2], corners[3], corners[0]};
    return ChainDistance(ring, p);
}
// Only the edges count, so a box lying wholly inside the face does not touch it.
bool Face3DEntity::TouchesBox(const Box& box, const BlockSource*) const {
    const std::array<Point3, 5> ring{corners[0], corners[1], corners[2], corners[3], corners[0]};
    return ChainTouchesBox(ring, box);
}
std::vector<std::unique_ptr<Entity>> Face3DEntity::Explode(const BlockSource*) const {
    std::vector<std::unique_ptr<Entity>> parts;
    for (size_t i = 0; i < 4; ++i) {
        const Point3 a = corners[i], b = corners[(i + 1) % 4];
        if (a == b) continue; // a triangle's repeated corner
        auto line = std::make_unique<LineEntity>();
        CopyCommonTo(*line);
        line->start = a;
        line->end = b;
        parts.push_back(std::move(line));
    }
    return parts;
}

// ---- dimension ------------------------------------------------------------

double DimensionEntity::Measurement() const {
    // Both kinds need three points. An angular dimension has its vertex in points[0] and a point
    // on each leg after it; a linear one has the two measured points first and then a point on the
    // dimension line.
    if (points.size() < 3) return 0.0;
    if (dimensionType == kDimensionAngular) {
        const Point3 u = points[1] - points[0], v = points[2] - points[0];
        // Angle between the legs from cross and dot product, from 0 to pi whichever leg comes
        // first. Legs (1, 0) and (0, 1) give atan2(1, 0), or 90 degrees.
        return std::fabs(std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y));
    }
    const Point3 d = points[1] - points[0];
    // Length of the span projected on the dimension direction. From (0, 0) to (3, 4) it is 3 at
    // rotation 0 and 4 at 90 degrees. The linear factor is applied only in the drawn text.
    return std::fabs(d.x * std::cos(rotation) + d.y * std::sin(rotation));
}

// Angles are shown in degrees with two decimals and a degree sign, a single byte in code page
// 1252; lengths are multiplied by the linear factor and shown with three decimals.
std::string DimensionEntity::DrawnText() const {
    const std::string measured = dimensionType == kDimensionAngular
                                     ? vb::FormatFixed(Measurement() * 180.0 / kPi, 2) + "\xB0"
                                     : vb::FormatFixed(Measurement() * linearFactor, 3);
    if (textOverride.empty()) return measured;
    std::string text = textOverride;
    // Each "<>" in the override stands for the measured value, so "L=<> m" with 12.500 gives
    // "L=12.500 m". The search goes on behind the inserted value, and an override without the mark
    // is drawn as it is.
    for (size_t at = text.find("<>"); at != std::string::npos; at = text.find("<>", at + measured.size()))
        text.replace(at, 2, measured);
    return text;
}

// Comes from the drawn parts, text included. With fewer than three points there are none and the
// box is empty.
Box DimensionEntity::Bounds(const BlockSource* blocks) const {
    return PartsBounds(Explode(blocks), blocks);
}

// The measured value is not stored, so the text drawn afterwards shows the size after the
// transform. The text height follows the mean scale.
void DimensionEntity::Transform(const EngineMatrix& m) {
    for (auto& p : points) p = m.Transform(p);
    rotation = NormaliseAngle(TransformedAngle(m, rotation));
    textHeight *= PlanScale(m);
}

double DimensionEntity::DistanceTo(Point3 p, const BlockSource* blocks) const {
    return PartsDistance(Explode(blocks), p, blocks);
}

bool DimensionEntity::TouchesBox(const Box& box, const BlockSource* blocks) const {
    return PartsTouch(Explode(blocks), box, blocks);
}

// Draws the dimension as lines, an arc for the angular kind and a text, which comes last in the
// list. Bounds, DistanceTo and TouchesBox all work on this list, so a change here shows in each of
// them.
std::vector<std::unique_ptr<Entity>> DimensionEntity::Explode(const BlockSource* blocks) const {
    std::vector<std::unique_ptr<Entity>> parts;
    if (points.size() < 3) return parts;
    auto addLine = [&](Point3 a, Point3 b) {
        auto line = std::make_unique<LineEntity>();
        CopyCommonTo(*line);
        line->start = a;
        line->end = b;
        parts.push_back(std::move(line));
    };
    auto text = std::make_unique<TextEntity>();
    CopyCommonTo(*text);
    text->height = textHeight;
    // The drawn text takes the text style of the dimension style.
    const DimensionStyle* style = blocks ? blocks->FindDimensionStyle(styleName) : nullptr;
    // Without a block source or a matching style, the text style of a default DimensionStyle is
    // used.
    text->styleName = style ? style->textStyle : DimensionStyle{}.textStyle;
    text->horizontalJustify = kJustifyCentre;
    text->verticalJustify = kJustifyMiddle;
    if (dimensionType == kDimensionAngular) {
        const Point3 vertex = points[0];
        // The optional fourth point sets how far out the arc lies; without it the arc passes
        // through the end of the first leg.
        const double radius = PlanDistance(vertex, points.size() > 3 ? points[3] : points[1]);
        addLine(vertex, points[1]);
        addLine(vertex, points[2]);
        auto arc = std::make_unique<ArcEntity>();
        CopyCommonTo(*arc);
        arc->centre = vertex;
        arc->radius = radius;
        const double a = std::atan2(points[1].y - vertex.y, points[1].x - vertex.x);
        const double b = std::atan2(points[2].y - vertex.y, points[2].x - vertex.x);
        // Picks the direction in which the arc spans the smaller angle, as Measurement does. With
        // legs at 0 and 270 degrees the difference is 270, so the arc runs from 270 to 0 and spans
        // 90.
        const bool anticlockwise = NormaliseAngle(b - a) <= kPi;
        arc->startAngle = NormaliseAngle(anticlockwise ? a : b);
        arc->endAngle = NormaliseAngle(anticlockwise ? b : a);
        // Half the sweep is added to the start because averaging the two angles fails across 0:
        // from 270 to 0 the middle is 270 + 45 = 315, not 135.
        const double middle = arc->startAngle + arc->Sweep() / 2.0;
        text->insertion = {vertex.x + radius * std::cos(middle), vertex.y + radius * std::sin(middle),
                           vertex.z};
        text->text = DrawnText();
        parts.push_back(std::move(arc));
    } else {
        const Point3 d{std::cos(rotation), std::sin(rotation), 0.0};
        // Drops a point square onto the dimension line, which runs through points[2] in direction
        // d. As d has length 1, t is the distance along it. For points (0, 0) and (3, 4), with (0,
        // 6) on the line and rotation 0, the feet are (0, 6) and (3, 6).
        auto foot = [&](Point3 p) {
            const double t = (p.x - points[2].x) * d.x + (p.y - points[2].y) * d.y;
            return Point3{points[2].x + d.x * t, points[2].y + d.y * t, points[2].z};
        };
        const Point3 q0 = foot(points[0]), q1 = foot(points[1]);
        addLine(points[0], q0);
        addLine(points[1], q1);
        addLine(q0, q1);
        // The text is centred on the middle of the dimension line and turned with it.
        text->insertion = (q0 + q1) * 0.5;
        text->rotation = rotation;
        text->text = DrawnText();
    }
    parts.push_back(std::move(text));
    return parts;
}

} // namespace cadengine
