/*
 * Runs the node editor for one plan polyline at a time. PolyEdit owns the loop: ChoosePolyline
 * supplies the line, SegmentAt turns a pick into a segment, NodeToWorkOn turns that into a node,
 * and ApplyNodeEdit changes a copy of the vertices, which then goes into the document through
 * EditAs. The mode number is carried through all these steps, and the space bar advances it
 * between picks. The geometry rules know nothing of picks or drawings, so they can be called on
 * their own.
 */
#include "PolyEdit.h"

#include "SectionErrors.h"
#include "core/VnError.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace vn::sections {

namespace {

using cadengine::Point3;
using cadengine::PolylineEntity;
using cadengine::Vertex;
using cadengine::VertexList;

constexpr const char* kClickSet = "Click";
// Half the side of the box, in drawing units: a pick at (10, 5) selects from (9.9, 4.9) to (10.1,
// 5.1).
constexpr double kPickBox = 0.1;

PolylineEntity* FirstPolyline(const cadengine::SelectionSet& set) {
    for (size_t i = 0; i < set.Count(); ++i)
        if (auto* poly = cadengine::As<PolylineEntity>(set.Item(i))) return poly;
    return nullptr;
}

// The entities crossing the pick box round the point.
void SelectAround(cadengine::SelectionSet& set, Point3 p) {
    set.Select("C", {p.x - kPickBox, p.y - kPickBox, 0}, {p.x + kPickBox, p.y + kPickBox, 0});
}

// Makes the set hold just this polyline, or nothing when it is null. The highlight is switched off
// before the clear, while the set still has the entities that carry it.
void Highlight(cadengine::SelectionSet& set, PolylineEntity* poly) {
    set.SetHighlight(false);
    set.Clear();
    set.gripsShown = poly != nullptr;
    if (!poly) return;
    set.Add(poly);
    set.SetHighlight(true);
}

// The polyline to edit: the first of "Click", else one the user clicks.
// Null when the user ended the editor.
PolylineEntity* ChoosePolyline(cadengine::SelectionSet& click, NodePicks& picks,
                               const std::function<void(const std::string&)>& feedback, int& mode) {
    // Entities already in the set are tried before any pick is asked for. A set without a polyline
    // is cleared at the bottom, which makes the next round ask.
    for (;;) {
        if (click.Count() == 0) {
            Point3 p;
            const PickEnd end = picks.GetPoint("Click on Line", p);
            if (end == PickEnd::Cancelled) return nullptr;
            if (end == PickEnd::SpaceBar) {
                mode = NextPolyEditMode(mode);
                feedback(PolyEditModeName(mode));
            }
            // The space bar lands here too after changing the mode, so the user is asked again.
            if (end != PickEnd::Picked) continue;
            SelectAround(click, p);
        }
        if (PolylineEntity* poly = FirstPolyline(click)) return poly;
        click.Clear();
    }
}

} // namespace

const char* PolyEditModeName(int mode) {
    switch (mode) {
    case kDeleteNode:
        return "Delete Node";
    case kMoveNode:
        return "Move Node";
    case kInsertNode:
        return "Insert Node";
    case kMoveLine:
        return "Move Line";
    case kAppendNode:
        return "Append Node";
    default:
        return "";
    }
}

// Relies on the modes being numbered 0 to 4 without gaps: kAppendNode gives (4 + 1) % 5 = 0, which
// is kDeleteNode.
int NextPolyEditMode(int mode) {
    return (mode + 1) % 5;
}

int PolyEditModeNamed(const std::string& word) {
    std::string w;
    for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // One digit is taken as the mode itself, so "3" is kMoveLine; "7" or "12" matches no word
    // below and ends as -1.
    if (w.size() == 1 && w[0] >= '0' && w[0] <= '4') return w[0] - '0';
    const std::pair<const char*, int> words[] = {{"delete", kDeleteNode},
                                                 {"move", kMoveNode},
                                                 {"insert", kInsertNode},
                                                 {"line", kMoveLine},
                                                 {"append", kAppendNode}};
    for (auto [name, mode] : words)
        if (w == name) return mode;
    return -1;
}

int SegmentAt(const PolylineEntity& polyline, Point3 p, double tolerance) {
    const auto& v = polyline.vertices;
    if (v.size() < 2) return -1;
    // With 4 vertices a closed polyline has 4 segments, the last running from vertex 3 back to
    // vertex 0 through the modulo; an open one has 3.
    const size_t segments = (polyline.flags & cadengine::kPolylineClosed) ? v.size() : v.size() - 1;
    for (size_t i = 0; i < segments; ++i)
        if (cadengine::PlanDistanceToSegment(p, v[i].point, v[(i + 1) % v.size()].point) <= tolerance)
            return static_cast<int>(i);
    return -1;
}

