/*
 * Carries out the zooms, pans, extents queries and 3D switches of the view, with some passes over
 * the drawing's entities. ZoomFactor and Go3D open an undo group and make their change inside
 * ViewStep, which records an undo step only if the view or the render mode differs afterwards.
 * Going to 3D keeps the plan window in saved2DView_ and captures the surface display as entities;
 * going back removes the capture and shows that window again, so the way back relies on an earlier
 * way in.
 */
#include "ControlViews.h"
#include "MemberLog.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/VnError.h"
#include "platform/cadengine/Hatching.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace cad {

using cadengine::kInvisibleLineType;
using cadengine::Point3;

namespace {

// The surface capture's modes (CadEntitiesPort::Explode): the captured layers
// emptied, and the triangles and contours the display shows made entities.
constexpr std::int16_t kRemoveSurfaceCapture = -1;
constexpr std::int16_t kCaptureSurface = 1;
// CaptureSurface notes which of these layers the drawing lacked, so that it later deletes only
// those.
constexpr const char* kSurfaceCaptureLayers[] = {"$DTM-ON", "$DTM-OFF", "$DTM-CONTOUR-MAJ",
                                                 "$DTM-CONTOUR-MIN"};

bool IsEngineering() {
    return VN5::VN5GetINI("GENERAL", "ISENG") == "1";
}

// Missing coordinates count as 0: a list holding only 5 gives (5,0,0).
Point3 PointOf(const std::vector<double>& v) {
    return {v.size() > 0 ? v[0] : 0.0, v.size() > 1 ? v[1] : 0.0, v.size() > 2 ? v[2] : 0.0};
}

} // namespace

// ---- redraws ----

void ControlViews::Redraw() {
    Screen().Regen();
}

void ControlViews::Refresh() {
    Screen().Repaint();
}

// The argument is the reverse of the screen's state: true lifts the freeze. The result is 0 in
// both cases.
std::int32_t ControlViews::SETREDRAW(bool on) {
    Screen().SetFrozen(!on);
    return 0;
}

// ---- zooms, extents and pans ----

void ControlViews::ZoomCentre(double x, double y, double z) {
    // The z given counts only when the render mode has the 3D wire bit; otherwise the view keeps
    // the height of its present centre.
    const bool threeD = (drawing_.settings.renderMode & cadengine::kRenderWire3D) != 0;
    Screen().SetView({x, y, threeD ? z : Screen().ViewCentre().z}, Screen().ViewSize());
}

void ControlViews::ZoomPrevious() {
    Screen().ZoomPrevious();
}

void ControlViews::ZoomWindow(double x1, double y1, double x2, double y2) {
    Screen().ZoomWindow({x1, y1, 0}, {x2, y2, 0});
}

void ControlViews::GETEXTENTS(double& llx, double& lly, double& urx, double& ury) {
    const cadengine::Document& doc = drawing_;
    const cadengine::Layout& layout = doc.ActiveLayout().name == "Model" ? doc.Model() : doc.ActiveLayout();
    // Six values come back, the low x, y, z and then the high x, y, z, hence the indexes 0, 1, 3
    // and 4 here, and 2 and 5 in GetExtentsZ.
    const auto e = doc.ExtentsValues(layout);
    llx = e[0], lly = e[1], urx = e[3], ury = e[4];
}

void ControlViews::GetExtentsZ(double& zLow, double& zHigh) {
    const auto e = drawing_.ExtentsValues(drawing_.ActiveLayout());
    zLow = e[2], zHigh = e[5];
}

std::string ControlViews::GetExtentsString() {
    Window2D w;
    GETEXTENTS(w.llx, w.lly, w.urx, w.ury);
    return ExtentsText(w);
}

void ControlViews::GetScreenExtents(double& llx, double& lly, double& urx, double& ury) {
    const Point3 c = Screen().ViewCentre();
    // The view size is the height of the view; the width comes from the transform.
    const Window2D w = ScreenWindow(c.x, c.y, Screen().Transform().ViewWidth(), Screen().ViewSize());
    llx = w.llx, lly = w.lly, urx = w.urx, ury = w.ury;
}

