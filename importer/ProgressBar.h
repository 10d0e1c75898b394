#pragma once
// The control's progress bar: a range and a value, drawn by the host through a
// callback it registers. Readers that walk the rows of a grid advance it with a
// ProgressWalk: about one step per hundredth of the rows, and one step per row
// when there are fewer than 50.
#include <functional>

namespace importer {

class ProgressBar {
public:
    float Min() const { return min_; }
    float Max() const { return max_; }
    float Value() const { return value_; }
    // Taken only when below the maximum (above the minimum); otherwise ignored.
    void SetMin(float value);
    void SetMax(float value);
    // Held inside the range, then shown (the callback hears it).
    void SetValue(float value);
    void SetCallback(std::function<void(float)> callback) { callback_ = std::move(callback); }
    // The value shown again: the host's window takes its turn (the host paces
    // it) during work that has no step of its own, a pass over a file's lines.
    void KeepAlive() const {
        if (callback_) callback_(value_);
    }

private:
    float min_ = 0;
    float max_ = 100;
    float value_ = 0;
    std::function<void(float)> callback_;
};

// The bar's movement over the rows 0 to rowCount - 1 of a grid: starts it at 0;
// Row(i) raises it by one when i has passed the next threshold.
class ProgressWalk {
public:
    ProgressWalk(ProgressBar& bar, int rowCount);
    void Row(int index);

private:
    ProgressBar& bar_;
    long step_;
    long threshold_;
};

} // namespace importer
