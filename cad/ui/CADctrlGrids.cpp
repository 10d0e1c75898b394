// The screen grid painted over the model view after each draw pass.
#include "CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "platform/cadengine/Painter.h"

namespace cad {

void CADctrlWidget::DisplayGrid(cadengine::Painter& render) {
    if (control_.PaperSpace().InPaperSpace() || render.renderState != 0) return;
    const vn::GridSettings& settings = vn::App().UserSettings.ScreenGrid;
    double llx = 0, lly = 0, urx = 0, ury = 0;
    control_.Views().GetScreenExtents(llx, lly, urx, ury);
    const ScreenGridPicture grid =
        ScreenGrid(cadengine::Box::Of({llx, lly, 0}, {urx, ury, 0}), render.PixelSize(), settings);
    render.SetPenIndex(settings.iColour);
    render.SetDashes({});
    for (const auto& [a, b] : grid.lines) render.Line(a, b);
    const cadengine::TextStyleSpec style; // the drawing's first style: the plain font
    for (const GridLabel& label : grid.labels)
        render.Text(label.text, label.at, grid.labelHeight, label.rotation, label.horizontal, 0, style);
}

// One of the after-draw overlays; the grid shows while it is on.
void CADctrlWidget::DrawScreenGridAfterEachPass() {
    overlays_.Register(
        "screen grid",
        [this](cadengine::Painter& render) {
            if (control_.ScreenGridOn) DisplayGrid(render);
        },
        OverlaySpace::Model);
}

} // namespace cad
