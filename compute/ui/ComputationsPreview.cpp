/*
 * Translates the diagram's drawing calls into entities of the preview's document and strokes of
 * its painter. Entities are created once and named by a text handle, which later calls use to
 * find, move or hide them; a handle that finds nothing is ignored. Changes to existing entities
 * request a delayed redraw. What is painted over the drawing never becomes an entity, so it has to
 * be drawn again after each redraw.
 */
#include "ComputationsPreview.h"

#include "cad/ui/CADpreview.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Painter.h"

namespace vn::compute {

using cadengine::Point3;

// A single-shot timer of zero length fires once control returns to the event loop, so the redraw
// comes after the running batch of changes.
PreviewDiagram::PreviewDiagram(cad::CADpreview& preview) : preview_(preview) {
    redraw_.setSingleShot(true);
    redraw_.setInterval(0);
    QObject::connect(&redraw_, &QTimer::timeout, [this] { preview_.Redraw(); });
}

// The preview must have an active document whenever this is called.
cadengine::Document& PreviewDiagram::Drawing() const {
    return *preview_.ActiveDocument();
}

void PreviewDiagram::RedrawSoon() {
    // Requests made while one is pending join it: hiding 200 symbols in a loop costs one redraw.
    if (!redraw_.isActive()) redraw_.start();
}

void PreviewDiagram::SetupCad() {
    cadengine::Document& doc = Drawing();
    // The document is emptied first, and both blocks are defined before any insert can refer to
    // them by name.
    doc.New();
    cadengine::Block& station = doc.Tables().AddBlock("stn", {0, 0, 0});
    // The two strokes run from -0.5 to 0.5 through the origin, so an insert's scale is the full
    // width of its cross in drawing units.
    for (auto [from, to] : {std::pair{Point3{-0.5, 0, 0}, Point3{0.5, 0, 0}},
                            std::pair{Point3{0, -0.5, 0}, Point3{0, 0.5, 0}}}) {
        auto line = doc.NewEntity<cadengine::LineEntity>();
        line->start = from, line->end = to;
        doc.Add(std::move(line), &station.entities);
    }
    cadengine::Block& ellipse = doc.Tables().AddBlock("err_ellipse", {0, 0, 0});
    auto circle = doc.NewEntity<cadengine::CircleEntity>();
    circle->centre = {0, 0, 0};
    // With radius 1 the scales of an insert are the semi-axes themselves: 0.03 and 0.01 give an
    // ellipse 0.06 long and 0.02 wide.
    circle->radius = 1;
    doc.Add(std::move(circle), &ellipse.entities);
    doc.SetActiveLayer("$Computations");
    RedrawSoon();
}

// Gives an empty text both for an empty handle and for one whose entity is not found, so callers
// can test whether a symbol still exists.
std::string PreviewDiagram::EntityType(const std::string& handle) const {
    if (handle.empty()) return "";
    const cadengine::Entity* e = Drawing().FindByHandle(handle);
    return e ? e->TypeName() : "";
}

// The returned handle is the caller's only link to the symbol. The height starts at 0 until
// PlaceInsert sets it, and no redraw is requested here.
std::string PreviewDiagram::AddInsert(const std::string& block, double E, double N) {
    auto insert = Drawing().NewEntity<cadengine::InsertEntity>();
    insert->blockName = block;
    insert->insertion = {E, N, 0};
    return Drawing().Add(std::move(insert))->HandleString();
}

std::string PreviewDiagram::AddLine(double E1, double N1, double E2, double N2) {
    auto line = Drawing().NewEntity<cadengine::LineEntity>();
    line->start = {E1, N1, 0}, line->end = {E2, N2, 0};
    return Drawing().Add(std::move(line))->HandleString();
}

void PreviewDiagram::SetVisible(const std::string& handle, bool visible) {
    if (cadengine::Entity* e = Drawing().FindByHandle(handle)) {
        Drawing().Edit(*e, [visible](cadengine::Entity& x) { x.visible = visible; });
        RedrawSoon();
    }
}

void PreviewDiagram::PlaceInsert(const std::string& handle, double E, double N, double Z, double xScale,
                                 double yScale, double rotation) {
    // The cast yields null for an unknown handle as well as for an entity of another kind, so one
    // test covers both and nothing is redrawn.
    auto* insert = dynamic_cast<cadengine::InsertEntity*>(Drawing().FindByHandle(handle));
    if (!insert) return;
    Drawing().EditAs<cadengine::InsertEntity>(*insert, [&](cadengine::InsertEntity& x) {
        x.insertion = {E, N, Z};
        x.xScale = xScale, x.yScale = yScale, x.rotation = rotation;
    });
    RedrawSoon();
}

void PreviewDiagram::PlaceLine(const std::string& handle, double E1, double N1, double E2, double N2) {
    auto* line = dynamic_cast<cadengine::LineEntity*>(Drawing().FindByHandle(handle));
    if (!line) return;
    Drawing().EditAs<cadengine::LineEntity>(*line, [&](cadengine::LineEntity& x) {
        x.start = {E1, N1, 0}, x.end = {E2, N2, 0};
    });
    RedrawSoon();
}

void PreviewDiagram::ZoomExtents() {
    preview_.ZoomFactor(-1);
}

double PainterRender::PixelSize() const {
    return render_.PixelSize();
}

void PainterRender::SetPen(int colourIndex, double width) {
    render_.SetPenIndex(colourIndex, width);
}

void PainterRender::Polygon(const std::vector<Point>& points, int drawMode) {
    std::vector<Point3> list;
    list.reserve(points.size());
    for (const Point& p : points) list.push_back({p.E, p.N, 0});
    render_.Polygon(list, drawMode);
}

void PainterRender::Text(const std::string& text, Point at, double height, double rotation, int horizontal,
                         int vertical) {
    cadengine::TextStyleSpec style;
    // Labels borrow font and width from the drawing's first text style; a drawing without styles
    // leaves the defaults of the style object.
    if (drawing_.Tables().TextStyles().Count() > 0) {
        const cadengine::TextStyle& first = drawing_.Tables().TextStyles().Item(0);
        style.font = first.font, style.widthFactor = first.widthFactor;
    }
    render_.Text(text, {at.E, at.N, 0}, height, rotation, horizontal, vertical, style);
}

void DrawOverDiagram(Computation& c, cadengine::Painter& render, const cadengine::Document& drawing) {
    if (render.renderState != 0) return;
    PainterRender over(render, drawing);
    // The route goes first so that the station marks and labels lie on top of it.
    if (!c.routeList.empty()) modVarnelComps::RedrawTraverse(c, over, "");
    modVarnelComps::MarkStations(c, over);
    modVarnelComps::LabelStns(c, over);
}

} // namespace vn::compute
