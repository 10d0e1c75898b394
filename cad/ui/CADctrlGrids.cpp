// The coordinate grids on the CAD control: the plot grid of a sheet outline
// (drawing entities) and the screen grid over the model view after each draw.
#include "CADctrlWidget.h"
#include "Painter.h"
#include "core/AppGlobals.h"
#include "core/ProgramLog.h"

namespace cad {

namespace {

// The sheet outline of a layout: the handle its main viewport keeps.
cadengine::Entity* OutlineOfLayout(cadengine::Document& doc, const std::string& name) {
    cadengine::Layout* layout = PaperLayout(doc, name);
    cadengine::ViewportEntity* main = layout ? GetBiggestViewportOnLayout(*layout) : nullptr;
    const auto* handle = main ? main->FindXData(kOutlineHandleProperty) : nullptr;
    return handle ? doc.FindByHandle(handle->value) : nullptr;
}

} // namespace

// The outline first in the selection "Click"; with nothing selected, the
// outline of the last paper layout shown.
PlotGridResult CADctrlWidget::PlotGrid() {
    cadengine::SelectionSet& click = Click();
    cadengine::Entity* chosen =
        click.Count() > 0 ? click.Item(0) : OutlineOfLayout(main_.document, lastLayoutName_);
    auto* outline = cadengine::As<cadengine::PolylineEntity>(chosen);
    if (!outline) {
        std::string line = "PlotGrid: select a sheet outline first";
        vn::GetProgramLog().WriteLog(line);
        return {};
    }
    const PlotGridResult result =
        cad::PlotGrid(main_.document, *outline, vn::App().ProjectSettings.PlotGrid, printScale_);
    Redraw();
    return result;
}

std::string CADctrlWidget::PlotGridCaption() {
    const cadengine::SelectionSet& click = Click();
    const cadengine::Box box = click.Count() > 0 ? click.Item(0)->Bounds(&main_.document) : cadengine::Box{};
    return cad::PlotGridCaption(vn::App().ProjectSettings.PlotGrid, box.hi.x - box.lo.x);
}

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

// Inverts the screen grid (lines and labels together, for this session) and
// draws it after every draw pass from now on.
void CADctrlWidget::ToggleScreenGrid() {
    ScreenGridOn = !ScreenGridOn;
    vn::GridSettings& settings = vn::App().UserSettings.ScreenGrid;
    settings.bDoGrid = settings.bDoText = ScreenGridOn;
    if (!screenGridHooked_) {
        screenGridHooked_ = true;
        auto afterDraw = view_->hooks.afterDraw;
        view_->hooks.afterDraw = [this, afterDraw](cadengine::Painter& render) {
            if (afterDraw) afterDraw(render);
            if (ScreenGridOn) DisplayGrid(render);
        };
    }
    Redraw();
}

} // namespace cad
