/*
 * Shows a drawing in a Qt widget and turns mouse, wheel and key events into view changes, answers
 * to a waiting input request or callbacks to the host. View changes go through the navigator,
 * which keeps the history, and then mark the kept picture stale. The next paint event renders the
 * drawing into that picture if it is due, copies it to the widget and draws highlights, grips,
 * rubber band and progress on top. Overlays can therefore change without the drawing being
 * rendered again. The pixel size is brought up to date through Transform() before a view is
 * computed from it.
 */
#include "CadView.h"

#include "QtPainter.h"
#include "platform/cadengine/ViewLog.h"
#include "platform/headless/AnswerQueue.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>

#include <cmath>

namespace cadengine {

namespace {
// One wheel notch divides the view height by this, so a height of 10 becomes 8.
constexpr double kWheelFactor = 1.25;
constexpr int kGripPixels = 7;
constexpr int kProgressPixels = 6;
// Used for the dash and, negated, for the gap, so highlighted entities show equal dashes and gaps.
constexpr double kHighlightDashPixels = 4.0;
} // namespace

CadView::CadView(QWidget* parent) : QWidget(parent) {
    // Moves must arrive with no button held, or the rubber band and the status text would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole widget with the picture, so Qt need not clear the background
    // first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    transform_.SetPixelSize(std::max(1, width()), std::max(1, height()));
    ViewState start;
    // With height 9 about y 4.5, the view spans y 0 to 9.
    start.target = {6.0, 4.5, 0.0}; // the limits of an empty drawing
    start.height = 9.0;
    transform_.SetView(start);
    input_.changed = [this] { update(); };
    // Single shot: paintEvent starts it when a render has to wait, and its timeout asks for
    // another paint.
    renderLater_.setSingleShot(true);
    connect(&renderLater_, &QTimer::timeout, this, [this] { update(); });
}

CadView::~CadView() = default;

// Besides returning the transform, this takes over the widget's current size, so methods call it
// for that effect before touching the view. A widget of zero width or height keeps the last usable
// size.
const ViewTransform& CadView::Transform() const {
    if (transform_.PixelWidth() != width() || transform_.PixelHeight() != height())
        if (width() > 0 && height() > 0) transform_.SetPixelSize(width(), height());
    return transform_;
}

// Null is accepted: the next render then fills the window with the background, and the overlays
// that need a document are skipped.
void CadView::SetDocument(Document* doc) {
    doc_ = doc;
    Regen();
}

bool CadView::SetView(Point3 centre, double height) {
    Transform();
    // Starting from the current view keeps the viewing direction; just the centre and height are
    // replaced.
    ViewState next = transform_.View();
    next.target = centre;
    next.height = height;
    // A view the navigator refuses leaves the picture as it is, with no redraw.
    if (!navigator_.SetView(next)) return false;
    Regen();
    return true;
}

bool CadView::ZoomExtents() {
    if (!doc_) return false;
    // An empty drawing has no extents to zoom to: nothing to do and nothing to log.
    const Box extents = doc_->Extents();
    if (extents.IsEmpty()) return false;
    Transform();
    const bool done = navigator_.ZoomExtents(extents);
    if (done) Regen();
    return done;
}

bool CadView::ZoomWindow(Point3 a, Point3 b) {
    Transform();
    const bool done = navigator_.ZoomWindow(a, b);
    if (done) Regen();
    return done;
}

// Asks for two corners and waits for each. If either is not picked, the view stays unchanged and
// the result is false.
bool CadView::ZoomWindowUser() {
    const InputResult first = input_.GetPoint("First corner");
    if (!first.Picked()) return false;
    const InputResult second = input_.GetCorner(first.point, "Other corner");
    if (!second.Picked()) return false;
    return ZoomWindow(first.point, second.point);
}

bool CadView::ZoomPrevious() {
    const bool done = navigator_.ZoomPrevious();
    if (done) Regen();
    return done;
}

bool CadView::ZoomScale(double factor) {
    Transform();
    const bool done = navigator_.ZoomScale(factor);
    if (done) Regen();
    return done;
}

bool CadView::Pan(double dx, double dy) {
    Transform();
    const bool done = navigator_.Pan(dx, dy);
    if (done) Regen();
    return done;
}

// Accepts a single letter in either case. The number of arguments is part of the match for S and
// W: W takes four numbers, or none to ask the user, so W with three falls through to the log and
// returns false. E and P ignore their arguments.
bool CadView::Zoom(std::string_view command, const std::vector<double>& args) {
    auto is = [&](const char* name) {
        return command.size() == 1 && std::toupper((unsigned char)command[0]) == name[0];
    };
    if (is("E")) return ZoomExtents();
    if (is("P")) return ZoomPrevious();
    if (is("S") && args.size() == 1) return ZoomScale(args[0]);
    if (is("W") && args.size() == 4) return ZoomWindow({args[0], args[1], 0}, {args[2], args[3], 0});
    if (is("W") && args.empty()) return ZoomWindowUser();
    LogViewProblem("zoom command \"" + std::string(command) + "\" with " + std::to_string(args.size()) +
                   " numbers refused");
    return false;
}

// Renders nothing itself: it marks the picture stale and queues a paint, so several calls in a row
// can share one render.
void CadView::Regen() {
    stale_ = true;
    update();
}

// Leaves the stale mark alone, so with a current picture just the overlays are drawn afresh.
void CadView::Repaint() {
    update();
}

bool CadView::SetRenderMode(int mode) {
    if (!IsKnownRenderMode(mode)) {
        LogViewProblem("render mode " + std::to_string(mode) + " refused");
        return false;
    }
    // The mode goes to the document, whose value RenderMode() prefers, and to the view's own
    // options, which serve when no document is set.
    if (doc_) doc_->settings.renderMode = mode;
    renderOptions.renderMode = mode;
    Regen();
    return true;
}

int CadView::RenderMode() const {
    return doc_ ? doc_->settings.renderMode : renderOptions.renderMode;
}

bool CadView::StandardView(std::string_view name) {
    Transform();
    Point3 direction;
    if (!StandardViewDirection(name, direction)) {
        LogViewProblem("view \"" + std::string(name) + "\" is not a standard view");
        return false;
    }
    const bool done = navigator_.SetDirection(direction);
    if (done) Regen();
    return done;
}

bool CadView::LookAt(Point3 camera, Point3 target) {
    Transform();
    const bool done = navigator_.LookAt(camera, target);
    if (done) Regen();
    return done;
}

// While TurnView runs, mouseMoveEvent changes transform_ directly and leaves the navigator's
// history alone. Returns false without a visible window, where nobody could drag.
bool CadView::RotateView() {
    if (vn::ui::IsHeadless() || !isVisible()) return false;
    Transform();
    const ViewState before = transform_.View();
    turnFrom_.reset();
    input_.TurnView("VROT");
    turnFrom_.reset();
    const ViewState after = transform_.View();
    // Goes back to the view before the turn so that the navigator records that one as the previous
    // view. ZoomPrevious then undoes the whole drag rather than its last small movement.
    if (after != before && transform_.SetView(before)) navigator_.SetView(after); // one history step
    Regen();
    return true;
}

// The value is stored as given and limited to 0..1 when the bar is drawn.
void CadView::SetProgress(double position) {
    progress_ = position;
    if (progressVisible_) update();
}

void CadView::SetProgressVisible(bool on) {
    progressVisible_ = on;
    update();
}

void CadView::SetFrozen(bool frozen) {
    frozen_ = frozen;
    // A Regen during the freeze left its stale mark, so this paint catches up with it.
    if (!frozen_) update();
}

void CadView::SetWorking(bool working) {
    if (working == pacer_.Working()) return;
    pacer_.SetWorking(working);
    // A render put off during the work is asked for now instead of waiting for the timer.
    if (!working && stale_) update();
}

void CadView::RenderBacking() {
    // The time is taken before any work because the pacer gets the start and end of the render to
    // decide how long the next one must wait.
    const auto started = RenderPacer::Clock::now();
    Transform();
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (backing_.size() != size) backing_ = QImage(size, QImage::Format_RGB32); // kept between redraws
    // A copy, so the document's mode and background apply to this render without changing the mode
    // in the view's own options.
    RenderOptions options = renderOptions;
    options.renderMode = RenderMode();
    if (doc_) options.background = PaletteRgb(doc_->ActiveLayout().backgroundColour);
    // Written back because PaintOverlays derives its contrasting colour from it.
    renderOptions.background = options.background;
    QPainter qp(&backing_);
    QtPainter painter(qp, transform_, &backing_);
    if (doc_)
        lastStats_ = RenderLayout(*doc_, nullptr, painter, options, &hooks);
    else
        painter.FillWindow(options.background);
    ++renderCount_;
    stale_ = false;
    pacer_.Rendered(started, RenderPacer::Clock::now());
}

// Chooses between the kept picture and a new render. A change of size forces a render at once,
// even during work, since the old picture no longer fits; a merely stale picture waits its turn.
void CadView::paintEvent(QPaintEvent*) {
    // Returns before the overlays, so these stand still too. Without a picture yet, painting goes
    // on as usual.
    if (frozen_ && !backing_.isNull()) { // keep the picture while frozen
        QPainter qp(this);
        qp.drawImage(0, 0, backing_);
        return;
    }
    if (backing_.size() != size()) {
        RenderBacking();
    } else if (stale_) {
        // While work runs the kept picture stands until the work has had its share.
        const auto wait = pacer_.Wait(RenderPacer::Clock::now());
        // The timer is left alone if already running; restarting it on each paint could postpone
        // the render again and again. The wait is rounded up, 2.3 ms to 3, so that the timer does
        // not fire before the wait is over.
        if (wait == RenderPacer::Clock::duration::zero())
            RenderBacking();
        else if (!renderLater_.isActive())
            renderLater_.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
    }
    // Opened after RenderBacking has finished. The overlays go on the widget, not into backing_,
    // so the next paint starts from a clean drawing.
    QPainter qp(this);
    qp.drawImage(0, 0, backing_);
    PaintOverlays(qp);
}

// Draws in order, later items covering earlier ones: highlights, temporary lines and arcs, grips,
// rubber band, progress bar.
void CadView::PaintOverlays(QPainter& qp) {
    Transform();
    QtPainter painter(qp, transform_);
    const Rgb contrast = DrawnColour(7, renderOptions.background);
    painter.SetDashes({});
    if (doc_ && !transient_.highlighted.empty()) {
        std::vector<const Entity*> entities;
        // Highlights are held as handles, so an entity deleted meanwhile is simply not found and
        // drops out.
        for (Handle h : transient_.highlighted)
            if (const Entity* e = doc_->FindByHandle(h)) entities.push_back(e);
        RenderOptions highlight = renderOptions;
        highlight.forceColour = DrawnColour(7, renderOptions.background); // dashed in the contrasting colour
        highlight.forceDashPixels = {kHighlightDashPixels, -kHighlightDashPixels};
        RenderEntities(*doc_, entities, painter, highlight);
        // The highlight pass leaves its dashes set, and the temporary lines below must be solid.
        painter.SetDashes({});
    }
    const Rgb temp = transient_.colour == kColourContrast
                         ? contrast
                         : DrawnColour(transient_.colour, renderOptions.background);
    painter.SetPenPixels(temp, 0.0);
    for (const auto& l : transient_.lines) painter.Line(l.a, l.b);
    for (const auto& a : transient_.arcs) painter.Arc(a.centre, a.radius, a.startAngle, a.endAngle);
    if (doc_)
        for (Point3 g : transient_.grips) {
            // Converted to pixels first, so a grip stays 7 pixels wide at any zoom, reaching 3.5
            // to either side of its point.
            const PixelPoint p = transform_.WorldToPixel(g);
            qp.fillRect(QRectF(p.x - kGripPixels / 2.0, p.y - kGripPixels / 2.0, kGripPixels, kGripPixels),
                        QColor(PaletteRgb(doc_->settings.gripColour).r,
                               PaletteRgb(doc_->settings.gripColour).g,
                               PaletteRgb(doc_->settings.gripColour).b));
        }
    // There is no cursor position until the pointer has first moved over the view, hence the
    // second test.
    if (input_.Waiting() && cursor_) {
        painter.SetPenPixels(contrast, 0.0);
        const Point3 b = input_.Base(), c = *cursor_;
        if (input_.Rubber() == RubberKind::Line) painter.Line(b, c);
        if (input_.Rubber() == RubberKind::Rectangle)
            painter.Polygon({b, {c.x, b.y, b.z}, c, {b.x, c.y, b.z}}, kPolygonOutline);
    }
    if (progressVisible_) {
        // A position of 1.5 draws a full bar and a negative one an empty bar.
        const double f = std::clamp(progress_, 0.0, 1.0);
        const QRectF bar(0, height() - kProgressPixels, width(), kProgressPixels);
        qp.fillRect(bar, QColor(200, 200, 200));
        qp.fillRect(QRectF(bar.left(), bar.top(), bar.width() * f, bar.height()), QColor(0, 120, 215));
    }
}

void CadView::resizeEvent(QResizeEvent*) {
    if (!transform_.SetPixelSize(width(), height())) return; // a zero-size window keeps the old view
    // Marking is enough here: the paint that follows a resize does the rendering.
    stale_ = true;
}

Point3 CadView::EventPoint(const QPointF& pos) const {
    return Transform().PixelToWorld(pos.x(), pos.y());
}

// Buttons other than these three give 0, which is passed on to the callbacks as it is.
int CadView::ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return kButtonLeft;
    case Qt::RightButton:
        return kButtonRight;
    case Qt::MiddleButton:
        return kButtonMiddle;
    default:
        return 0;
    }
}

