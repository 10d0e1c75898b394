#include "DrawingInput.h"

#include "ConstructionGeometry.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"
#include "platform/cadengine/Document.h"

#include <cmath>

namespace cad {

namespace {

using Points = std::vector<Qivutils::pt3d>;

Qivutils::pt3d Pt(const std::vector<double>& p) {
    return {p[0], p[1], p.size() > 2 ? p[2] : 0.0};
}

std::string PointText(const Qivutils::pt3d& p) {
    return vb::FormatFixed(p.x, 3) + "," + vb::FormatFixed(p.y, 3) + "," + vb::FormatFixed(p.z, 3);
}

} // namespace

std::vector<std::vector<double>> RectangleCorners(const Qivutils::pt3d& a, const Qivutils::pt3d& b,
                                                  const std::optional<Qivutils::pt3d>& offset) {
    if (!offset) {
        const double z = (a.z + b.z) / 2;
        return {{a.x, a.y, z}, {a.x, b.y, z}, {b.x, b.y, z}, {b.x, a.y, z}};
    }
    const Qivutils::pt3d& c = *offset;
    const double z = (a.z + b.z + c.z) / 3;
    const double bearing = std::atan2(b.x - a.x, b.y - a.y);
    const double ox = std::cos(bearing), oy = -std::sin(bearing); // unit to the right of a-b
    const double d = (c.x - a.x) * ox + (c.y - a.y) * oy;
    return {{a.x, a.y, z}, {b.x, b.y, z}, {b.x + d * ox, b.y + d * oy, z}, {a.x + d * ox, a.y + d * oy, z}};
}

// ---- points and rectangles ----

bool DrawingInput::TwoPoints(const std::string& prompt, long rubber, Points& out) {
    std::vector<double> a, b;
    if (!ports_.input.getLine(a, b, prompt, rubber, false)) return false;
    out = {Pt(a), Pt(b)};
    ports_.Tell(PointText(out[0]) + " to " + PointText(out[1]));
    return true;
}

Points DrawingInput::GetLinePoints() {
    Points p;
    TwoPoints("Select Line Corners", 1, p);
    return p;
}

void DrawingInput::GetRectPoints(int kind) {
    Points p;
    if (!TwoPoints(kind == 2 ? "Select Rectangle Corners" : "3Point Rectangle", kind == 2 ? 2 : 1, p))
        vn::RefuseNothingGiven("The rectangle's corners were not picked; nothing was drawn");
    std::optional<Qivutils::pt3d> offset;
    if (kind != 2) {
        std::vector<double> third;
        CADUtility* input = ports_.input.GetVDUtility();
        if (!input || !input->GetPointFrom({p[1].x, p[1].y, p[1].z}, "Offset Point", third))
            vn::RefuseNothingGiven("The offset point was not picked; nothing was drawn");
        offset = Pt(third);
    }
    bool closed = true;
    const DrawingStyle style = ports_.style ? ports_.style() : DrawingStyle{};
    ports_.drawing.CREATEpoly(RectangleCorners(p[0], p[1], offset), style.layer, style.colour,
                              style.lineStyle, closed, "");
    ports_.drawing.Redraw();
}

// ---- construction points (layer "$CONSTRUCTION", colour 0) ----

const cadengine::Entity* DrawingInput::PickedLine(const char* prompt, cadengine::Point3& at) {
    std::vector<double> p{0, 0, 0};
    const std::string handle = ports_.input.gethandleFromPick(prompt, p);
    p.resize(3);
    at = {p[0], p[1], p[2]};
    CADDocument* document = ports_.drawing.GetVD();
    cadengine::Document* engine = document ? document->Engine() : nullptr;
    return handle.empty() || !engine ? nullptr : engine->FindByHandle(handle);
}

void DrawingInput::AddConstructionPoint(cadengine::Point3 p) {
    ports_.drawing.CREATEpoint({p.x, p.y, p.z}, "$CONSTRUCTION", 0);
    ports_.Tell("Construction point " + PointText({p.x, p.y, p.z}));
    ports_.drawing.Redraw();
}

void DrawingInput::doIntersectionConstructionPoint() {
    cadengine::Point3 at1, at2;
    const cadengine::Entity* first = PickedLine("Line 1", at1);
    const cadengine::Entity* second = first ? PickedLine("Line 2", at2) : nullptr;
    if (!second) vn::RefuseNothingGiven("Two lines were not picked; no point added");
    const auto s = SegmentNear(*first, at1), t = SegmentNear(*second, at2);
    const auto crossing = s && t ? LineIntersection(*s, *t) : std::nullopt;
    if (!crossing) vn::RefuseNothingGiven("The picked lines do not cross; no point added");
    AddConstructionPoint(*crossing);
}

void DrawingInput::doExtendConstructionPoint() {
    cadengine::Point3 at;
    const cadengine::Entity* line = PickedLine("Line 1", at);
    if (!line) vn::RefuseNothingGiven("No line was picked; no point added");
    const std::string reply = ports_.ask ? ports_.ask("Extend By") : std::string();
    if (reply.empty()) vn::RefuseNothingGiven("No distance was given; no point added");
    const std::optional<double> distance = vb::ParseNumber(reply);
    if (!distance) vn::RefuseNothingGiven("The distance is not a number: \"" + reply + "\"; no point added");
    const auto end = ExtendedEnd(*line, at, *distance);
    if (!end) vn::RefuseNothingGiven("Pick a line or polyline to extend; no point added");
    AddConstructionPoint(*end);
}

void RegisterDrawingInputCommands(vn::CommandKeywordTable& table, std::shared_ptr<DrawingInput> input) {
    // "line" reports the two points it is given and draws nothing.
    table.Register("line", [input](const std::string&) {
        if (input->GetLinePoints().empty())
            vn::RefuseNothingGiven("No line was picked; nothing was reported");
    });
    table.Register({"rect", "2rect"}, [input](const std::string&) { input->GetRectPoints(2); });
    table.Register("3rect", [input](const std::string&) { input->GetRectPoints(3); });
    table.Register("conint", [input](const std::string&) { input->doIntersectionConstructionPoint(); });
    table.Register("conex", [input](const std::string&) { input->doExtendConstructionPoint(); });
}

} // namespace cad
