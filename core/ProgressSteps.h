#pragma once
// One long operation's report to the progress bar (core/hosts/ProgressPort.h):
// started when made, ended when it goes, so a failure never leaves the bar
// standing. Silent when the program has no bar (headless, tests).
#include <string>

class ProgressPort;

namespace vn {

// The program's progress bar, beside the shared references of AppGlobals: set
// by the composition root (null: none, the default).
ProgressPort* ProgressBar();
void SetProgressBar(ProgressPort* port);
// The window's turn for work inside an operation that has no step to report
// (a pass over rows): ProgressBar()'s KeepAlive, paced by the port, so it is
// cheap enough to call once a row.
void KeepWindowAlive();

class ProgressSteps {
public:
    // Reports to ProgressBar().
    ProgressSteps(const std::string& caption, double items);
    // Reports to the given port (null: silent).
    ProgressSteps(ProgressPort* port, const std::string& caption, double items);
    ~ProgressSteps();
    ProgressSteps(const ProgressSteps&) = delete;
    ProgressSteps& operator=(const ProgressSteps&) = delete;

    // The item being processed, 1 to items.
    void Step(double item) const;
    // The share done, 0 to 1, for work that knows only that.
    void Fraction(double done) const { Step(done * items_); }
    // The window's turn without moving the bar (ProgressPort::KeepAlive).
    void KeepAlive() const;

private:
    ProgressPort* port_;
    double items_;
};

} // namespace vn
