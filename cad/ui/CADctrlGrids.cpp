// The screen grid painted over the model view after each draw pass.
#include "CADctrlWidget.h"
#include "Painter.h"
#include "core/AppGlobals.h"

namespace cad {

void CADctrlWidget::DisplayGrid(cadengine::Painter& render) {
    if (InPaperSpace() || render.renderState != 0) return;
    const vn::GridSettings& settings = vn::App().UserSettings.ScreenGrid;
    double llx = 0, lly = 0, urx = 0, ury = 0;
    GetScreenExtents(llx, lly, urx, ury);
    const ScreenGridPicture grid =
        ScreenGrid(cadengine::Box::Of({llx, lly, 0}, {urx, ury, 0}), render.PixelSize(), settings);
    render.SetPenIndex(settings.iColour);
    render.SetDashes({});
    for (const auto& [a, b] : grid.lines) render.Line(a, b);
    const cadengine::TextStyleSpec style; // the drawing's first style: the plain font
    for (const GridLabel& label : grid.labels)
        render.Text(label.text, label.at, grid.labelHeight, label.rotation, label.horizontal, 0, style);
}

// The view's after-draw hook is wrapped once; the grid shows while it is on.
void CADctrlWidget::DrawScreenGridAfterEachPass() {
    if (screenGridHooked_) return;
    screenGridHooked_ = true;
    auto afterDraw = view_->hooks.afterDraw;
    view_->hooks.afterDraw = [this, afterDraw](cadengine::Painter& render) {
        if (afterDraw) afterDraw(render);
        if (ScreenGridOn) DisplayGrid(render);
    };
}

} // namespace cad