void ControlViews::SetScreenExtents(double llx, double lly, double urx, double ury) {
    // A window whose left and right are both 0 counts as no window and is ignored without a
    // message.
    if (llx == 0.0 && urx == 0.0) return;
    // The negated test also refuses a height that is not a number.
    if (!(ury - lly > 0.0)) { // a window of no height would make a view of no size
        Log("SetScreenExtents", "a window of no height is refused");
        return;
    }
    // Only the centre and the height are used, and the width follows from the screen's shape. The
    // window (0,0) to (100,50) gives the centre (50,25) and the height 50.
    Screen().SetView({(llx + urx) / 2.0, (lly + ury) / 2.0, Screen().ViewCentre().z}, ury - lly);
}

// One number carries three commands: -1 shows the whole drawing, a value below -1 is a display
// scale (-500 calls FixedZoom with 500), and anything else, such as 2 or 0.5, scales the present
// view.
void ControlViews::ZoomFactor(double f) {
    OpenViewUndoGroup();
    ViewStep([&] {
        if (f == -1.0)
            ZoomToDrawing();
        else if (f < -1.0)
            FixedZoom(-f);
        else if (!Screen().ZoomScale(f))
            Log("ZoomFactor", "factor " + std::to_string(f) + " refused");
    });
}

namespace {

// One coordinate out of reach is enough to fail. The negated comparison makes a value that is not
// a number fail as well. Heights are not tested.
bool WithinReach(const cadengine::Box& box) {
    for (const double v : {box.lo.x, box.lo.y, box.hi.x, box.hi.y})
        if (!(std::fabs(v) <= vb::kLargestCoordinate)) return false;
    return true;
}

} // namespace

// Shows the whole drawing, but leaves out entities with coordinates out of reach, which would
// shrink the rest to nothing on screen.
void ControlViews::ZoomToDrawing() {
    const cadengine::Box all = drawing_.Extents();
    const cadengine::Box surface = shownSurfaceExtents ? shownSurfaceExtents() : cadengine::Box{};
    // The plain zoom to the extents will do only if the shown surface lies within them, because
    // the surface need not be among the entities.
    const bool surfaceWithin = surface.IsEmpty() || (WithinReach(surface) && all.ContainsPlan(surface));
    if (surfaceWithin && (all.IsEmpty() || WithinReach(all))) {
        Screen().ZoomExtents();
        return;
    }
    cadengine::Box near;
    if (WithinReach(surface)) near.Add(surface);
    std::set<std::string> layers;
    int beyond = 0;
    for (const auto& e : drawing_.ActiveLayout().entities) {
        // An entity counts as a whole: if one corner is out of reach, it adds nothing to the view
        // and its layer is named in the message.
        const cadengine::Box box = e->Bounds(&drawing_);
        if (box.IsEmpty()) continue;
        if (WithinReach(box)) {
            near.Add(box);
        } else {
            ++beyond;
            layers.insert(e->layer);
        }
    }
    // If nothing lies within reach, the ordinary zoom is still better than no view.
    if (near.IsEmpty()) {
        Screen().ZoomExtents();
        return;
    }
    // The layers come from a std::set, so each is named once and in sorted order.
    std::string named;
    for (const std::string& layer : layers) named += (named.empty() ? "" : ", ") + layer;
    if (feedback_ && beyond > 0)
        feedback_("Left out of the view: " + std::to_string(beyond) +
                  (beyond == 1 ? " entity" : " entities") + " beyond the coordinates' reach (" +
                  vb::NumberText(vb::kLargestCoordinate) + " m), on " +
                  (layers.size() == 1 ? "layer " : "layers ") + named);
    // The lower limit of 1 avoids a division by zero while the window has no height.
    const double aspect = double(Screen().WidthPixels()) / std::max(1, Screen().HeightPixels());
    const double height = cadengine::HeightToShow(near.hi.x - near.lo.x, near.hi.y - near.lo.y, aspect, 1.05,
                                                  Screen().ViewSize());
    Screen().SetView({(near.lo.x + near.hi.x) / 2, (near.lo.y + near.hi.y) / 2, (near.lo.z + near.hi.z) / 2},
                     height);
}

