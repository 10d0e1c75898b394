#pragma once
// The interactive inputs of the view: a point, a point with a rubber line from
// a base point, a corner with a rubber rectangle, a distance. Each waits in a
// local event loop (the program keeps running) until a click, Escape, the
// right button, one of the in-command keys (space, backspace, "a"), a point
// supplied from outside (a typed coordinate) or an end from outside.
//
// Headless (vn::ui::IsHeadless(): no screen, or run by scripts and tests) an
// input takes the next pick of the pick queue and returns at once; with the
// queue empty it returns cancelled, never waiting.
#include "platform/cadengine/Geometry.h"

#include <functional>
#include <string>

class QEventLoop;

namespace cadengine {

enum class InputExit {
    Picked,    // a click, a queued pick or a point supplied from outside
    Cancelled, // Escape, or no pick left when headless
    RightButton,
    SpaceKey,
    BackspaceKey,
    KeyA,        // the "a" key
    EndedOutside // EndInput was called
};

struct InputResult {
    InputExit exit = InputExit::Cancelled;
    Point3 point;          // the picked point (drawing units)
    double distance = 0.0; // GetDistance: plan distance from the base
    bool Picked() const { return exit == InputExit::Picked; }
};

enum class RubberKind { None, Line, Rectangle };

class InteractiveInput {
public:
    ~InteractiveInput();

    InputResult GetPoint(const std::string& prompt);
    InputResult GetPointFrom(Point3 base, const std::string& prompt); // rubber line from base
    InputResult GetCorner(Point3 base, const std::string& prompt);    // rubber rectangle from base
    InputResult GetDistance(Point3 base, const std::string& prompt);
    // The interactive 3D rotation: waits while the view turns under the
    // dragging mouse; Enter, Escape, the right button or an end from outside
    // ends it (a left click only starts a drag). Headless it ends at once.
    InputResult TurnView(const std::string& prompt);
    bool Turning() const { return Waiting() && turning_; }

    bool Waiting() const { return loop_ != nullptr; }
    // How many waits have begun: a wait is told from the one before it by
    // this number, however soon after the other it begins.
    unsigned long long Waits() const { return waits_; }
    RubberKind Rubber() const { return Waiting() ? rubber_ : RubberKind::None; }
    Point3 Base() const { return base_; }
    const std::string& Prompt() const { return prompt_; }

    // Ends the waiting input from outside (a command that cancels it).
    void EndInput();
    // A point given without the mouse (a typed coordinate) answers the input.
    void SupplyPoint(Point3 p);

    // Called by the view for its events; true when the input took the event.
    bool OnClick(int button, Point3 p); // button 1 left, 2 right, 4 middle
    bool OnKey(int key);                // Qt key code

    // Asked to repaint the rubber band while waiting.
    std::function<void()> changed;
    // Optional: told once each wait has begun, from inside the wait's own
    // event loop, where a click or a key answers it (tests answer their picks
    // from it).
    std::function<void()> began;

private:
    InputResult Wait(RubberKind rubber, Point3 base, const std::string& prompt);
    void Finish(InputExit exit, Point3 p);

    QEventLoop* loop_ = nullptr;
    RubberKind rubber_ = RubberKind::None;
    bool turning_ = false;
    Point3 base_;
    std::string prompt_;
    InputResult result_;
    unsigned long long waits_ = 0;
};

} // namespace cadengine