// The codes are combined as bits, so Shift with Ctrl gives kShiftKey | kControlKey.
int CadView::ShiftCode(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kShiftKey : 0) | (m & Qt::ControlModifier ? kControlKey : 0) |
           (m & Qt::AltModifier ? kAltKey : 0);
}

void CadView::mousePressEvent(QMouseEvent* event) {
    const Point3 p = EventPoint(event->position());
    // Remembered before OnClick, which may consume the press and return early; the drag needs this
    // starting position.
    if (input_.Turning() && event->button() == Qt::LeftButton) turnFrom_ = event->position();
    // A waiting input request takes the click first, and the host hears of it only when the
    // request did not use it.
    if (input_.OnClick(ButtonCode(event->button()), p)) return;
    if (onMouseDown) onMouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), p);
}

// The pointer over the drawing gives it the keyboard, so that its keys zoom
// and pan without a click first; a text being typed (the command line, a
// window's box) keeps it. A choice box's own line is no typing.
void CadView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    QWidget* focused = QApplication::focusWidget();
    // The line inside an editable choice box is a QLineEdit whose parent is the QComboBox, which
    // is how it is told from a real text box.
    const bool typing =
        focused &&
        (qobject_cast<QTextEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused) ||
         (qobject_cast<QLineEdit*>(focused) && !qobject_cast<QComboBox*>(focused->parentWidget())));
    if (!typing && isActiveWindow()) setFocus(Qt::MouseFocusReason);
}

