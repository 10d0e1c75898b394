#include "CADpreview.h"

#include <QCursor>
#include <QResizeEvent>

#include <cmath>

namespace cad {

using cadengine::PixelPoint;
using cadengine::Point3;

namespace {
constexpr int kTapHoldMs = 500;
constexpr double kPreviewCornerPixels = 50.0;
constexpr double kPreviewZoomDragPixels = 10.0;
constexpr double kExtentsMargin = 0.9;
} // namespace

CADpreview::CADpreview(QWidget* parent) : QWidget(parent), view_(new cadengine::CadView(this)) {
    view_->SetDocument(&document_);
    view_->hooks.afterDraw = [this](cadengine::Painter& render) {
        if (DrawAfter) DrawAfter(render);
    };
    view_->onMouseDown = [this](int b, int, Point3 p) { MouseDown(b, p); };
    view_->onMouseMove = [this](int b, int, Point3 p) { MouseMove(b, p); };
    view_->onMouseUp = [this](int b, int, Point3 p) { MouseUp(b, p); };
    tapHold_.setSingleShot(true);
    tapHold_.setInterval(kTapHoldMs);
    connect(&tapHold_, &QTimer::timeout, this, [this] { ShowZoomMenu(); });
}

void CADpreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect()); // also while hidden, when no layout would run
    view_->Regen();
}

void CADpreview::Signal(const std::string& property) {
    if (propertyChanged) propertyChanged(property);
}

void CADpreview::SetUndoMode(bool on) {
    document_.Journal().SetRecording(on);
    Signal("UndoMode");
}

void CADpreview::ZoomFactor(double f) {
    if (f == -1.0) {
        view_->ZoomExtents();
        view_->ZoomScale(kExtentsMargin);
        return;
    }
    view_->ZoomScale(f);
}

void CADpreview::GetScreenExtents(double& llx, double& lly, double& urx, double& ury) const {
    const Point3 c = view_->ViewCentre();
    const double w = view_->Transform().ViewWidth(), h = view_->ViewSize();
    llx = c.x - w / 2, lly = c.y - h / 2, urx = c.x + w / 2, ury = c.y + h / 2;
}

void CADpreview::Redraw() {
    view_->Redraw();
}

void CADpreview::MouseDown(int button, Point3 p) {
    downPoint_ = p;
    downPixel_ = view_->WorldToPixel(p);
    buttonDown_ = true;
    if (button == cadengine::kButtonRight) tapHold_.start();
}

void CADpreview::MouseMove(int buttons, Point3 p) {
    const PixelPoint at = view_->WorldToPixel(p);
    if ((buttons & cadengine::kButtonRight) && !panActive_) {
        tapHold_.stop();
        panActive_ = true;
        panStartCentre_ = view_->ViewCentre();
    }
    if (panActive_) {
        if (at.x <= 0 || at.y <= 0 || at.x >= view_->width() || at.y >= view_->height()) return;
        const double size = view_->PixelSize();
        const Point3 centre{panStartCentre_.x - (at.x - downPixel_.x) * size,
                            panStartCentre_.y + (at.y - downPixel_.y) * size, panStartCentre_.z};
        view_->Navigator().SetView({centre, view_->ViewSize(), view_->Transform().View().direction,
                                    view_->Transform().View().twist});
        view_->Regen();
        return;
    }
    if (buttonDown_ && (buttons & cadengine::kButtonLeft)) {
        zoomDragActive_ = std::abs(at.x - downPixel_.x) > kPreviewZoomDragPixels;
        view_->Transient().lines.clear();
        if (zoomDragActive_) {
            const Point3 a = downPoint_;
            view_->Transient().lines = {
                {a, {p.x, a.y, a.z}}, {{p.x, a.y, a.z}, p}, {p, {a.x, p.y, a.z}}, {{a.x, p.y, a.z}, a}};
        }
        view_->ShowTransient();
    }
}

void CADpreview::MouseUp(int, Point3 p) {
    buttonDown_ = false;
    tapHold_.stop(); // a release ends the tap-and-hold: no menu after a short click
    if (panActive_) {
        panActive_ = false;
        return;
    }
    if (zoomDragActive_) {
        zoomDragActive_ = false;
        view_->Transient().lines.clear();
        view_->ZoomWindow(downPoint_, p);
        return;
    }
    CornerClick(view_->WorldToPixel(p));
}

void CADpreview::CornerClick(PixelPoint at) {
    const double w = view_->width(), h = view_->height();
    const bool left = at.x<kPreviewCornerPixels, right = at.x> w - kPreviewCornerPixels;
    const bool top = at.y<kPreviewCornerPixels, bottom = at.y> h - kPreviewCornerPixels;
    if (top && left)
        ZoomFactor(2.0);
    else if (bottom && left)
        ZoomFactor(0.5);
    else if (bottom && right)
        ZoomFactor(-1.0);
    else if (top && right)
        view_->ZoomPrevious();
}

void CADpreview::ShowZoomMenu() {
    tapHold_.stop();
    ++zoomMenuCount_;
    delete menu_;
    menu_ = new QMenu(view_);
    menu_->addAction("Zoom &In", [this] { ZoomFactor(2.0); });
    menu_->addAction("Zoom &Out", [this] { ZoomFactor(0.5); });
    menu_->addAction("Zoom &Previous", [this] { view_->ZoomPrevious(); });
    menu_->addAction("Zoom &Extents", [this] { ZoomFactor(-1.0); });
    menu_->popup(QCursor::pos());
}

} // namespace cad
