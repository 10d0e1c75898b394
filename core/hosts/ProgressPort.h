#pragma once
// Where a long operation (saving, importing, triangulating, drawing) tells
// the user how far it is. The program's composition root installs the main
// window's progress bar (vn::SetProgressBar); headless, and in tests that
// install none, the reports go nowhere. Operations report through
// vn::ProgressSteps (core/ProgressSteps.h), which ends the bar on every path.
//
// Operations may nest (an import draws the survey): the bar follows the
// innermost one and returns to the outer one when it ends.
//
// The work runs on the window's thread: each report also gives the window its
// turn (paints, a resize, timers; never input), paced by the port.
#include <string>

class ProgressPort {
public:
    virtual ~ProgressPort() = default;
    // A new operation of `items` steps; the bar shows at its start.
    virtual void Start(const std::string& caption, double items) = 0;
    // The number of the item being processed (1 to items) of the innermost operation.
    virtual void Step(double item) = 0;
    // The innermost operation ended, done or not.
    virtual void Finish() = 0;
    // The window's turn without a step: for work between steps, or of no
    // known length (a file read by another library).
    virtual void KeepAlive() {}
};
