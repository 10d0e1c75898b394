// The coordinate grids on the CAD control: the plot grid of a sheet outline
// (drawing entities) and the switch of the screen grid over the model view.
#include "CADcontrol.h"
#include "MemberLog.h"
#include "PaperSpace.h"
#include "core/AppGlobals.h"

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
PlotGridResult CADcontrol::PlotGrid() {
    cadengine::SelectionSet& click = Click();
    cadengine::Entity* chosen =
        click.Count() > 0 ? click.Item(0) : OutlineOfLayout(main_.document, paperSpace_.LastLayoutName());
    auto* outline = cadengine::As<cadengine::PolylineEntity>(chosen);
    if (!outline) {
        Log("PlotGrid", "select a sheet outline first");
        return {};
    }
    const PlotGridResult result =
        cad::PlotGrid(main_.document, *outline, vn::App().ProjectSettings.PlotGrid, paperSpace_.PrintScale());
    Redraw();
    return result;
}

std::string CADcontrol::PlotGridCaption() {
    const cadengine::SelectionSet& click = Click();
    const cadengine::Box box = click.Count() > 0 ? click.Item(0)->Bounds(&main_.document) : cadengine::Box{};
    return cad::PlotGridCaption(vn::App().ProjectSettings.PlotGrid, box.hi.x - box.lo.x);
}

// Inverts the screen grid (lines and labels together, for this session).
void CADcontrol::ToggleScreenGrid() {
    ScreenGridOn = !ScreenGridOn;
    vn::GridSettings& settings = vn::App().UserSettings.ScreenGrid;
    settings.bDoGrid = settings.bDoText = ScreenGridOn;
    Hooks().DrawScreenGridAfterEachPass();
    Redraw();
}

} // namespace cad
