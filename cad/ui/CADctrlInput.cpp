// The CAD control's input events: the navigation gestures (corner squares,
// left-drag zoom window, right-drag pan, tap-and-hold zoom menu, zoom and pan
// keys), the click selection and the events it raises, and the routing of
// picked points to the tool windows that swallow them. A pick of the point
// picking members runs on top of these events and cooperates through the
// flags set here (a zoom during a pick makes the pick start again).
#include "CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivPoints.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>

#include <cmath>

namespace cad {

using cadengine::Entity;
using cadengine::Point3;

namespace {

constexpr int kHoldMs = 500;
// Half the side of the pick box, since VDClick reaches this far to each side of the point.
constexpr int kPickBoxPixels = 5;
constexpr int kKeyShift = Qt::Key_Shift, kKeyControl = Qt::Key_Control;
constexpr int kClickModeEscape = 99;
constexpr int kModeHelpColour = 126;
constexpr int kModeHelpLeft = 25, kModeHelpTop = 8;

Qivutils::pt3d Pt(Point3 p) {
    return {p.x, p.y, p.z};
}

struct Pixel {
    int x, y;
};

// The control pixel of a drawing point, to the nearest whole pixel.
Pixel WholePixel(const cadengine::CadView& view, Point3 p) {
    const cadengine::PixelPoint px = view.WorldToPixel(p);
    return {int(std::lround(px.x)), int(std::lround(px.y))};
}

} // namespace

// Remembers where the gesture began, in drawing units and pixels, for the zoom window and the pan.
// The pick loop polls buttonDown_ to learn whether the gesture is over, so each press must be
// matched by a MouseUp.
void CADctrlWidget::MouseDown(int button, int, Point3 p) {
    downPoint_ = p;
    downPixel_ = m2pix(p);
    buttonDown_ = true;
    if (button == cadengine::kButtonRight) holdTimer_.start(kHoldMs);
}

void CADctrlWidget::MouseMove(int button, int shift, Point3 p) {
    const Pixel px = WholePixel(*view_, p);
    // The first move with the right button turns the press into a pan. The timer is stopped so the
    // zoom menu does not open in the middle of it, and the centre is saved because DragEffect
    // works from the start of the drag.
    if ((button & cadengine::kButtonRight) && !panActive_) {
        holdTimer_.stop();
        panActive_ = true;
        panStartCentre_ = {view_->ViewCentre().x, view_->ViewCentre().y};
    }
    if (panActive_) return DragEffect(p);
    // Without a button only, so the shape stands still during a drag.
    if (button == 0 && shape_.kind != kDynamicNone) DrawShapeAt(p, shift);
    if (button & cadengine::kButtonLeft) {
        const int downX = int(std::lround(downPixel_.x));
        // Separate tests start and cancel the window, and both look at the x pixels alone.
        // Dragging back towards the start drops the window, and the release is then handled as a
        // click.
        if (!zoomDragActive_ && DragStartsZoomWindow(downX, px.x))
            zoomDragActive_ = true;
        else if (zoomDragActive_ && DragBackInside(downX, px.x))
            zoomDragActive_ = false;
        // Cleared even when no window is shown, so the rectangle disappears as soon as the drag
        // has come back.
        auto& lines = view_->Transient().lines;
        lines.clear();
        if (zoomDragActive_) { // the window the user drags
            const Point3 a = downPoint_;
            lines = {{a, {p.x, a.y, 0}}, {{p.x, a.y, 0}, p}, {p, {a.x, p.y, 0}}, {{a.x, p.y, 0}, a}};
        }
        view_->ShowTransient();
    }
    // Stored last because DrawShapeAt above still needs the previous pixel for its vertical
    // movement.
    lastCursorPixel_ = {double(px.x), double(px.y)};
}

// The order decides what a release means: end of a pan, zoom window, corner square, running pick,
// and only then a click. Each earlier case returns, so a pan does not also count as a right click.
void CADctrlWidget::MouseUp(int button, int shift, Point3 p) {
    buttonDown_ = false;
    holdTimer_.stop();
    if (panActive_) {
        panActive_ = false;
        return;
    }
    if (zoomDragActive_) {
        // Flags the running pick before the view changes, so that the pick loop starts a new pass
        // instead of taking the drag's first corner as its point.
        ZoomedDuringPick();
        zoomDragActive_ = false;
        view_->Transient().lines.clear();
        control_.Views().ZoomWindow(downPoint_.x, downPoint_.y, p.x, p.y);
        return;
    }
    const Pixel px = WholePixel(*view_, p);
    // Tested before the pick and without regard to the button, so a click in a corner square zooms
    // even while a command waits for a point.
    const CornerZone zone = CornerAt(px.x, px.y, view_->width(), view_->height());
    if (zone != CornerZone::None) {
        ZoomedDuringPick();
        return ZoomCorner(zone);
    }
    if (pickActive_) {
        // Only noted here; EndPick raises Rclick once the pick has been cleaned up. A left release
        // needs nothing, since the point comes through the view's input.
        if (button == cadengine::kButtonRight) rightClickDuringPick_ = true;
        return;
    }
    if (button == cadengine::kButtonLeft)
        VDClick(shift, p.x, p.y);
    else if (button == cadengine::kButtonRight && control_.Rclick)
        control_.Rclick();
}

// A zoom while a pick runs makes the pick start again: its input ends.
void CADctrlWidget::ZoomedDuringPick() {
    if (!pickActive_) return;
    // Set before the input ends, so the pick loop finds it when the input returns. UtilityInput
    // does not set pickActive_, so its requests are not ended here.
    zoomedDuringPick_ = true;
    view_->Input().EndInput();
}

void CADctrlWidget::ZoomCorner(CornerZone zone) {
    switch (zone) {
    case CornerZone::TopLeft:
        control_.Views().ZoomFactor(2);
        break;
    case CornerZone::BottomLeft:
        control_.Views().ZoomFactor(0.5);
        break;
    case CornerZone::BottomRight:
        // The factor -1 asks for the extents, as the zoom menu's entry does; 2 and 0.5 zoom in and
        // out.
        control_.Views().ZoomFactor(-1);
        break;
    case CornerZone::TopRight:
        control_.Views().ZoomPrevious();
        break;
    case CornerZone::None:
        break;
    }
}

// The right button held 500 ms without moving: the zoom menu at the cursor.
void CADctrlWidget::ShowZoomMenu() {
    // Stopped so that one long press opens one menu.
    holdTimer_.stop();
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu must outlive this function; it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("Zoom &In", this, [this] { control_.Views().ZoomFactor(2); });
    menu->addAction("Zoom &Out", this, [this] { control_.Views().ZoomFactor(0.5); });
    menu->addAction("Zoom &Previous", this, [this] { control_.Views().ZoomPrevious(); });
    menu->addAction("Zoom &Extents", this, [this] { control_.Views().ZoomFactor(-1); });
    menu->setObjectName("zoomMenu");
    menu->popup(QCursor::pos());
}

void CADctrlWidget::DragEffect(Point3 p) {
    const Pixel px = WholePixel(*view_, p);
    // Beyond the edges the view stays where the last inside position left it.
    if (px.x <= 0 || px.y <= 0 || px.x >= view_->width() || px.y >= view_->height()) return;
    // Computed from the centre and pixel at the start of the drag, not from the previous step, so
    // rounding to whole pixels does not add up.
    const PanCentre c = PanTo(panStartCentre_, int(std::lround(downPixel_.x)), int(std::lround(downPixel_.y)),
                              px.x, px.y, view_->PixelSize());
    view_->SetView({c.x, c.y, view_->ViewCentre().z}, view_->ViewSize());
    view_->Regen();
}

// ---- the click selection ----

bool CADctrlWidget::isaCADSelectMode() const {
    // Without a clickMode callback the mode counts as 0; the selection's own flag is enough by
    // itself.
    return control_.Selection().cadSelectMode || IsCadSelectMode(clickMode ? clickMode() : 0);
}

bool CADctrlWidget::DoubleClickRaisesEvent(Point3 p) {
    constexpr int kEdgePixels = 50;
    // A border of 50 pixels is excluded: in a view 800 wide, pixels 51 to 749 qualify. Inside it,
    // the click selection must hold exactly one entity, and that a point.
    const Pixel px = WholePixel(*view_, p);
    if (px.x <= kEdgePixels || px.y <= kEdgePixels || px.x >= view_->width() - kEdgePixels ||
        px.y >= view_->height() - kEdgePixels)
        return false;
    cadengine::SelectionSet& click = control_.Click();
    return click.Count() == 1 && click.Item(0) && click.Item(0)->Kind() == cadengine::EntityKind::Point;
}

bool CADctrlWidget::isSegmentSelectionMethod() const {
    return IsSegmentSelectionMode(clickMode ? clickMode() : 0);
}

// Selects around the clicked point, narrows the hits to survey points or a single object, shows
// and lists the result, then raises the events. With any shift value other than 0 the earlier
// selection is kept and added to.
void CADctrlWidget::VDClick(int shift, double x, double y) {
    if (shift == 0) control_.Selection().ClearSelection(false);
    cadengine::SelectionSet& click = control_.Click();
    // Counted after any clearing, so the later steps can tell whether this click added something.
    const size_t before = click.Count();
    // At a pixel size of 0.1 this is 0.5, a box 1 unit wide.
    const double d = kPickBoxPixels * view_->PixelSize();
    if (isaCADSelectMode())
        click.SelectAt({x, y, 0}, d);
    else
        click.Select("C", {x - d, y - d, 0}, {x + d, y + d, 0});
    if (!isaCADSelectMode() && shift != 3) {
        // Only survey points stay: those the hit strings, labels and symbols
        // stand for; a section line hit where no survey point is stays too.
        const std::vector<cadengine::Entity*> sectionLines = ControlSelection::SectionLines(click);
        // The section lines were noted above because the steps from here on change the set.
        if (control_.surveyUpkeep)
            control_.surveyUpkeep->AddClosestSurveyPoint(click, x, y, isSegmentSelectionMethod());
        ControlSelection::RemoveAllNonSurveyPoints(click);
        // An unchanged count means no survey point was gained, so the section lines go back in.
        if (click.Count() == before)
            for (cadengine::Entity* line : sectionLines) click.Add(line);
        // Several hits open the menu only on a plain click; with a shift key they are all kept.
        if (click.Count() > 1 && shift == 0) control_.Selection().MultiSelectMenu(click);
    } else if (shift != 2) {
        control_.Selection().AcceptSingleObject(click);
    }
    control_.Selection().ShowSelection();
    control_.Selection().ListSelection(click);
    // The first entity beyond the old count, or an empty string; the event is raised either way.
    std::string added = click.Count() > before ? click.Item(before)->HandleString() : "";
    if (control_.selectionChnage) control_.selectionChnage(added);
    if (swallowMethod_ > 0) {
        Point3 p{x, y, 0};
        // The tool window gets the exact position of the first selected entity when that is a
        // point, level included, otherwise the clicked place at level 0.
        if (auto* point = click.Count() ? cadengine::As<cadengine::PointEntity>(click.Item(0)) : nullptr)
            p = point->position;
        doSendtoSwallower(p);
    }
}

// The receiver gets the point in either case; true means the point is used up, and the pick loop
// then asks for another.
bool CADctrlWidget::doSendtoSwallower(Point3 p) {
    if (swallowMethod_ <= 0) return false;
    if (pickReceiver) pickReceiver(swallowMethod_, p);
    if (!SwallowConsumes(swallowMethod_)) return false;
    view_->Redraw();
    return true;
}

std::string CADctrlWidget::setSwallowMethod(std::int16_t method) {
    swallowMethod_ = method;
    if (method != kSwallowCoGo && method != kSwallowTransform) return "";
    // The latest pick comes first, then the one before it.
    return VN5::pt3dtostr(Pt(lastPicked_[0])) + "," + VN5::pt3dtostr(Pt(lastPicked_[1]));
}

void CADctrlWidget::snap(std::int32_t mode) {
    // Only the low 16 bits are kept: 0x10005 is stored as 5.
    control_.Drawing().settings.objectSnapFlags = mode & 0xFFFF;
}

void CADctrlWidget::ResetAllGrips() {
    // The flag is cleared in every selection set, not just the current one, before the drawn grips
    // go.
    for (size_t i = 0; i < control_.Drawing().SelectionSets().Count(); ++i)
        control_.Drawing().SelectionSets().At(i).gripsShown = false;
    view_->Transient().grips.clear();
    view_->ShowTransient();
}

// ---- keys ----

void CADctrlWidget::KeyDown(int key, int) {
    // Keys are not echoed to the command feedback: a line per key press would
    // bury what the commands report.
    if (key == kKeyShift || key == kKeyControl || vn::App().bCommandLineFocus) return;
    switch (key) {
    case Qt::Key_Up:
        control_.Views().Pan(1);
        break;
    case Qt::Key_Down:
        control_.Views().Pan(2);
        break;
    case Qt::Key_Left:
        control_.Views().Pan(3);
        break;
    case Qt::Key_Right:
        control_.Views().Pan(4);
        break;
    case Qt::Key_Home:
        control_.Views().ZoomFactor(-1);
        break;
    case Qt::Key_F12:
        VN5::ShowMessage("Delete (CAD)");
        break;
    default:
        break;
    }
}

void CADctrlWidget::KeyPress(const std::string& text) {
    if (text.empty() || vn::App().bCommandLineFocus) return;
    // Read as unsigned so that a byte above 127 does not become a negative code.
    const int code = static_cast<unsigned char>(text[0]);
    if (text == "=")
        control_.Views().ZoomFactor(2);
    else if (text == "-")
        control_.Views().ZoomFactor(0.5);
    else if (code == 27 && setClickMode)
        setClickMode(kClickModeEscape);
}

// ---- the mode help ----

// Drawn over the view 25 pixels from the left, about 18 pixels down, in colour 126.
void CADctrlWidget::ShowModeHelp(const std::string& text) {
    // A "-" keeps the text and only refreshes the label, for when the select mode may have
    // changed.
    if (text != "-") modeHelpText_ = text;
    if (!modeHelpLabel_) {
        // Created on first use and owned by the view. It lets the mouse through, so clicks on the
        // text still reach the drawing.
        modeHelpLabel_ = new QLabel(view_);
        modeHelpLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        const cadengine::Rgb rgb = cadengine::PaletteRgb(kModeHelpColour);
        modeHelpLabel_->setStyleSheet(
            QString("color: rgb(%1,%2,%3); background: transparent; font-size: 16px;")
                .arg(rgb.r)
                .arg(rgb.g)
                .arg(rgb.b));
        modeHelpLabel_->move(kModeHelpLeft, kModeHelpTop);
    }
    const std::string shown = ModeHelpShown();
    modeHelpLabel_->setText(QString::fromLatin1(shown.c_str()));
    // No layout manages the label, so it must be resized to each new text or longer ones would be
    // cut off.
    modeHelpLabel_->adjustSize();
    modeHelpLabel_->setVisible(!shown.empty());
}

std::string CADctrlWidget::ModeHelpShown() const {
    // The suffix is added only to an existing text, so an empty help stays empty and the label
    // hidden.
    return isaCADSelectMode() && !modeHelpText_.empty() ? modeHelpText_ + " (CAD select)" : modeHelpText_;
}

} // namespace cad
