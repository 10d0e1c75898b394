// What the control draws over the top and the corners of the view after each
// pass in the plain 2D display: the four corner zoom icons (zoom in at the top
// left, previous view at the top right, zoom out at the bottom left, the
// drawing's extents at the bottom right, where a click runs them) and the
// texts of the surface model shown and of the scale.
#include "CADctrlWidget.h"

#include "cad/ViewTexts.h"
#include "core/AppGlobals.h"
#include "core/CoreConstants.h"
#include "core/QivFiles.h"
#include "platform/cadengine/Painter.h"

#include <cmath>

namespace cad {

namespace {

constexpr double kIconPixels = 24;
constexpr double kTextTopPixels = 18, kTextHeightPixels = 20, kTextSidePixels = 25;
// The model text ends this far left of the top-right icon, clear of its frame.
constexpr double kTextIconGapPixels = 8;
constexpr int kTextColour = 126;
constexpr double kInchesPerMetre = 39.37;

enum class Icon { ZoomIn, ZoomOut, Previous, Extents };

// Draws in pixels of the view, from an icon's lower-left corner.
class IconPen {
public:
    IconPen(cadengine::Painter& render, double left, double bottom)
        : render_(render), left_(left), bottom_(bottom) {}
    cadengine::Point3 At(double x, double up) const {
        const cadengine::ViewTransform& view = render_.View();
        return render_.PixelToWorld(view.PixelLeft() + left_ + x, view.PixelTop() + bottom_ - up);
    }
    void Line(double x1, double y1, double x2, double y2) { render_.Line(At(x1, y1), At(x2, y2)); }
    void Circle(double x, double y, double r) { render_.Circle(At(x, y), r * render_.PixelSize()); }
    void Arc(double x, double y, double r, double from, double to) {
        render_.Arc(At(x, y), r * render_.PixelSize(), from, to);
    }

private:
    cadengine::Painter& render_;
    double left_, bottom_;
};

void DrawIcon(cadengine::Painter& render, Icon icon, double left, double bottom) {
    IconPen pen(render, left, bottom);
    const double s = kIconPixels, c = s / 2;
    pen.Line(0, 0, s, 0), pen.Line(s, 0, s, s), pen.Line(s, s, 0, s), pen.Line(0, s, 0, 0);
    switch (icon) {
    case Icon::ZoomIn:
        pen.Line(c - 7, c, c + 7, c), pen.Line(c, c - 7, c, c + 7);
        break;
    case Icon::ZoomOut:
        pen.Line(c - 7, c, c + 7, c);
        break;
    case Icon::Previous: // an arrow turning back
        pen.Arc(c, c, 7, -vn::kLegacyPi / 2, vn::kLegacyPi);
        pen.Line(c - 7, c, c - 10, c + 3), pen.Line(c - 7, c, c - 4, c + 3);
        break;
    case Icon::Extents: // arrows out to the four sides
        pen.Line(3, c, s - 3, c), pen.Line(c, 3, c, s - 3);
        pen.Line(3, c, 6, c + 3), pen.Line(3, c, 6, c - 3), pen.Line(s - 3, c, s - 6, c + 3);
        pen.Line(s - 3, c, s - 6, c - 3), pen.Line(c, 3, c - 3, 6), pen.Line(c, 3, c + 3, 6);
        pen.Line(c, s - 3, c - 3, s - 6), pen.Line(c, s - 3, c + 3, s - 6);
        break;
    }
}

} // namespace

void CADctrlWidget::DrawViewMarksAfterEachPass() {
    overlays_.Register("view marks", [this](cadengine::Painter& render) {
        if (control_.Drawing().settings.renderMode != cadengine::kRenderWire2D) return;
        DrawZoomIcons(render);
        DrawViewTexts(render);
    });
}

// Each icon placed by its lower-left corner in pixels, 1 pixel in from the edges.
void CADctrlWidget::DrawZoomIcons(cadengine::Painter& render) {
    const double width = render.View().PixelWidth(), height = render.View().PixelHeight();
    render.SetDashes({});
    render.SetPenPixels(cadengine::DrawnColour(7, view_->renderOptions.background), 1.0);
    DrawIcon(render, Icon::ZoomIn, 1, 25);
    DrawIcon(render, Icon::Previous, width - 25, 25);
    DrawIcon(render, Icon::ZoomOut, 1, height - 1);
    DrawIcon(render, Icon::Extents, width - 25, height - 1);
}

ViewTopTexts CADctrlWidget::TopTexts(const cadengine::ViewTransform& view) const {
    const vn::AppGlobals& app = vn::App();
    const auto& model = app.ProjectSettings.ModelSettings;
    const int dpi = view_->logicalDpiX();
    const double screenMetres = dpi > 0 ? view.PixelWidth() / dpi / kInchesPerMetre : 0.0;
    return {ModelText(model.bTRI || model.bCont, Qivutils::FileHasData(model.strModelFile), model.iSurface),
            ScaleText(app.UserSettings.iShowScale, view.ViewWidth(), screenMetres)};
}

// 18 pixels below the top, 20 pixels high: the model at the right, a gap
// short of the corner icon, the scale in the middle (the mode help is the
// label at the left).
void CADctrlWidget::DrawViewTexts(cadengine::Painter& render) {
    const cadengine::ViewTransform& view = render.View();
    const ViewTopTexts texts = TopTexts(view);
    const double y = view.PixelTop() + kTextTopPixels, height = kTextHeightPixels * render.PixelSize();
    render.SetPenIndex(kTextColour);
    if (!texts.model.empty())
        render.Text(texts.model,
                    render.PixelToWorld(
                        view.PixelLeft() + view.PixelWidth() - kTextSidePixels - kTextIconGapPixels, y),
                    height, 0, cadengine::kJustifyRight, cadengine::kJustifyMiddle);
    if (!texts.scale.empty())
        render.Text(texts.scale, render.PixelToWorld(view.PixelLeft() + view.PixelWidth() / 2, y), height, 0,
                    cadengine::kJustifyCentre, cadengine::kJustifyMiddle);
}

} // namespace cad