int NodeToWorkOn(const VertexList& vertices, int n, Point3 p, int mode) {
    if (mode == kInsertNode || vertices.empty()) return n;
    const int last = static_cast<int>(vertices.size()) - 1;
    if (n < last &&
        cadengine::PlanDistance(p, vertices[n + 1].point) < cadengine::PlanDistance(p, vertices[n].point))
        ++n;
    // Gives either the last index or 0, the two cases ApplyNodeEdit tells apart when it appends;
    // equal distances choose 0.
    if (mode == kAppendNode)
        n = cadengine::PlanDistance(p, vertices[last].point) < cadengine::PlanDistance(p, vertices[0].point)
                ? last
                : 0;
    return n;
}

bool ApplyNodeEdit(VertexList& vertices, int mode, int n, Point3 q) {
    if (n < 0 || n >= static_cast<int>(vertices.size())) return false;
    // A copy, not a reference: Move Line also shifts vertices[n] itself, and the offset must stay
    // the same for the nodes after it.
    const Point3 v = vertices[n].point;
    switch (mode) {
    case kDeleteNode:
        if (vertices.size() <= 2) return false;
        vertices.erase(vertices.begin() + n);
        return true;
    case kMoveNode:
        vertices[n].point = {q.x, q.y, v.z};
        return true;
    case kInsertNode:
        // Goes in after node n, so on a closing segment it lands at the end of the list, still
        // between the last node and the first.
        vertices.insert(vertices.begin() + n + 1, Vertex{q, 0.0});
        return true;
    case kMoveLine:
        // Moving node (10, 5) to (12, 4) adds (2, -1, 0) to every node.
        for (Vertex& each : vertices) each.point = each.point + Point3{q.x - v.x, q.y - v.y, 0};
        return true;
    case kAppendNode:
        if (n == 0)
            vertices.insert(vertices.begin(), Vertex{q, 0.0});
        else
            vertices.push_back(Vertex{q, 0.0});
        return true;
    default:
        return false;
    }
}

int PolyEdit(cadengine::Document& plan, NodePicks& picks,
             const std::function<void(const std::string&)>& feedback, PolyEditRun run) {
    return Guarded("PolyEdit", kErrPolyEdit, [&] {
        int mode = run.mode;
        int edits = 0;
        cadengine::SelectionSet& click = plan.SelectionSets().Add(kClickSet);
        PolylineEntity* poly = ChoosePolyline(click, picks, feedback, mode);
        Highlight(click, poly);
        while (poly && (run.maxEdits < 0 || edits < run.maxEdits)) {
            feedback(PolyEditModeName(mode));
            Point3 p;
            const PickEnd end = picks.GetPoint("Click on Node", p);
            if (end == PickEnd::Cancelled) break;
            // The next line then starts the loop again, and its first step announces the new mode.
            if (end == PickEnd::SpaceBar) mode = NextPolyEditMode(mode);
            if (end != PickEnd::Picked) continue;
            int n = SegmentAt(*poly, p);
            // The pick missed the current polyline, so it may choose another. If it finds none,
            // the current one stays and Highlight puts it back in the cleared set.
            if (n < 0) {
                click.Clear();
                SelectAround(click, p);
                if (PolylineEntity* other = FirstPolyline(click)) poly = other;
                Highlight(click, poly);
                continue;
            }
            n = NodeToWorkOn(poly->vertices, n, p, mode);
            const Point3 v = poly->vertices[n].point;
            Point3 q = v;
            if (mode != kDeleteNode) {
                const PickEnd located = picks.GetPointFrom(v, "New Location", q);
                if (located == PickEnd::SpaceBar) continue; // no new location: the node stays
                if (located != PickEnd::Picked) break;
            }
            // The rule works on a copy, so a refused edit leaves the drawing's polyline untouched.
            VertexList vertices = poly->vertices;
            if (!ApplyNodeEdit(vertices, mode, n, q)) {
                feedback("A polyline keeps at least two nodes");
                continue;
            }
            plan.EditAs<PolylineEntity>(*poly, [&](PolylineEntity& e) { e.vertices = std::move(vertices); });
            ++edits;
            Highlight(click, poly);
        }
        Highlight(click, nullptr);
        feedback("Polyedit complete");
        return edits;
    });
}

} // namespace vn::sections