void ControlViews::ZoomOnOpening() {
    // This zoom goes through ViewStep; the narrowing further down sets the view directly and
    // records no undo step of its own.
    ZoomFactor(-1);
    cadengine::Box own = shownSurfaceExtents ? shownSurfaceExtents() : cadengine::Box{};
    // Layers whose names start with "$" and entities out of reach do not count as the drawing's
    // own content.
    for (const auto& e : drawing_.ActiveLayout().entities)
        if (!e->layer.starts_with("$"))
            if (const cadengine::Box box = e->Bounds(&drawing_); !box.IsEmpty() && WithinReach(box))
                own.Add(box);
    if (own.IsEmpty() || !WithinReach(own)) return;
    // The comparison below is strict: if the content needs a height of 100, a view of 1000 stays
    // and a view of 1001 is narrowed.
    const double aspect = double(Screen().WidthPixels()) / std::max(1, Screen().HeightPixels());
    const double height =
        cadengine::HeightToShow(own.hi.x - own.lo.x, own.hi.y - own.lo.y, aspect, 1.05, Screen().ViewSize());
    // Only a view many times the size of the drawing's own content is narrowed.
    if (!(Screen().ViewSize() > 10 * height)) return;
    Screen().SetView({(own.lo.x + own.hi.x) / 2, (own.lo.y + own.hi.y) / 2, (own.lo.z + own.hi.z) / 2},
                     height);
}

// Turns a display scale into a view height by way of the screen's width and resolution; the centre
// stays.
void ControlViews::FixedZoom(double n) {
    const double height = DisplayScaleHeight(n, Screen().WidthPixels(), Screen().DotsPerInch());
    if (!Screen().SetView(Screen().ViewCentre(), height)) Log("FixedZoom", "display scale refused");
}

// The view's size in whole pixels, as its maths has it.
int ControlViews::ViewWidthPixels() const {
    return int(std::lround(Screen().Transform().PixelWidth()));
}

int ControlViews::ViewHeightPixels() const {
    return int(std::lround(Screen().Transform().PixelHeight()));
}

// Steps of whole pixels, so the picture moves without resampling.
void ControlViews::Pan(std::int16_t direction) {
    // A step is an eighth of the view, rounded to whole pixels: 804 pixels give 100.5, rounded to
    // 101, which at 0.5 units a pixel is a move of 50.5 units.
    const double pixel = Screen().PixelSize();
    const double dy = std::lround(ViewHeightPixels() / 8.0) * pixel,
                 dx = std::lround(ViewWidthPixels() / 8.0) * pixel;
    switch (direction) {
    case 1:
        Screen().Pan(0, dy);
        break;
    case 2:
        Screen().Pan(0, -dy);
        break;
    case 3:
        Screen().Pan(-dx, 0);
        break;
    case 4:
        Screen().Pan(dx, 0);
        break;
    // An unknown direction moves nothing but still redraws.
    default:
        Screen().Regen();
    }
}

// ---- 3D views ----

void ControlViews::LookAt(const std::vector<double>& camera, const std::vector<double>& target) {
    // If the screen refuses the camera and target, the render mode stays as it was and no rotation
    // starts.
    if (!Screen().LookAt(PointOf(camera), PointOf(target))) return;
    Screen().SetRenderMode(cadengine::kRenderShadedEdges);
    Permanent3dRotate();
}

void ControlViews::Permanent3dRotate() {
    vn::Guarded("Permanent3dRotate", 1314, [&] {
        // The destructor lowers the flag however the rotation ends, also by an exception;
        // otherwise Rotate3DActive would stay true.
        struct Running {
            bool& state;
            explicit Running(bool& s) : state(s) { state = true; }
            ~Running() { state = false; }
        } running(Rotate3DActive);
        Screen().RotateView();
    });
}

