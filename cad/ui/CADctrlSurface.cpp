// The CAD control's overlays: the surface model drawn before the drawing on
// every redraw, the contour labels' masks with it, the construction display and
// the registered overlays after it, its passes held back while the control
// captures the surface display, and Escape stopping a long draw.
#include "CADctrlWidget.h"

#include "cad/DrawingKind.h"
#include "core/Messages.h"
#include "core/ProgramVersion.h"
#include "platform/cadengine/Painter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace cad {

namespace {

// Notes an Escape key in the view without taking it from the view's own
// handling. While a pass lets the window handle its input, a paint of the view
// would start a second render into the picture being drawn: it is held back
// and asked for again when the pass ends.
class EscapeWatch final : public QObject {
public:
    EscapeWatch(QObject* parent, std::function<void()> onEscape, std::function<bool()> drawing)
        : QObject(parent), onEscape_(std::move(onEscape)), drawing_(std::move(drawing)) {}
    bool heldPaint = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            onEscape_();
        if (event->type() == QEvent::Paint && drawing_()) return heldPaint = true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEscape_;
    std::function<bool()> drawing_;
};

} // namespace

void CADctrlWidget::WireOverlays() {
    DrawViewMarksAfterEachPass();
    escapeFilter_ = new EscapeWatch(
        this, [this] { EscapeDrawing(); }, [this] { return overlayPassRunning_; });
    view_->installEventFilter(escapeFilter_);
    view_->hooks.beforeDraw = [this](cadengine::Painter& render) {
        // The labels' masks cost a call for every entity drawn: only while
        // the drawing has the contour labels' text style.
        const bool labels = control_.Drawing().Tables().TextStyles().Find(kContourTextStyle) != nullptr;
        if (labels != static_cast<bool>(view_->hooks.perEntity))
            view_->hooks.perEntity = labels ? maskContourLabels_ : nullptr;
        DrawSurface(render);
    };
    auto afterDraw = view_->hooks.afterDraw;
    view_->hooks.afterDraw = [this, afterDraw](cadengine::Painter& render) {
        if (render.renderState == 0) DrawEmptyDrawingTitle(render);
        if (render.renderState == 0 && control_.Construction().ConstructionFlags > 0 &&
            !overlayPassRunning_) {
            overlayPassRunning_ = true;
            control_.Construction().DisplayConstructionInfo(render);
            PassEnded();
        }
        if (render.renderState == 0) {
            const cadengine::Rgb pen = cadengine::DrawnColour(7, view_->renderOptions.background);
            overlays_.Draw(render, !control_.PaperSpace().InPaperSpace(), pen,
                           [this](const std::string& line) { control_.Feedback(line); });
            if (control_.iDrawingType == kSymbolDrawing) DrawSymbolFrame(render);
        }
        if (afterDraw) afterDraw(render);
    };
    // Contour labels hide the contour line behind them.
    maskContourLabels_ = [this](cadengine::Entity& entity, cadengine::Painter& render, bool&) {
        if (render.renderState == 0)
            MaskContourLabel(entity, render, view_->renderOptions.background, control_.Drawing());
    };
    control_.Surface().keepGoing = control_.Construction().keepGoing = [this] { return KeepDrawing(); };
    control_.Surface().feedback =
        control_.Construction().feedback = [this](const std::string& line) { control_.Feedback(line); };
    if (!control_.Functions().survey.eraseTriangleContours)
        control_.Functions().survey.eraseTriangleContours = [this](const std::string& n) {
            control_.Surface().EraseSingleTriangleContours(n);
        };
    control_.Construction().pointStyle = [this](int style) {
        control_.Drawing().settings.pointDisplayMode = style;
        view_->Regen();
    };
}

// A pass runs only in plan wire-frame and only when not already running (the
// yield of a long pass may deliver a paint of its own).
void CADctrlWidget::DrawSurface(cadengine::Painter& render) {
    control_.Surface().bSelTrisDrawn = false;
    control_.Surface().FollowShownFlags();
    if (render.renderState != 0 || overlayPassRunning_) return;
    if (control_.Drawing().settings.renderMode != cadengine::kRenderWire2D) return;
    overlayPassRunning_ = true;
    escapePending_ = false;
    try {
        control_.Surface().SurfacePass(
            render, !cadengine::NamesEqual(control_.Drawing().ActiveLayout().name, "Model"));
    } catch (const std::exception& e) {
        control_.Feedback(std::string("The surface could not be drawn: ") + e.what());
    }
    PassEnded();
}

// On a drawing with no entity: the program's name and version centred in the
// view at a 25th of its width, and its build at half that height below.
void CADctrlWidget::DrawEmptyDrawingTitle(cadengine::Painter& render) {
    const cadengine::Document& doc = control_.Drawing();
    for (std::size_t i = 0; i < doc.Tables().Layouts().Count(); ++i)
        if (doc.Tables().Layouts().Item(i).entities.Count() > 0) return;
    const cadengine::ViewTransform& view = render.View();
    const cadengine::Point3 centre = render.PixelToWorld(view.PixelLeft() + view.PixelWidth() / 2.0,
                                                         view.PixelTop() + view.PixelHeight() / 2.0);
    const double height = view.ViewWidth() / 25.0;
    render.SetPenIndex(1);
    render.Text(std::string(vn::kProgramTitle) + " " + std::to_string(vn::kVersionMajor) + "." +
                    std::to_string(vn::kVersionMinor),
                centre, height, 0, cadengine::kJustifyCentre, cadengine::kJustifyMiddle);
    render.Text("(Build " + std::to_string(vn::kVersionRevision) + ")",
                {centre.x, centre.y - height, centre.z}, height / 2.0, 0, cadengine::kJustifyCentre,
                cadengine::kJustifyMiddle);
}

// A symbol drawing shows the unit square its symbol is drawn in.
void CADctrlWidget::DrawSymbolFrame(cadengine::Painter& render) {
    render.SetPenIndex(1);
    render.Polygon({{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}},
                   cadengine::kPolygonOutline);
}

void CADctrlWidget::PassEnded() {
    overlayPassRunning_ = false;
    auto* watch = static_cast<EscapeWatch*>(escapeFilter_);
    if (watch->heldPaint) {
        watch->heldPaint = false;
        view_->update();
    }
}

// Lets the window handle its input now and then during a long pass, so that
// Escape reaches it; false once Escape was pressed.
bool CADctrlWidget::KeepDrawing() {
    if (escapePending_) return false;
    // The view is not painted while its own paint is under way.
    const bool updatesOff = view_->testAttribute(Qt::WA_UpdatesDisabled);
    view_->setAttribute(Qt::WA_UpdatesDisabled, true);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    view_->setAttribute(Qt::WA_UpdatesDisabled, updatesOff);
    return !escapePending_;
}

void CADctrlWidget::EscapeDrawing() {
    escapePending_ = true;
    control_.Construction().Escape();
}

// The capture passes run over the control: the view's own passes wait.
void CADctrlWidget::CaptureRunning(bool running) {
    overlayPassRunning_ = running;
    if (running) escapePending_ = false;
}

} // namespace cad
