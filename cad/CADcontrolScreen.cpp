// The control's side of its screen ports: the frame's colour table, version
// and progress, the capture of the surface display over the screen's view,
// and the picks and interactive drawing commands handed on to the screen's
// input (with none, nothing is picked and nothing drawn).
#include "CADcontrol.h"

#include "platform/cadengine/Colours.h"
#include "platform/cadengine/Painter.h"

namespace cad {

CADcontrol::CADcontrol(const ControlPorts& ports)
    : screen_(&ports.screen), hooks_(ports.hooks), frame_(ports.frame), input_(ports.input) {
    selection_.selectedTrianglesDrawn = [this] { return SelectedTrianglesDrawn(); };
    views_.shownSurfaceExtents = [this] { return surface_.ShownExtents(); };
}

// On screen the last paint's pass tells whether it drew a selected triangle. A
// view not on screen (headless) paints no pass: one is made for the question,
// over the whole model, that only counts what it would draw; unless the
// surface control says no triangle is picked, when the pass could draw none
// (every right-click asks, and the pass costs a walk over the whole model).
bool CADcontrol::SelectedTrianglesDrawn() {
    if (Screen().OnScreen()) return surface_.bSelTrisDrawn;
    if (surface_.NoTrianglePicked()) return surface_.bSelTrisDrawn = false;
    cadengine::CountingPainter render(Screen().Transform());
    surface_.bSelTrisDrawn = false;
    surface_.SurfacePass(render, true);
    return surface_.bSelTrisDrawn;
}

std::int32_t CADcontrol::VdColorIndexToRGB(std::int16_t index) {
    const cadengine::Rgb rgb = cadengine::PaletteRgb(index);
    return rgb.r | (rgb.g << 8) | (rgb.b << 16);
}

namespace {

// The plan view of the whole drawing, as zoom extents shows it in a window the
// size of the screen's; the screen's own view when the drawing is empty.
cadengine::ViewTransform ExtentsView(const cadengine::ViewTransform& screen, const cadengine::Box& extents) {
    cadengine::ViewTransform whole = screen;
    if (extents.IsEmpty()) return whole;
    cadengine::ViewState plan;
    plan.target = screen.View().target;
    plan.height = screen.View().height;
    whole.SetView(plan);
    cadengine::ViewNavigator(whole).ZoomExtents(extents);
    return whole;
}

} // namespace

// A capture that makes entities (the drawing's exports) takes the surface of
// the whole drawing and of the whole model shown (a drawing emptied by a split
// still shows its surface), whatever the screen shows, and leaves the view as it is;
// a selection capture zooms to the extents, as it always has. The layer the
// user draws on stays current: the captured entities' layers are no choice of
// theirs (an export would otherwise name the last of them its current layer).
void CADcontrol::Explode(std::int16_t what, const std::string& argument) {
    cadengine::Box extents = Drawing().Extents();
    extents.Add(surface_.ShownExtents());
    const cadengine::ViewTransform whole = ExtentsView(Screen().Transform(), extents);
    cadengine::CountingPainter render(what == kCaptureSelection ? Screen().Transform() : whole);
    if (what == kCaptureSelection) Screen().ZoomExtents();
    const std::string active = Drawing().settings.activeLayer;
    const auto done = [&] {
        Hooks().CaptureRunning(false);
        if (Drawing().Layers().Find(active)) Drawing().SetActiveLayer(active);
    };
    Hooks().CaptureRunning(true);
    try {
        surface_.Explode(what, argument, render);
        if (what == kCaptureEverything && construction_.ConstructionFlags > 0)
            construction_.DisplayConstructionInfo(render, true);
    } catch (...) {
        done();
        throw;
    }
    done();
    Redraw();
}

// ---- point picking ----

bool CADcontrol::getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                         long rubberMode, bool only2D) {
    return input_ && input_->getLine(first, second, prompt, rubberMode, only2D);
}

bool CADcontrol::getPoint(std::vector<double>& point, const std::string& prompt) {
    return input_ && input_->getPoint(point, prompt);
}

bool CADcontrol::get3rdPt(const std::vector<double>& p1, const std::vector<double>& p2,
                          std::vector<double>& p3, const std::string& prompt, std::int16_t trail) {
    return input_ && input_->get3rdPt(p1, p2, p3, prompt, trail);
}