void ControlViews::CreateClipWindow(double x1, double y1, double x2, double y2) {
    cadengine::Layout& model = drawing_.Model();
    // Old planes always go first, so windows do not add up. With -1 for both x values that is all
    // that happens, which is how Go3D removes the clipping.
    model.ClearClipPlanes();
    if (x1 == -1.0 && x2 == -1.0) return;
    for (const NamedPlane& plane : ClipWindowPlanes(x1, y1, x2, y2))
        model.SetClipPlane(plane.name, plane.point, plane.normal);
}

// Mode 1 enters the shaded 3D view, 2 switches the edges on or off, 3 shows 3D wires and 0 returns
// to the plan.
void ControlViews::Go3D(std::int16_t mode) {
    OpenViewUndoGroup();
    const int render = drawing_.settings.renderMode;
    ViewStep([&] {
        switch (mode) {
        case 1:
            // This return leaves only the lambda: a view already in 3D is not captured again, but
            // the redraw and the rotation below still run.
            if (render == cadengine::kRenderShaded || render == cadengine::kRenderShadedEdges ||
                render == cadengine::kRenderWire3D)
                return;
            // The 3D view draws the drawing's entities only: the surface display
            // is captured into them (its layers emptied first).
            CaptureSurface(true);
            // Frozen until the steps are done, so that the half-built states in between are not
            // shown.
            SETREDRAW(false);
            if (entities_.surveyUpkeep) entities_.surveyUpkeep->Add3DSymbols(true);
            // Has to come before the zoom and the change of mode, since mode 0 returns to exactly
            // this window.
            GetScreenExtents(saved2DView_.llx, saved2DView_.lly, saved2DView_.urx, saved2DView_.ury);
            if (!IsEngineering())
                CreateClipWindow(saved2DView_.llx, saved2DView_.lly, saved2DView_.urx, saved2DView_.ury);
            Screen().SetRenderMode(cadengine::kRenderShaded);
            Screen().ZoomScale(0.8);
            SETREDRAW(true);
            break;
        case 2:
            Screen().SetRenderMode(render == cadengine::kRenderShadedEdges ? cadengine::kRenderShaded
                                                                           : cadengine::kRenderShadedEdges);
            break;
        case 3:
            Screen().SetRenderMode(cadengine::kRenderWire3D);
            break;
        case 0:
            // Undoes mode 1: an input still waiting is ended, then the captured surface, the 3D
            // symbols and the clip planes go before the plan view and the saved window come back.
            SETREDRAW(false);
            if (endInteractiveInput_) endInteractiveInput_();
            CaptureSurface(false);
            if (entities_.surveyUpkeep) entities_.surveyUpkeep->Add3DSymbols(false);
            CreateClipWindow(-1, -1, -1, -1);
            Screen().StandardView("VTOP");
            Screen().SetRenderMode(cadengine::kRenderWire2D);
            SetScreenExtents(saved2DView_.llx, saved2DView_.lly, saved2DView_.urx, saved2DView_.ury);
            SETREDRAW(true);
            break;
        default:
            break;
        }
    });
    Redraw();
    // Runs after ViewStep has compared the views, so turning the model is not part of that undo
    // step.
    if (mode >= 1 && mode <= 3) Permanent3dRotate();
}

