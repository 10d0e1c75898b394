/*
 * Edits entities by way of paths: an entity is turned into a path of straight and arc segments,
 * cut, lengthened or offset there, and the resulting vertex list is written back or returned.
 * Positions on a path are parameters, the segment's index plus the fraction along it, so 2.5 is
 * halfway along the third segment. Trim, Extend and JoinPolylines change the document, while the
 * intersection and offset functions only compute. In a vertex list the bulge of a segment sits on
 * its start vertex, a rule that every split, join and reversal here has to keep.
 */
#include "GeometryEdits.h"

#include <algorithm>
#include <cmath>

namespace cadengine {
namespace {

// In path parameters, not drawing units: crossings this close to the pick or to an end of an open
// path do not count as cuts.
constexpr double kParamEpsilon = 1e-9;

// Positive when v points to the left of u, negative to the right.
double PlanCross(Point3 u, Point3 v) {
    return u.x * v.y - u.y * v.x;
}
double PlanDot(Point3 u, Point3 v) {
    return u.x * v.x + u.y * v.y;
}

// Writes a piece of a path (vertex list) back into a line, arc or polyline.
void ApplyPiece(Entity& e, const VertexList& piece) {
    if (auto* line = As<LineEntity>(&e)) {
        // Only the two ends matter for a line; vertices between them are ignored.
        line->start = piece.front().point;
        line->end = piece.back().point;
    } else if (auto* arc = As<ArcEntity>(&e)) {
        // The piece may pass several segments of the source (a circle's halves):
        // its sweep is theirs added up.
        double sweep = 0.0;
        // The last vertex's bulge starts no segment and is left out. Two quarter turns, bulge
        // 0.4142 each, add up to pi and give a bulge of 1 below.
        for (size_t i = 0; i + 1 < piece.size(); ++i) sweep += 4.0 * std::atan(piece[i].bulge);
        const BulgeArc shape = ArcOfBulge(piece.front().point, piece.back().point, std::tan(sweep / 4.0));
        // Only the plan position is recomputed; the arc keeps its own height.
        arc->centre = {shape.centre.x, shape.centre.y, arc->centre.z};
        arc->radius = shape.radius;
        const double end = shape.startAngle + shape.sweep;
        // The angles are stored so that the arc runs anticlockwise from start to end, so a
        // clockwise piece has its ends swapped.
        arc->startAngle = NormaliseAngle(shape.sweep > 0 ? shape.startAngle : end);
        arc->endAngle = NormaliseAngle(shape.sweep > 0 ? end : shape.startAngle);
    } else if (auto* polyline = As<PolylineEntity>(&e)) {
        polyline->vertices = piece;
        // A piece has two ends even when its source was closed; a flag left set would add a
        // closing segment.
        polyline->SetClosed(false);
    }
}

// A new entity holding a piece, with the properties of the original (a circle's
// piece becomes an arc).
std::unique_ptr<Entity> EntityOfPiece(const Entity& original, const VertexList& piece) {
    std::unique_ptr<Entity> e;
    if (original.Kind() == EntityKind::Circle) {
        auto arc = std::make_unique<ArcEntity>();
        arc->TakeCommonProperties(original);
        // Set before ApplyPiece, which keeps whatever height the arc already has.
        arc->centre.z = As<CircleEntity>(&original)->centre.z;
        e = std::move(arc);
    } else {
        e = original.Clone();
    }
    ApplyPiece(*e, piece);
    return e;
}

// Plan distance from a point to a path.
double DistanceToPath(const Path& path, Point3 p) {
    return PlanDistance(p, path.PointAt(path.ParamOf(p)));
}

} // namespace

std::vector<Point3> IntersectEntities(const Entity& first, const Entity& second, int extendOption,
                                      double tol) {
    std::vector<Point3> points;
    const auto p1 = PathOf(first);
    const auto p2 = PathOf(second);
    if (!p1 || !p2) return points;
    // One option bit extends an entity at both of its ends.
    const PathExtension e1{(extendOption & kExtendFirst) != 0, (extendOption & kExtendFirst) != 0};
    const PathExtension e2{(extendOption & kExtendSecond) != 0, (extendOption & kExtendSecond) != 0};
    for (const auto& hit : IntersectPaths(*p1, *p2, e1, e2, tol)) points.push_back(hit.point);
    return points;
}

bool SegmentIntersection(Point3 a, Point3 b, Point3 c, Point3 d, Point3& at) {
    const LineHit hit = IntersectLines(a, b, c, d, false, false);
    // No hit, or more than one, counts as failure and leaves the output point untouched.
    if (hit.count != 1) return false;
    at = hit.points[0];
    return true;
}

// ---- trim -----------------------------------------------------------------

int Trim(Document& doc, const Entity& edge, Entity& entity, Point3 pick) {
    const auto path = PathOf(entity);
    const auto edgePath = PathOf(edge);
    if (!path || !edgePath || &edge == &entity) return kTrimNothing;
    std::vector<double> cuts;
    // Positions along the entity, not the edge. They are used in the order IntersectPaths gives
    // them, and the choice of neighbours below needs them ascending.
    for (const auto& hit : IntersectPaths(*path, *edgePath)) cuts.push_back(hit.param1);
    if (cuts.empty()) return kTrimNothing;
    const double at = path->ParamOf(pick);
    const double end = path->End();

    std::vector<VertexList> kept;
    if (path->closed) {
        if (cuts.size() < 2) return kTrimNothing; // one crossing cannot cut a piece out
        // Takes the cuts on either side of the pick, wrapping past the start. With end 4 and cuts
        // at 1 and 3, a pick at 2 keeps 3 to 5, through the closing point and on to 1; a pick at
        // 3.5 keeps 5 to 7, which is 1 to 3 one turn later.
        auto above = std::find_if(cuts.begin(), cuts.end(), [&](double c) { return c > at; });
        const double after = above == cuts.end() ? cuts.front() + end : *above;
        const double before = above == cuts.begin() ? cuts.back() - end : *(above - 1);
        kept.push_back(path->Part(after, before + end));
    } else {
        // Below zero means no cut on that side. The loop keeps the last cut before the pick and
        // the first one after it: a line cut at 0.25 and 0.75 and picked at 0.5 keeps both outer
        // quarters, while a pick at 0.9 keeps 0 to 0.75.
        double before = -1.0, after = -1.0;
        for (double c : cuts) {
            if (c < at - kParamEpsilon && c > kParamEpsilon) before = c;
            if (c > at + kParamEpsilon && c < end - kParamEpsilon && after < 0) after = c;
        }
        if (before > 0) kept.push_back(path->Part(0.0, before));
        if (after > 0) kept.push_back(path->Part(after, end));
        if (kept.empty()) return kTrimNothing;
    }

    // Opened only once something is sure to change, so a trim that does nothing leaves no undo
    // step; the group makes the edits below one step.
    doc.UndoCommand("BEGIN");
    if (entity.Kind() == EntityKind::Circle) {
        // A circle cannot become an arc in place, so it is replaced. The arc is made first because
        // it reads the circle's properties and owner. Afterwards the caller's reference stands for
        // a deleted entity.
        doc.Add(EntityOfPiece(entity, kept.front()), entity.Owner());
        doc.Delete(&entity);
    } else {
        doc.Edit(entity, [&](Entity& e) { ApplyPiece(e, kept.front()); });
        // The entity has already been shortened here, but its copy gets its geometry from the
        // second piece, so only the properties carry over.
        if (kept.size() > 1) doc.Add(EntityOfPiece(entity, kept[1]), entity.Owner());
    }
    doc.UndoCommand("END");
    return kept.size() > 1 ? kTrimSplit : kTrimShortened;
}

// ---- extend ---------------------------------------------------------------

int Extend(Document& doc, const Entity& edge, Entity& entity, Point3 pick) {
    const auto path = PathOf(entity);
    const auto edgePath = PathOf(edge);
    if (!path || !edgePath || path->closed || path->Empty() || &edge == &entity) return kExtendNothing;
    // The end nearer to the pick is the one to extend, measured in a straight line to the path's
    // two ends.
    const bool atStart =
        PlanDistance(pick, path->segments.front().a) < PlanDistance(pick, path->segments.back().b);
    const double end = path->End();
    const auto hits = IntersectPaths(*path, *edgePath, {atStart, !atStart}, {});
    // Crossings before the start have negative parameters and those past the end exceed it; the
    // one closest to the path wins. For a line ending at 1, hits at 1.5 and 2.25 give 1.5.
    double best = atStart ? -Box::kInf : Box::kInf;
    bool found = false;
    for (const auto& hit : hits) {
        const bool ahead = atStart ? hit.param1 < -kParamEpsilon : hit.param1 > end + kParamEpsilon;
        if (ahead && (atStart ? hit.param1 > best : hit.param1 < best)) {
            best = hit.param1;
            found = true;
        }
    }
    if (!found) return kExtendNothing;

    VertexList vertices;
    // One vertex per segment, then the final end, which starts no segment and so has no bulge.
    for (const auto& s : path->segments) vertices.push_back({s.a, s.bulge});
    vertices.push_back({path->segments.back().b, 0.0});
    if (atStart) {
        const PathSegment& first = path->segments.front();
        vertices.front().point = first.PointAt(best);
        // The first segment now runs from best to 1. With best at -0.5 it covers 1.5 times its old
        // sweep, and the bulge has to follow or the arc would change its radius.
        if (first.IsArc()) vertices.front().bulge = std::tan(first.Arc().sweep * (1.0 - best) / 4.0);
    } else {
        const PathSegment& last = path->segments.back();
        // The parameter within the last segment: in a path of three segments, 3.5 becomes 1.5.
        const double t = best - (end - 1.0);
        vertices.back().point = last.PointAt(t);
        // The last segment's bulge is on the vertex before the final one.
        if (last.IsArc()) vertices[vertices.size() - 2].bulge = std::tan(last.Arc().sweep * t / 4.0);
    }
    doc.Edit(entity, [&](Entity& e) { ApplyPiece(e, vertices); });
    return kExtendDone;
}

// ---- offsets --------------------------------------------------------------

int SideOf(const std::vector<Point3>& points, Point3 side) {
    // Gives 1 for left and -1 for right, judged at the segment nearest to the point. Too few
    // points, or a point exactly on the line, count as left.
    if (points.size() < 2) return 1;
    size_t nearest = 0;
    double best = Box::kInf;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (SamePlanPoint(points[i], points[i + 1])) continue; // a repeated point has no side
        const double d = PlanDistanceToSegment(side, points[i], points[i + 1]);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return Orientation(points[nearest], points[nearest + 1], side) < 0 ? -1 : 1;
}

std::vector<Point3> OffsetPointList(const std::vector<Point3>& points, double distance, Point3 side) {
    const size_t n = points.size();
    if (n < 2) return points;
    // The sign now carries the side: positive moves to the left of the direction of travel.
    const double delta = distance * SideOf(points, side);
    // Unit left normal of the segment from point i to point i + 1; none for a repeated point.
    auto leftNormal = [&](size_t i) -> std::optional<Point3> {
        if (SamePlanPoint(points[i], points[i + 1])) return std::nullopt;
        const double length = PlanDistance(points[i], points[i + 1]);
        // The direction turned a quarter anticlockwise: from (0,0) to (4,0) the normal is (0,1).
        return Point3{-(points[i + 1].y - points[i].y) / length, (points[i + 1].x - points[i].x) / length, 0};
    };
    // The normals of the nearest real segments before and after each point, so a
    // repeated point is offset like the point it repeats.
    std::vector<std::optional<Point3>> before(n), after(n);
    for (size_t i = 1; i < n; ++i) {
        const auto normal = leftNormal(i - 1);
        before[i] = normal ? normal : before[i - 1];
    }
    // Runs from n - 2 down to 0. The last point has no segment after it, just as the first has
    // none before it.
    for (size_t i = n - 1; i-- > 0;) {
        const auto normal = leftNormal(i);
        after[i] = normal ? normal : after[i + 1];
    }

    std::vector<Point3> result(n);
    for (size_t i = 0; i < n; ++i) {
        const Point3 p = points[i];
        if (!before[i] && !after[i]) { // every point the same: nothing to offset from
            result[i] = p;
            continue;
        }
        // An end point borrows its only normal for both sides, which makes the two lines parallel
        // and gives a plain sideways shift.
        const Point3 n1 = before[i] ? *before[i] : *after[i], n2 = after[i] ? *after[i] : *before[i];
        // Mitre: where the two offset lines meet; straight on when they are parallel.
        const Point3 a = p + n1 * delta, b = a + Point3{n1.y, -n1.x, 0};
        const Point3 c = p + n2 * delta, d = c + Point3{n2.y, -n2.x, 0};
        // The lines are extended without limit both ways. For (0,0), (4,0), (4,4) moved 1 to the
        // left, y = 1 and x = 3 meet at (3,1).
        const LineHit hit = IntersectLines(a, b, c, d, true, true);
        result[i] = hit.count == 1 ? Point3{hit.points[0].x, hit.points[0].y, p.z} : Point3{c.x, c.y, p.z};
    }
    return result;
}

namespace {

// One source segment offset sideways (left for a positive delta); nullopt when
// an arc shrinks to nothing.
std::optional<PathSegment> OffsetSegment(const PathSegment& s, double delta) {
    if (!s.IsArc()) {
        const Point3 d = s.DirectionAt(0);
        const Point3 shift{-d.y * delta, d.x * delta, 0};
        return PathSegment{s.a + shift, s.b + shift, 0.0};
    }
    const BulgeArc arc = s.Arc();
    // The left of an anticlockwise arc is its inside. With radius 5 and delta 2 it shrinks to 3,
    // while a clockwise arc grows to 7.
    const double radius = arc.sweep > 0 ? arc.radius - delta : arc.radius + delta;
    if (radius <= kDistanceTolerance) return std::nullopt;
    // Scaling both ends about the centre keeps the sweep, so the bulge carries over unchanged.
    const double k = radius / arc.radius;
    auto scaled = [&](Point3 p) {
        return Point3{arc.centre.x + (p.x - arc.centre.x) * k, arc.centre.y + (p.y - arc.centre.y) * k, p.z};
    };
    return PathSegment{scaled(s.a), scaled(s.b), s.bulge};
}

// Joins two consecutive offset segments that met at the source vertex v:
// rounds an outer corner with an arc about v, trims an inner one where the two
// cross; otherwise (no crossing) leaves a straight link for the clean-up.
void JoinOffsets(std::vector<PathSegment>& out, PathSegment next, Point3 v, double delta) {
    // A reference into the vector: it must not be used after a push_back, which may move the
    // segments.
    PathSegment& previous = out.back();
    // A smooth or straight joint already meets; the start is set to the exact end so that no tiny
    // gap remains.
    if (SamePlanPoint(previous.b, next.a, 1e-9)) {
        next.a = previous.b;
        out.push_back(next);
        return;
    }
    const Point3 dirIn = previous.DirectionAt(1), dirOut = next.DirectionAt(0);
    const double turn = PlanCross(dirIn, dirOut);
    const bool reversal = std::fabs(turn) < 1e-12 && PlanDot(dirIn, dirOut) < 0;
    // The corner is outer when the path turns away from the offset side, such as a right turn
    // (negative) with a left offset (positive).
    if (reversal || delta * turn < 0) { // outer corner: round it about v
        const Point3 u = previous.b - v, w = next.a - v;
        // The signed angle from one offset end to the other about v is the sweep of the rounding
        // arc; a right angle gives a bulge of 0.4142.
        double angle = std::atan2(PlanCross(u, w), PlanDot(u, w));
        // At a reversal the two vectors are opposite and rounding could give the angle either
        // sign, so the side is chosen from the incoming direction.
        if (reversal) angle = PlanCross(u, dirIn) > 0 ? kPi : -kPi; // go round ahead of the tip
        out.push_back({previous.b, next.a, std::tan(angle / 4.0)});
        out.push_back(next);
        return;
    }
    // Inner corner: cut both back to their crossing nearest the corner.
    Path first, second;
    first.segments = {previous};
    second.segments = {next};
    const auto hits = IntersectPaths(first, second);
    if (!hits.empty()) {
        const PathHit& hit = hits.back(); // the one latest along the incoming segment
        const Point3 cut = hit.point;
        const double t = hit.param1, u = hit.param2;
        // The bulge is recomputed while the segment still has its old end, since the sweep is
        // worked out from both ends. The fraction kept is t here and 1 - u for the next segment.
        if (previous.IsArc()) previous.bulge = std::tan(previous.Arc().sweep * t / 4.0);
        previous.b = cut;
        if (next.IsArc()) next.bulge = std::tan(next.Arc().sweep * (1.0 - u) / 4.0);
        next.a = cut;
        out.push_back(next);
        return;
    }
    // The link may lie too near the source; OffsetPolyline then drops it by its distance test.
    out.push_back({previous.b, next.a, 0.0});
    out.push_back(next);
}

// The raw offset: offset segments joined at the corners, not yet cleaned.
Path RawOffset(const Path& source, double delta) {
    Path raw;
    raw.closed = source.closed;
    std::vector<std::pair<PathSegment, Point3>> pieces; // offset segment and the source vertex it ends at
    for (const auto& s : source.segments) {
        // A segment without length has no direction to offset along.
        if (SamePlanPoint(s.a, s.b)) continue;
        if (auto offset = OffsetSegment(s, delta)) pieces.push_back({*offset, s.b});
    }
    if (pieces.empty()) return raw;
    raw.segments.push_back(pieces.front().first);
    for (size_t i = 1; i < pieces.size(); ++i)
        JoinOffsets(raw.segments, pieces[i].first, pieces[i - 1].second, delta);
    if (source.closed && pieces.size() > 1) {
        // Close the loop: join the last to the first, then drop the duplicate start.
        // Any corner piece stays at the end, before the (trimmed) first segment.
        JoinOffsets(raw.segments, raw.segments.front(), pieces.back().second, delta);
        // The joined copy still has the far end trimmed by the earlier corner, and now its start
        // is trimmed too, so it replaces the original.
        raw.segments.front() = raw.segments.back();
        raw.segments.pop_back();
    }
    return raw;
}

} // namespace

std::vector<VertexList> OffsetPolyline(const VertexList& vertices, bool closed, double distance,
                                       Point3 side) {
    std::vector<VertexList> result;
    const Path source = PathOfVertices(vertices, closed);
    if (source.Empty() || distance == 0.0) return result;
    // The side: left or right of the path where it passes nearest to the point.
    const double param = source.ParamOf(side);
    // At the very end the parameter equals the number of segments: with three, 3.0 becomes segment
    // 2 at t = 1.
    const size_t index = std::min(static_cast<size_t>(param), source.segments.size() - 1);
    const PathSegment& nearest = source.segments[index];
    const double t = param - static_cast<double>(index);
    const double sign = PlanCross(nearest.DirectionAt(t), side - nearest.PointAt(t)) < 0 ? -1.0 : 1.0;
    const double delta = distance * sign;
    const Path raw = RawOffset(source, delta);
    if (raw.Empty()) return result;

    // Split every raw segment where the offset crosses itself.
    std::vector<std::vector<double>> splits(raw.segments.size());
    // Compares every pair once, so the work grows with the square of the segment count.
    for (size_t i = 0; i < raw.segments.size(); ++i)
        for (size_t j = i + 1; j < raw.segments.size(); ++j) {
            Path a, b;
            a.segments = {raw.segments[i]};
            b.segments = {raw.segments[j]};
            for (const auto& hit : IntersectPaths(a, b)) {
                // Neighbours meet at their common joint, and so do the last and first segments of
                // a closed path; that is no self-crossing.
                const bool sharedEnd = (j == i + 1 && hit.param1 > 1 - 1e-9 && hit.param2 < 1e-9) ||
                                       (raw.closed && i == 0 && j + 1 == raw.segments.size() &&
                                        hit.param1 < 1e-9 && hit.param2 > 1 - 1e-9);
                if (sharedEnd) continue;
                splits[i].push_back(hit.param1);
                splits[j].push_back(hit.param2);
            }
        }
    // Keep the pieces that lie the full distance from the source; chain them.
    const double keepFrom = std::fabs(delta) * (1.0 - 1e-6) - 1e-9;
    std::vector<VertexList> pieces;
    for (size_t i = 0; i < raw.segments.size(); ++i) {
        std::vector<double> cuts = splits[i];
        cuts.push_back(0.0);
        cuts.push_back(1.0);
        std::sort(cuts.begin(), cuts.end());
        // The offset changes between valid and invalid only where it crosses itself, so one test
        // at the middle decides for the whole stretch between two cuts.
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double t0 = cuts[k], t1 = cuts[k + 1];
            if (t1 - t0 < 1e-12) continue;
            const double param = static_cast<double>(i);
            const Point3 middle = raw.PointAt(param + (t0 + t1) / 2.0);
            const bool keep = DistanceToPath(source, middle) >= keepFrom;
            if (!keep) {
                pieces.push_back({}); // a break in the chain
                continue;
            }
            VertexList part = raw.Part(param + t0, param + t1);
            if (pieces.empty() || pieces.back().empty())
                pieces.push_back(part);
            else {
                // The last vertex repeats the first of the new part, which carries the bulge of
                // the segment that follows and so is the one to keep.
                pieces.back().pop_back();
                pieces.back().insert(pieces.back().end(), part.begin(), part.end());
            }
        }
    }
    std::vector<VertexList> chains;
    for (auto& piece : pieces)
        if (piece.size() > 1) chains.push_back(std::move(piece));
    // Stretches cut apart by a dropped loop meet at the crossing point and are linked here, as are
    // the two sides of a closed path's start.
    return JoinVertexLists(std::move(chains), 1e-9);
}

