#include "ProgressRelay.h"

namespace cad {

void ProgressRelay::SetMax(double steps) {
    max_ = steps;
    step_ = steps / 100.0;
    last_ = 0.0;
    engine_(0.0);
}

void ProgressRelay::SetStep(double p) {
    if (max_ == 0.0) { // no item count: the value itself
        engine_(p);
        return;
    }
    // Less than one per cent forward is not shown; the last item always is, so
    // that the bar reaches its end.
    if (p < max_ && p >= last_ && p - last_ <= step_) return;
    engine_(p / max_);
    last_ = p;
}

} // namespace cad