// The view's capture of the surface is no edit of the drawing: it is not
// journalled, so an undo or redo waiting is left as it was; the user's active
// layer stays, and the capture's layers go with it when it goes (those the
// drawing held before stay, emptied).
void ControlViews::CaptureSurface(bool capture) {
    cadengine::UndoJournal& journal = drawing_.Journal();
    const bool recording = journal.Recording();
    // A copy, because the setting itself may change during the capture.
    const std::string active = drawing_.settings.activeLayer;
    // The destructor puts back the active layer and the recording state on each way out, including
    // the early return and an exception.
    struct PutBack {
        cadengine::Document& drawing;
        const std::string& active;
        bool recording;
        ~PutBack() {
            drawing.SetActiveLayer(active);
            drawing.Journal().SetRecording(recording);
        }
    } const putBack{drawing_, active, recording};
    journal.SetRecording(false);
    // Noted before the capture can make the layers. On a second capture they already exist, but
    // stay listed from the first one, as the list is emptied only on removal.
    for (const char* layer : kSurfaceCaptureLayers)
        if (!drawing_.Layers().Find(layer)) captureLayers_.insert(layer);
    // The old capture is emptied in both cases, so capturing twice does not double the triangles.
    entities_.Explode(kRemoveSurfaceCapture, "");
    if (capture) return entities_.Explode(kCaptureSurface, "");
    for (const std::string& layer : captureLayers_) drawing_.DeleteLayer(layer);
    captureLayers_.clear();
}

void ControlViews::GoView(std::int16_t number) {
    std::string name;
    Point3 direction;
    // Texts are turned to face the view only for a known number; an unknown one just redraws.
    if (StandardView(number, name, direction)) {
        Screen().StandardView(name);
        AlignTextsToView(direction.x, direction.y, direction.z);
    }
    Redraw();
}

// ---- view steps in the undo ----

void ControlViews::OpenViewUndoGroup() {
    std::int32_t id = 0;
    undo_.StartUndoGroup(id);
}

// Runs the change at once and stores the states around it. A change that ends where it began
// leaves no step behind.
void ControlViews::ViewStep(const std::function<void()>& change) {
    const cadengine::ViewState before = Screen().Transform().View();
    const int modeBefore = drawing_.settings.renderMode;
    change();
    const cadengine::ViewState after = Screen().Transform().View();
    const int modeAfter = drawing_.settings.renderMode;
    if (before == after && modeBefore == modeAfter) return;
    auto restore = [this](cadengine::ViewState view, int mode) {
        Screen().SetViewState(view);
        Screen().SetRenderMode(mode);
    };
    // The states are captured by value, since the steps run long after this call has returned. The
    // first function undoes, the second redoes.
    undo_.AddViewStep([=] { restore(before, modeBefore); }, [=] { restore(after, modeAfter); });
}

// ---- whole-drawing passes ----

namespace {
// A hatch read from another drawing is a filled polyline on the invisible line
// type: its outline hides, its fill is the content.
bool IsFill(const cadengine::Entity& e) {
    const auto* polyline = cadengine::As<cadengine::PolylineEntity>(&e);
    return polyline && polyline->fillStyle != cadengine::kFillNone;
}
} // namespace

void ControlViews::SetInvisibleLines(int mode) {
    cadengine::Document& doc = drawing_;
    std::vector<cadengine::Entity*> invisible;
    for (const auto& e : doc.Model().entities) {
        // The flag is set on each model polyline, whatever its line type and whatever the mode.
        if (auto* pl = cadengine::As<cadengine::PolylineEntity>(e.get()))
            pl->flags |= cadengine::kPolylineContinuousPattern;
        if (e->lineType != kInvisibleLineType) continue;
        // With mode -1 invisible entities are deleted, except fills, whose visible content would
        // be lost; those get the plot state 0. Mode 1 sets the state 2, and other modes set 0.
        if (mode == -1 && !IsFill(*e))
            invisible.push_back(e.get());
        else
            e->plotState = mode == 1 ? 2 : 0;
    }
    // Deleted only after the walk, because removing entities during it would upset the loop over
    // the same list.
    for (cadengine::Entity* e : invisible) doc.Delete(e);
}

void ControlViews::AlignTextsToView(double x, double y, double z) {
    // Goes over the texts of the model only; those of a paper layout keep their direction.
    for (const auto& e : drawing_.Model().entities)
        if (auto* text = cadengine::As<cadengine::TextEntity>(e.get())) text->extrusion = {x, y, z};
}

} // namespace cad
