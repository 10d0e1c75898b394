// The CAD control's view members: zooms, pans, extents, the visible window,
// the 3D view modes, the standard views and the clipping of the 3D view.
#include "CADctrlWidget.h"
#include "SettingsStore.h"
#include "VnError.h"

#include <cmath>

namespace cad {

using cadengine::Point3;

namespace {

void LogRefused(const std::string& member, const std::string& why) {
    std::string line = member + ": " + why;
    vn::GetProgramLog().WriteLog(line);
}

bool IsEngineering() {
    return VN5::VN5GetINI("GENERAL", "ISENG") == "1";
}

} // namespace

void CADctrlWidget::ZoomCentre(double x, double y, double z) {
    const bool threeD = (main_.document.settings.renderMode & cadengine::kRenderWire3D) != 0;
    view_->SetView({x, y, threeD ? z : view_->ViewCentre().z}, view_->ViewSize());
}

void CADctrlWidget::ZoomPrevious() {
    view_->ZoomPrevious();
}

void CADctrlWidget::ZoomWindow(double x1, double y1, double x2, double y2) {
    view_->ZoomWindow({x1, y1, 0}, {x2, y2, 0});
}

void CADctrlWidget::GETEXTENTS(double& llx, double& lly, double& urx, double& ury) {
    const cadengine::Document& doc = main_.document;
    const cadengine::Layout& layout = doc.ActiveLayout().name == "Model" ? doc.Model() : doc.ActiveLayout();
    const auto e = doc.ExtentsValues(layout);
    llx = e[0], lly = e[1], urx = e[3], ury = e[4];
}

void CADctrlWidget::GetExtentsZ(double& zLow, double& zHigh) {
    const auto e = main_.document.ExtentsValues(main_.document.ActiveLayout());
    zLow = e[2], zHigh = e[5];
}

std::string CADctrlWidget::GetExtentsString() {
    Window2D w;
    GETEXTENTS(w.llx, w.lly, w.urx, w.ury);
    return ExtentsText(w);
}

void CADctrlWidget::GetScreenExtents(double& llx, double& lly, double& urx, double& ury) {
    const Point3 c = view_->ViewCentre();
    const Window2D w = ScreenWindow(c.x, c.y, view_->Transform().ViewWidth(), view_->ViewSize());
    llx = w.llx, lly = w.lly, urx = w.urx, ury = w.ury;
}

void CADctrlWidget::SetScreenExtents(double llx, double lly, double urx, double ury) {
    if (llx == 0.0 && urx == 0.0) return;
    if (!(ury - lly > 0.0)) { // a window of no height would make a view of no size
        LogRefused("SetScreenExtents", "a window of no height is refused");
        return;
    }
    view_->SetView({(llx + urx) / 2.0, (lly + ury) / 2.0, view_->ViewCentre().z}, ury - lly);
    RefreshPixelSize();
}

void CADctrlWidget::ZoomFactor(double f) {
    OpenViewUndoGroup();
    ViewStep([&] {
        if (f == -1.0)
            view_->ZoomExtents();
        else if (f < -1.0)
            FixedZoom(-f);
        else if (!view_->ZoomScale(f))
            LogRefused("ZoomFactor", "factor " + std::to_string(f) + " refused");
    });
    RefreshPixelSize();
}

void CADctrlWidget::FixedZoom(double n) {
    const double height = DisplayScaleHeight(n, view_->width(), view_->logicalDpiX());
    if (!view_->SetView(view_->ViewCentre(), height)) LogRefused("FixedZoom", "display scale refused");
}

void CADctrlWidget::Pan(std::int16_t direction) {
    RefreshPixelSize();
    const double pixel = view_->PixelSize();
    const double dy = std::lround(viewHeightPixels_ / 8.0) * pixel,
                 dx = std::lround(viewWidthPixels_ / 8.0) * pixel;
    switch (direction) {
    case 1:
        view_->Pan(0, dy);
        break;
    case 2:
        view_->Pan(0, -dy);
        break;
    case 3:
        view_->Pan(-dx, 0);
        break;
    case 4:
        view_->Pan(dx, 0);
        break;
    default:
        view_->Redraw();
    }
}

void CADctrlWidget::LookAt(const std::vector<double>& camera, const std::vector<double>& target) {
    auto point = [](const std::vector<double>& v) {
        return Point3{v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 0};
    };
    if (!view_->LookAt(point(camera), point(target))) return;
    view_->SetRenderMode(cadengine::kRenderShadedEdges);
}

void CADctrlWidget::CreateClipWindow(double x1, double y1, double x2, double y2) {
    cadengine::Layout& model = main_.document.Model();
    model.ClearClipPlanes();
    if (x1 == -1.0 && x2 == -1.0) return;
    for (const NamedPlane& plane : ClipWindowPlanes(x1, y1, x2, y2))
        model.SetClipPlane(plane.name, plane.point, plane.normal);
}

void CADctrlWidget::Go3D(std::int16_t mode) {
    OpenViewUndoGroup();
    const int render = main_.document.settings.renderMode;
    ViewStep([&] {
        switch (mode) {
        case 1:
            if (render == cadengine::kRenderShaded || render == cadengine::kRenderShadedEdges ||
                render == cadengine::kRenderWire3D)
                return;
            SETREDRAW(false);
            if (surveyUpkeep) surveyUpkeep->Add3DSymbols(true);
            GetScreenExtents(saved2DView_.llx, saved2DView_.lly, saved2DView_.urx, saved2DView_.ury);
            if (!IsEngineering())
                CreateClipWindow(saved2DView_.llx, saved2DView_.lly, saved2DView_.urx, saved2DView_.ury);
            view_->SetRenderMode(cadengine::kRenderShaded);
            view_->ZoomScale(0.8);
            SETREDRAW(true);
            break;
        case 2:
            view_->SetRenderMode(render == cadengine::kRenderShadedEdges ? cadengine::kRenderShaded
                                                                         : cadengine::kRenderShadedEdges);
            break;
        case 3:
            view_->SetRenderMode(cadengine::kRenderWire3D);
            break;
        case 0:
            SETREDRAW(false);
            view_->Input().EndInput();
            if (surveyUpkeep) surveyUpkeep->Add3DSymbols(false);
            CreateClipWindow(-1, -1, -1, -1);
            view_->StandardView("VTOP");
            view_->SetRenderMode(cadengine::kRenderWire2D);
            SetScreenExtents(saved2DView_.llx, saved2DView_.lly, saved2DView_.urx, saved2DView_.ury);
            SETREDRAW(true);
            break;
        default:
            break;
        }
    });
    Regen();
}

void CADctrlWidget::GoView(std::int16_t number) {
    std::string name;
    Point3 direction;
    if (StandardView(number, name, direction)) {
        view_->StandardView(name);
        AlignTextsToView(direction.x, direction.y, direction.z);
    }
    Regen();
}

} // namespace cad
