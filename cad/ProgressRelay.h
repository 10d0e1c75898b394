#pragma once
// The progress bar of long drawing operations: callers give the number of
// items and then each item's index; the engine is told only when the index
// has moved more than one per cent forward, or any amount back, so a loop over
// a million items does not repaint a million times.
#include <functional>

namespace cad {

class ProgressRelay {
public:
    explicit ProgressRelay(std::function<void(double position)> engine) : engine_(std::move(engine)) {}

    void SetMax(double steps); // resets the bar to 0
    void SetStep(double step); // the index of the item being processed; 0 at the end
    double Max() const { return max_; }

private:
    std::function<void(double)> engine_;
    double max_ = 0.0, step_ = 0.0, last_ = 0.0;
};

} // namespace cad
