#include "CADctrlWidget.h"
#include "cad/MemberLog.h"
#include "core/AppGlobals.h"

#include "core/VnError.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <filesystem>

namespace cad {

using cadengine::Entity;
using cadengine::Point3;

namespace {

constexpr int kRedrawFinishedMs = 100;
constexpr int kFramePixels = 3;

Point3 PointOf(const std::vector<double>& v) {
    return {v.size() > 0 ? v[0] : 0.0, v.size() > 1 ? v[1] : 0.0, v.size() > 2 ? v[2] : 0.0};
}

// A "DTM" active Z needs the project's surface model file.
bool ModelFileUsable() {
    std::error_code ec;
    const std::string& file = vn::App().strSurfaceFile;
    return !file.empty() && std::filesystem::is_regular_file(file, ec) &&
           std::filesystem::file_size(file, ec) > 0;
}

} // namespace

// ---- the utility object ----

bool ViewUtility::Answer(const cadengine::InputResult& r, std::vector<double>& point) {
    lastExit_ = r.exit;
    if (!r.Picked()) return false;
    point = {r.point.x, r.point.y, r.point.z};
    return true;
}

bool ViewUtility::GetPoint(const std::string& prompt, std::vector<double>& point) {
    return Answer(widget_.UtilityInput(
                      prompt, [&] { return view_.Input().GetPoint(prompt); }, nullptr),
                  point);
}

bool ViewUtility::GetPointFrom(const std::vector<double>& base, const std::string& prompt,
                               std::vector<double>& point) {
    const cadengine::Point3 from = PointOf(base);
    return Answer(widget_.UtilityInput(
                      prompt, [&] { return view_.Input().GetPointFrom(from, prompt); }, &from),
                  point);
}

bool ViewUtility::GetCorner(const std::vector<double>& base, const std::string& prompt,
                            std::vector<double>& point) {
    const cadengine::Point3 from = PointOf(base);
    return Answer(widget_.UtilityInput(
                      prompt, [&] { return view_.Input().GetCorner(from, prompt); }, &from),
                  point);
}

bool ViewUtility::GetDistance(const std::vector<double>& base, const std::string& prompt, double& distance) {
    const cadengine::Point3 from = PointOf(base);
    const cadengine::InputResult r = widget_.UtilityInput(
        prompt, [&] { return view_.Input().GetDistance(from, prompt); }, &from);
    lastExit_ = r.exit;
    if (r.Picked()) distance = r.distance;
    return r.Picked();
}

// ---- start-up ----

CADctrlWidget::CADctrlWidget(QWidget* parent)
    : QWidget(parent), view_(new cadengine::CadView(this)), screen_(*view_), utility_(*view_, *this),
      coordinates_(*this, ModelFileUsable) {
    Trace("pCAD Initilise1");
    view_->SetDocument(&control_.Drawing());
    Trace("pCAD Initilise2");
    view_->hooks.afterDraw = [this](cadengine::Painter& render) {
        if (render.renderState == 0) redrawTimer_.start(); // re-armed after each draw pass
    };
    WireOverlays();
    view_->onDoubleClick = [this](int, int, Point3 p) {
        if (control_.DblClick && DoubleClickRaisesEvent(p)) control_.DblClick();
    };
    view_->onStatusText = [this](Point3 p) { return coordinates_.CursorMoved(p); };
    coordinates_.levelRefused = [this](const std::string& text) { control_.Feedback(text); };
    WireInput();
    Trace("pCAD Initilise3");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    setPalette(palette);
    redrawTimer_.setSingleShot(true);
    redrawTimer_.setInterval(kRedrawFinishedMs);
    connect(&redrawTimer_, &QTimer::timeout, this, [this] { OnRedrawFinished(); });
    Trace("pCAD Initilise4");
    Trace("pCAD Initilise5");
    control_.AfterOpenReInit();
    Trace("pCAD Initilise6");
    Trace("pCAD Initilise7");
    Trace("pCAD Initilise8");
}

CADctrlWidget::~CADctrlWidget() {
    view_->Input().EndInput();
}

// The view's mouse and key events go to the gestures and the click; a press
// that a waiting pick takes still marks the button down, so a drag during a
// pick is seen.
void CADctrlWidget::WireInput() {
    view_->onMouseDown = [this](int b, int s, Point3 p) { MouseDown(b, s, p); };
    view_->onMouseMove = [this](int b, int s, Point3 p) { MouseMove(b, s, p); };
    view_->onMouseUp = [this](int b, int s, Point3 p) { MouseUp(b, s, p); };
    view_->onKeyDown = [this](int key, int shift) { KeyDown(key, shift); };
    view_->onKeyPress = [this](const std::string& text) { KeyPress(text); };
    view_->installEventFilter(this);
    holdTimer_.setSingleShot(true);
    connect(&holdTimer_, &QTimer::timeout, this, [this] { ShowZoomMenu(); });
}

bool CADctrlWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::MouseButtonPress && view_->Input().Waiting()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int button =
            mouse->button() == Qt::RightButton ? cadengine::kButtonRight : cadengine::kButtonLeft;
        MouseDown(button, 0, view_->PixelToWorld(mouse->position().x(), mouse->position().y()));
    }
    return QWidget::eventFilter(watched, event);
}

void CADctrlWidget::ReInitialised() {
    redrawTimerTag_ = "1";
    redrawTimer_.start();
}

void CADctrlWidget::OnRedrawFinished() {
    redrawTimer_.stop();
    if (redrawTimerTag_ == "1") {
        redrawTimerTag_.clear();
        view_->Repaint();
    }
    if (control_.Drawing().settings.renderMode != cadengine::kRenderWire2D) return;
    if (redrawFinished) redrawFinished();
}

void CADctrlWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The view fills the control inside a thin frame (also while hidden, when
    // no layout would run).
    view_->setGeometry(rect().adjusted(kFramePixels, kFramePixels, -kFramePixels, -kFramePixels));
    coordinates_.Place(kFramePixels, height() - kFramePixels);
    control_.Regen();
}

// ---- the frame ----

void CADctrlWidget::ShowProgress(double position) {
    view_->SetProgress(position);
    // The status line's bar runs from a caller's first item to its final 0.
    if (progressShown) progressShown(position > 0.0, position);
}

} // namespace cad
