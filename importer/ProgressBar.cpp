/*
 * Keeps a progress value inside its range and hands each new one to the host's callback, and turns
 * a walk over grid rows into single steps. With 401 rows the step is 4, so row 5 raises the bar to
 * 1 and row 9 to 2.
 */
#include "ProgressBar.h"

#include "core/VbNumber.h"

#include <algorithm>

namespace importer {

void ProgressBar::SetMin(float value) {
    if (value < max_) min_ = value;
}

void ProgressBar::SetMax(float value) {
    if (value > min_) max_ = value;
}

void ProgressBar::SetValue(float value) {
    value_ = std::clamp(value, min_, max_);
    if (callback_) callback_(value_);
}

ProgressWalk::ProgressWalk(ProgressBar& bar, int rowCount)
    : bar_(bar), step_(static_cast<long>(vb::RoundHalfEven((rowCount - 1) / 100.0))), threshold_(step_) {
    bar_.SetValue(0);
}

void ProgressWalk::Row(int index) {
    if (index <= threshold_) return;
    if (bar_.Value() < 100) bar_.SetValue(bar_.Value() + 1);
    threshold_ += step_;
}

} // namespace importer