// During a turn, a drag changes the view and goes no further. Otherwise the move updates the
// cursor and status text, redraws the rubber band if input is waiting, and is then reported to the
// host.
void CadView::mouseMoveEvent(QMouseEvent* event) {
    if (input_.Turning() && turnFrom_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF by = event->position() - *turnFrom_;
        // Moving the start along makes each event turn by the latest movement alone; the total
        // would otherwise be applied repeatedly.
        turnFrom_ = event->position();
        ViewState next = transform_.View();
        // Dragging right turns the drawing right (the viewer goes left); down tilts it towards plan.
        next.direction = OrbitDirection(next.direction, -by.x() * kTurnPerPixel, by.y() * kTurnPerPixel);
        // Bypasses the navigator on purpose: RotateView records the finished turn as one step.
        if (transform_.SetView(next)) Regen();
        return;
    }
    const Point3 p = EventPoint(event->position());
    cursor_ = p;
    if (onStatusText) statusText_ = onStatusText(p);
    if (input_.Waiting()) update();
    int buttons = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (event->buttons() & b) buttons |= ButtonCode(b);
    if (onMouseMove) onMouseMove(buttons, ShiftCode(event->modifiers()), p);
}

void CadView::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a drag belongs to the turn, so the host does not see it.
    if (input_.Turning()) {
        turnFrom_.reset();
        return;
    }
    if (onMouseUp)
        onMouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), EventPoint(event->position()));
}

