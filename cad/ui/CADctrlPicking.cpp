// Point picking: the one pick loop that serves every command asking for points
// in the drawing, its public wrappers, typed coordinates, the heights of
// picked points (the active Z of CoordinateBar.h), interrupts from outside and
// the reason a pick ended. Only one pick waits at a time.
//
// The loop runs in passes: each asks the view's interactive input for a point,
// then yields 0.2 s so that the mouse-up and key events of the same gesture
// arrive; a zoom or a drag that happened meanwhile starts a new pass, and so
// does a point that a tool window swallowed. Headless, the input takes the
// next pick of the pick queue and no pass waits.
#include "CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivGeometry.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"
#include "core/hosts/ShellServices.h"
#include "platform/headless/AnswerQueue.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <string_view>
#include <utility>

namespace cad {

using cadengine::InputExit;
using cadengine::Point3;

namespace {

constexpr int kPickYieldMs = 200;
constexpr int kHeldPollMs = 20;
constexpr int kLongestHeldClickMs = 2000;
constexpr const char* kPickPrompt = "XYZ:";

Point3 PickPointOf(const std::vector<double>& v) {
    return {v.size() > 0 ? v[0] : 0.0, v.size() > 1 ? v[1] : 0.0, v.size() > 2 ? v[2] : 0.0};
}

void Hand(Point3 p, std::vector<double>& v) {
    v = {p.x, p.y, p.z};
}

std::int16_t ReasonOf(InputExit exit) {
    switch (exit) {
    case InputExit::SpaceKey:
        return kExitSpace;
    case InputExit::BackspaceKey:
        return kExitBackspace;
    case InputExit::KeyA:
        return kExitAlign;
    default:
        return kExitTaken;
    }
}

// Lets the events of the gesture that ended the input arrive (mouse up, keys).
void YieldToEvents(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

} // namespace

// The input ends when the button goes down; the gesture is known when it
// comes up. A button held still (a slow click) is waited for, up to a limit,
// so the click is not lost; one that drags (a zoom window, a pan) is not.
void CADctrlWidget::YieldUntilReleased() {
    YieldToEvents(kPickYieldMs);
    QElapsedTimer held;
    held.start();
    while (buttonDown_ && !zoomDragActive_ && !panActive_ && held.elapsed() < kLongestHeldClickMs)
        YieldToEvents(kHeldPollMs);
}

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

void CADctrlWidget::CommandLine(const std::string& text) {
    if (setCommandLine)
        setCommandLine(text);
    else if (vn::App().pShell)
        vn::App().pShell->SetCommandLine(text);
}

// ---- the pick loop ----

cadengine::InputResult CADctrlWidget::EngineInput(long rubberMode, const Point3* base) {
    cadengine::InteractiveInput& input = view_->Input();
    const Point3 from = base ? *base : Point3{};
    switch (base ? rubberMode : kRubberNone) {
    case kRubberLine:
    case kRubberGivenBase:
        return input.GetPointFrom(from, kPickPrompt);
    case kRubberRectangle:
        return input.GetCorner(from, kPickPrompt);
    case kRubberDistance: {
        cadengine::InputResult r = input.GetDistance(from, kPickPrompt);
        if (r.Picked()) r.point = {from.x, from.y + r.distance, from.z};
        return r;
    }
    default:
        return input.GetPoint(kPickPrompt);
    }
}

void CADctrlWidget::BeginPickPass(bool crossHairs) {
    pickActive_ = true;
    zoomedDuringPick_ = rightClickDuringPick_ = false;
    typedText_.clear();
    exitReason_ = kExitTaken;
    ShowCrossHairs(crossHairs);
    ShowModeHelp(kPickPrompt);
    CommandLine(kPickPrompt);
}

// One pass; false when the loop must start another pass.
bool CADctrlWidget::PickLoopPass(Point3& point, long rubberMode, const Point3* base, bool only2D,
                                 bool& taken) {
    const cadengine::InputResult r = EngineInput(rubberMode, base);
    if (!vn::ui::IsHeadless()) YieldUntilReleased();
    if (buttonDown_) {
        control_.Feedback("drag");
        return false;
    }
    if (zoomedDuringPick_) {
        control_.Feedback("skip");
        return false;
    }
    if (!typedText_.empty()) {
        if (RefusedTypedText(typedText_)) return false;
        const Point3 typed = TypedPointInput(
            typedText_, lastPicked_[0], point, only2D,
            [this](double x, double y, std::string& z) { return coordinates_.getActiveZ(x, y, z); });
        if (std::isnan(typed.z) || RefusedPoint(typed)) return false; // a NaN level: the bar said why
        point = typed;
        shape_.lastPosition = point;
        taken = true;
    } else if (r.Picked()) {
        if (RefusedPoint(r.point)) return false;
        if (swallowMethod_ > 0 && doSendtoSwallower(r.point)) return false;
        Point3 picked = r.point;
        if (only2D)
            picked.z = 0.0;
        else if (coordinates_.HasActiveZ())
            picked.z = coordinates_.ActiveLevelAt(picked.x, picked.y);
        if (std::isnan(picked.z)) return false; // an "Enter Level" answer refused: the bar said why
        point = picked;
        // Headless, or picked without the mouse moving: the shape hangs where the point is.
        if (vn::ui::IsHeadless() || !shape_.Positioned()) shape_.lastPosition = point;
        taken = true;
    } else if (exitReason_ == kExitTaken) {
        exitReason_ = ReasonOf(r.exit);
    }
    return true;
}

void CADctrlWidget::EndPick(bool crossHairs) {
    ShowCrossHairs(!crossHairs);
    ShowModeHelp("");
    view_->Transient().lines.clear();
    view_->Transient().arcs.clear();
    view_->Repaint();
    shape_.kind = kDynamicNone;
    pickActive_ = false;
    if (rightClickDuringPick_ && control_.Rclick) control_.Rclick();
}

bool CADctrlWidget::myGetPoint(Point3& point, long rubberMode, const Point3* base, bool crossHairs,
                               bool only2D) {
    const int crossHairSize = control_.Drawing().settings.crossHairSize;
    bool taken = false;
    do BeginPickPass(crossHairs);
    while (!PickLoopPass(point, rubberMode, base, only2D, taken));
    if (taken) lastPicked_[1] = lastPicked_[0], lastPicked_[0] = point, lastPickedSet_ = true;
    EndPick(crossHairs);
    // A pick leaves the cursor, which the drawing keeps, as it was: a command
    // refused after its pick (nothing near the point) changes nothing saved.
    control_.Drawing().settings.crossHairSize = crossHairSize;
    return taken;
}

cadengine::InputResult CADctrlWidget::UtilityInput(const std::string& prompt,
                                                   const std::function<cadengine::InputResult()>& ask,
                                                   const Point3* base) {
    if (!prompt.empty()) control_.Feedback(prompt);
    const bool outer = utilityPick_;
    utilityPick_ = true;
    cadengine::InputResult r;
    for (;;) {
        typedText_.clear();
        CommandLine(kPickPrompt);
        r = ask();
        const std::string typed = std::exchange(typedText_, std::string());
        if (typed.empty()) {
            if (r.Picked() && RefusedPoint(r.point)) continue;
            break;
        }
        if (RefusedTypedText(typed)) continue;
        const Point3 point = TypedPointInput(
            typed, lastPicked_[0], r.point, false,
            [this](double x, double y, std::string& z) { return coordinates_.getActiveZ(x, y, z); });
        if (std::isnan(point.z) || RefusedPoint(point)) continue;
        r.exit = InputExit::Picked;
        r.point = point;
        if (base) r.distance = std::hypot(r.point.x - base->x, r.point.y - base->y);
        break;
    }
    utilityPick_ = outer;
    CommandLine("");
    if (r.Picked()) lastPicked_[1] = lastPicked_[0], lastPicked_[0] = r.point, lastPickedSet_ = true;
    return r;
}

bool CADctrlWidget::RefusedTypedText(const std::string& text) {
    constexpr std::string_view kMoves = "UDLRudlr"; // "R10": the last point moved right by 10
    constexpr const char* kHow = " (type easting,northing[,level], or U, D, L or R and a distance)";
    // The fields that must be wholly numbers within the coordinates' reach, by name.
    std::vector<std::pair<const char*, std::string>> numbers;
    if (text.find(',') != std::string::npos) {
        std::vector<std::string> fields = Qivutils::SplitFields(text);
        if (fields.size() > 3) {
            // "5050,8050,43,5": a level written with a decimal comma, or one field too many.
            control_.Feedback("Typed point refused: \"" + text + "\" holds " + std::to_string(fields.size()) +
                              " fields, more than a point's three (decimal commas?)" + kHow);
            return true;
        }
        fields.resize(3);
        numbers = {{"easting", fields[0]}, {"northing", fields[1]}};
        // The level: empty (none), a number, or the active Z words the level rule takes.
        const std::string level = vb::Trim(fields[2]);
        const std::string word = vb::UCase(level);
        if (!level.empty() && word != "DTM" && word != "PROMPT") numbers.push_back({"level", level});
    } else if (!text.empty() && kMoves.find(text[0]) != std::string_view::npos) {
        // Before any point is taken the move would start at 0,0, far from any site.
        if (!lastPickedSet_) {
            control_.Feedback("Typed point refused: \"" + text +
                              "\" moves the last point taken, and no point was taken yet "
                              "(type easting,northing[,level])");
            return true;
        }
        if (text.size() > 1) numbers.push_back({"distance", text.substr(1)});
    } else {
        control_.Feedback("Typed point refused: \"" + text + "\" is no point" + kHow);
        return true;
    }
    for (const auto& [name, field] : numbers) {
        const std::string fault = vb::CoordinateTextFault(name, field);
        if (fault.empty()) continue;
        control_.Feedback("Typed point refused: " + fault + " (type easting,northing[,level])");
        return true;
    }
    return false;
}

// One rule for every pick and typed point (core/VbNumberFields.h): a point
// beyond what the program holds is refused, named, and the input goes on.
bool CADctrlWidget::RefusedPoint(const Point3& point) {
    for (const auto& [name, value] :
         {std::pair{"easting", point.x}, std::pair{"northing", point.y}, std::pair{"level", point.z}}) {
        const std::string fault = vb::CoordinateFault(name, value);
        if (fault.empty()) continue;
        control_.Feedback("Pick refused: " + fault);
        return true;
    }
    return false;
}

bool CADctrlWidget::OKtoQuit() {
    if (!pickActive_ && !control_.Views().Rotate3DActive && !view_->Input().Waiting()) return true;
    QApplication::beep();
    control_.Feedback("command still active!");
    return false;
}

// ---- the public wrappers ----

bool CADctrlWidget::getPoint(std::vector<double>& point, const std::string& prompt) {
    if (!OKtoQuit()) return false;
    control_.Feedback(prompt);
    Point3 p = PickPointOf(point);
    const bool taken = myGetPoint(p, kRubberNone, nullptr, true, false);
    if (taken) Hand(p, point), control_.Feedback("Point Got");
    CommandLine("");
    return taken;
}

bool CADctrlWidget::getLine(std::vector<double>& first, std::vector<double>& second,
                            const std::string& prompt, long rubberMode, bool only2D) {
    if (!OKtoQuit()) return false;
    control_.Feedback(prompt);
    Point3 p1 = PickPointOf(first);
    if (rubberMode != kRubberGivenBase) {
        if (!myGetPoint(p1, kRubberNone, nullptr, true, only2D)) return CommandLine(""), false;
        Hand(p1, first);
    }
    Point3 p2 = PickPointOf(second);
    const bool taken = myGetPoint(p2, rubberMode, &p1, true, only2D);
    if (taken) Hand(p2, second), control_.Feedback("");
    CommandLine("");
    return taken;
}

bool CADctrlWidget::get3rdPt(const std::vector<double>& p1, const std::vector<double>& p2,
                             std::vector<double>& p3, const std::string& prompt, std::int16_t trail) {
    shape_.stored1 = {PickPointOf(p1).x, PickPointOf(p1).y, 0};
    shape_.stored2 = {PickPointOf(p2).x, PickPointOf(p2).y, 0};
    if (trail == 1)
        shape_.kind = kDynamicFixedLine;
    else if (trail == 2)
        shape_.kind = kDynamicArc;
    control_.Feedback(prompt);
    const Point3 base = PickPointOf(p2);
    Point3 p = PickPointOf(p3);
    const bool taken = myGetPoint(p, kRubberGivenBase, &base, true, false);
    if (taken) Hand(p, p3);
    CommandLine("");
    return taken;
}

std::string CADctrlWidget::gethandleFromPick(const std::string& prompt, std::vector<double>& point) {
    control_.Feedback(prompt);
    Point3 p = PickPointOf(point);
    const bool taken = myGetPoint(p, kRubberNone, nullptr, false, false);
    control_.Feedback("");
    if (!taken) return "";
    const double tolerance = control_.Drawing().settings.pickBoxSize * view_->PixelSize();
    const cadengine::Entity* e = control_.Drawing().EntityAt(p, tolerance);
    if (!e) return "";
    Hand(p, point);
    return e->HandleString();
}

bool CADctrlWidget::getBearing(double& bearing, const std::string& prompt, bool justify) {
    std::vector<double> picked{0, 0, 0};
    if (!getPoint(picked, prompt)) return CommandLine(""), false;
    const Point3 p = PickPointOf(picked);
    const double tolerance = control_.Drawing().settings.pickBoxSize * view_->PixelSize();
    const cadengine::Entity* e = control_.Drawing().EntityAt(p, tolerance);
    if (!e) {
        control_.Feedback(prompt);
        std::vector<double> second{0, 0, 0};
        if (!getLine(picked, second, "Select 2nd Line Pt", kRubberGivenBase, false))
            return CommandLine(""), false;
        bearing = Qivutils::GetBearing(p.x, p.y, second[0], second[1]);
    } else if (auto* pl = cadengine::As<cadengine::PolylineEntity>(e); pl && pl->vertices.size() > 1) {
        size_t segment = 0;
        pl->NearestPoint(p, &segment);
        const Point3 a = pl->SegmentStart(segment).point, b = pl->SegmentEnd(segment).point;
        bearing = Qivutils::GetBearing(a.x, a.y, b.x, b.y);
    } else {
        return false;
    }
    if (justify && bearing < 0) bearing += cadengine::kPi;
    if (justify && bearing > cadengine::kPi) bearing -= cadengine::kPi;
    return true;
}

// ---- typed input and interrupts ----

void CADctrlWidget::commandline(const std::string& text) {
    if (!pickActive_ && !utilityPick_) return;
    typedText_ = text;
    view_->Input().EndInput();
}

void CADctrlWidget::InteruptGetPoint(const std::string& message) {
    const std::string word = Upper(message.substr(0, message.find(',')));
    if (word == "CANCEL") {
        view_->Input().EndInput();
    } else if (word == "SCALE") {
        const size_t comma = message.find(',');
        shape_.scale = comma == std::string::npos ? 0.0 : vb::Val(message.substr(comma + 1));
    } else if (word == "RELOADTB") {
        exitReason_ = kExitReloadTitle;
        view_->Input().EndInput();
    }
}

void CADctrlWidget::SetInitialReferencePoint(const std::string& xyz) {
    if (xyz.empty()) return;
    lastPicked_[0] = PointFromCommaText(xyz);
    lastPickedSet_ = true;
}

void CADctrlWidget::ShowCrossHairs(bool on) {
    int size = 0;
    if (on) {
        size = vn::App().UserSettings.iCursorCrossSize;
        if (size == -1) size = 2 * std::max(view_->width(), view_->height());
    }
    control_.Drawing().settings.crossHairSize = size;
}

} // namespace cad
