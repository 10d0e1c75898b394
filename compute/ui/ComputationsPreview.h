#pragma once
// The computations diagram on the preview control: the station table draws its
// symbols and measured legs into the preview's own drawing (PreviewDiagram), and
// the selected route is drawn over every finished redraw through the preview's
// render object (PainterRender).
#include "compute/ComputationsDiagram.h"

#include <QTimer>

namespace cad {
class CADpreview;
}
namespace cadengine {
class Document;
class Painter;
} // namespace cadengine

namespace vn::compute {

class PreviewDiagram final : public DiagramCanvas {
public:
    explicit PreviewDiagram(cad::CADpreview& preview);

    // Starts the diagram's drawing anew: the station cross "stn" (one unit
    // across), the unit circle "err_ellipse" that inserts stretch into the error
    // ellipses, and the layer "$Computations" made current for all that follows.
    void SetupCad() override;

    bool HasDocument() const override { return true; }
    std::string EntityType(const std::string& handle) const override;
    std::string AddInsert(const std::string& block, double E, double N) override;
    std::string AddLine(double E1, double N1, double E2, double N2) override;
    void SetVisible(const std::string& handle, bool visible) override;
    void PlaceInsert(const std::string& handle, double E, double N, double Z, double xScale, double yScale,
                     double rotation) override;
    void PlaceLine(const std::string& handle, double E1, double N1, double E2, double N2) override;
    void ZoomExtents() override;

private:
    cadengine::Document& Drawing() const;
    // Many symbols change in one go: the preview is redrawn once, when the program is idle.
    void RedrawSoon();

    cad::CADpreview& preview_;
    QTimer redraw_;
};

class PainterRender final : public DiagramRender {
public:
    PainterRender(cadengine::Painter& render, const cadengine::Document& drawing)
        : render_(render), drawing_(drawing) {}
    double PixelSize() const override;
    void SetPen(int colourIndex, double width) override;
    void Polygon(const std::vector<Point>& points, int drawMode) override;
    void Text(const std::string& text, Point at, double height, double rotation, int horizontal,
              int vertical) override;

private:
    cadengine::Painter& render_;
    const cadengine::Document& drawing_;
};

// The diagram's after-draw work: the selected route when the route list has
// entries, then the station crosses at their screen size.
void DrawOverDiagram(Computation& c, cadengine::Painter& render, const cadengine::Document& drawing);

} // namespace vn::compute