std::string CADcontrol::gethandleFromPick(const std::string& prompt, std::vector<double>& point) {
    return input_ ? input_->gethandleFromPick(prompt, point) : "";
}

bool CADcontrol::getBearing(double& bearing, const std::string& prompt, bool justify) {
    return input_ && input_->getBearing(bearing, prompt, justify);
}

void CADcontrol::commandline(const std::string& text) {
    if (input_) input_->commandline(text);
}

void CADcontrol::InteruptGetPoint(const std::string& message) {
    if (input_) input_->InteruptGetPoint(message);
}

std::int16_t CADcontrol::getLastExitReason() {
    return input_ ? input_->getLastExitReason() : std::int16_t(0);
}

bool CADcontrol::OKtoQuit() {
    return !input_ || input_->OKtoQuit();
}

void CADcontrol::SetInitialReferencePoint(const std::string& xyz) {
    if (input_) input_->SetInitialReferencePoint(xyz);
}

std::string CADcontrol::SetActiveZ(const std::string& z) {
    return input_ ? input_->SetActiveZ(z) : "";
}

void CADcontrol::ShowActiveZDialog() {
    if (input_) input_->ShowActiveZDialog();
}

std::string CADcontrol::setSwallowMethod(std::int16_t method) {
    return input_ ? input_->setSwallowMethod(method) : "";
}

void CADcontrol::SetTrailMode(std::int16_t mode, const std::string& point) {
    if (input_) input_->SetTrailMode(mode, point);
}

void CADcontrol::snap(std::int32_t mode) {
    if (input_) input_->snap(mode);
}

void CADcontrol::ResetAllGrips() {
    if (input_) input_->ResetAllGrips();
}

// ---- interactive drawing ----

std::string CADcontrol::USERpolyline(const std::string& layer, std::int16_t colour, const std::string& style,
                                     bool closed, bool only2D) {
    return input_ ? input_->USERpolyline(layer, colour, style, closed, only2D) : "";
}

void CADcontrol::USERpolylineForce(std::int16_t value) {
    if (input_) input_->USERpolylineForce(value);
}

std::int16_t CADcontrol::USERarc(std::int16_t mode, const std::string& layer, std::int16_t colour,
                                 const std::string& style) {
    return input_ ? input_->USERarc(mode, layer, colour, style) : std::int16_t(0);
}

void CADcontrol::USERdimension(std::int16_t type, const std::string& layer, std::int16_t colour,
                               const std::string& style) {
    if (input_) input_->USERdimension(type, layer, colour, style);
}

std::string CADcontrol::USERviewport() {
    return input_ ? input_->USERviewport() : "";
}

std::int16_t CADcontrol::USERtext(const std::string& text, std::int16_t colour, const std::string& layer,
                                  const std::string& style) {
    return input_ ? input_->USERtext(text, colour, layer, style) : std::int16_t(0);
}

bool CADcontrol::EditText(bool fullEdit) {
    return input_ && input_->EditText(fullEdit);
}

std::int16_t CADcontrol::USERtextblock(const std::string& text, std::string& old, const std::string& layer) {
    return input_ ? input_->USERtextblock(text, old, layer) : std::int16_t(0);
}

bool CADcontrol::USERSymbol(std::string& name, const std::string& layer, std::int16_t colour, bool explode,
                            bool reCentre) {
    return input_ && input_->USERSymbol(name, layer, colour, explode, reCentre);
}

std::string CADcontrol::USERImage(const std::string& file, std::int32_t w, std::int32_t h) {
    return input_ ? input_->USERImage(file, w, h) : "";
}

std::string CADcontrol::USERResizeImage() {
    return input_ ? input_->USERResizeImage() : "";
}

void CADcontrol::USERxref(const std::string& file) {
    if (input_) input_->USERxref(file);
}

void CADcontrol::USERerase(bool cadMode) {
    if (input_) input_->USERerase(cadMode);
}

void CADcontrol::USERunerase() {
    if (input_) input_->USERunerase();
}

void CADcontrol::DrawCadCircle(std::int16_t mode, const std::string& layer, std::int16_t colour) {
    if (input_) input_->DrawCadCircle(mode, layer, colour);
}

} // namespace cad