void CadView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (onDoubleClick)
        onDoubleClick(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                      EventPoint(event->position()));
}

void CadView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a usual wheel; finer devices give fractions, which zoom
    // proportionally.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0) return;
    const Point3 before = EventPoint(event->position());
    ViewState next = transform_.View();
    next.height /= std::pow(kWheelFactor, steps);
    // Tried on a copy, so a height the transform refuses leaves the real view untouched.
    ViewTransform trial = transform_;
    if (!trial.SetView(next)) return;
    const Point3 after = trial.PixelToWorld(event->position().x(), event->position().y());
    // With the target at 0 and the cursor over x = 10, one notch in puts 8 under the cursor. The
    // target moves by 10 - 8 = 2, and the cursor is over 10 again.
    next.target = next.target + (before - after); // the point under the cursor stays put
    if (navigator_.SetView(next)) Regen();
}

// The waiting input sees the key first. An unused key goes to onKeyDown, and then to onKeyPress if
// it produces text, which arrow keys, for example, do not.
void CadView::keyPressEvent(QKeyEvent* event) {
    if (input_.OnKey(event->key())) return;
    if (onKeyDown) onKeyDown(event->key(), ShiftCode(event->modifiers()));
    if (onKeyPress && !event->text().isEmpty()) onKeyPress(event->text().toStdString());
}

// Qt's grab() paints the widget through paintEvent, so the image holds the overlays as well as the
// drawing.
QImage CadView::Grab() {
    return grab().toImage();
}

} // namespace cadengine