// ---- join -----------------------------------------------------------------

std::vector<VertexList> JoinVertexLists(std::vector<VertexList> pieces, double tol) {
    std::vector<VertexList> chains;
    std::vector<bool> used(pieces.size(), false);
    // Each unused piece starts a chain, which is extended at either end until a whole pass adds
    // nothing. Repeated passes are needed because a piece skipped early may fit once a later one
    // has been added.
    for (size_t seed = 0; seed < pieces.size(); ++seed) {
        if (used[seed] || pieces[seed].empty()) continue;
        used[seed] = true;
        VertexList chain = pieces[seed];
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (used[i] || pieces[i].empty()) continue;
                VertexList piece = pieces[i];
                // Read again for each piece, since every piece added moves one of the ends.
                const Point3 head = chain.front().point, tail = chain.back().point;
                if (SamePlanPoint(piece.front().point, tail, tol) ||
                    SamePlanPoint(piece.back().point, tail, tol)) {
                    // The piece touches with its far end, so it is turned round to run on from the
                    // tail.
                    if (!SamePlanPoint(piece.front().point, tail, tol)) ReverseVertices(piece, false);
                    chain.pop_back();
                    chain.insert(chain.end(), piece.begin(), piece.end());
                } else if (SamePlanPoint(piece.back().point, head, tol) ||
                           SamePlanPoint(piece.front().point, head, tol)) {
                    if (!SamePlanPoint(piece.back().point, head, tol)) ReverseVertices(piece, false);
                    // At the head the chain's first vertex is dropped instead, so its bulge and
                    // exact point are first copied to the piece's last vertex; otherwise the
                    // chain's first segment would turn straight.
                    piece.back().bulge = chain.front().bulge;
                    piece.back().point = chain.front().point;
                    chain.erase(chain.begin());
                    chain.insert(chain.begin(), piece.begin(), piece.end());
                } else {
                    continue;
                }
                used[i] = true;
                grew = true;
            }
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

std::vector<PolylineEntity*> JoinPolylines(Document& doc, const std::vector<Entity*>& pieces, double tol) {
    std::vector<VertexList> lists;
    std::vector<Entity*> owners;
    for (Entity* e : pieces) {
        if (const auto* line = As<LineEntity>(e)) {
            lists.push_back({{line->start, 0}, {line->end, 0}});
        } else if (const auto* polyline = As<PolylineEntity>(e); polyline && !polyline->vertices.empty()) {
            lists.push_back(polyline->vertices);
            // The closing segment is implied by the flag; repeating the first point spells it out,
            // and the last vertex's own bulge then shapes it.
            if (polyline->IsClosed()) lists.back().push_back({polyline->vertices.front().point, 0});
        } else {
            continue;
        }
        // Kinds that cannot be joined never get here, so the first owner is the first usable
        // piece.
        owners.push_back(e);
    }
    std::vector<PolylineEntity*> joined;
    if (lists.empty()) return joined;
    doc.UndoCommand("BEGIN");
    // The source entities stay in the document; only the joined polylines are added.
    for (auto& chain : JoinVertexLists(lists, tol)) {
        auto polyline = std::make_unique<PolylineEntity>();
        // Every chain takes its properties and owner from the first usable piece, even a chain
        // that does not contain it.
        polyline->TakeCommonProperties(*owners.front());
        if (const auto* model = As<PolylineEntity>(owners.front())) {
            // The closed flag is dropped because a closed source already has its closing segment
            // among the vertices.
            polyline->flags = model->flags & ~kPolylineClosed;
            polyline->hatchName = model->hatchName;
        }
        polyline->vertices = std::move(chain);
        joined.push_back(doc.Add(std::move(polyline), owners.front()->Owner()));
    }
    doc.UndoCommand("END");
    return joined;
}

} // namespace cadengine
