#pragma once
// Long work runs on the window's thread and lets the window paint in turns
// (at most every 100 ms). A drawing that the work keeps changing is marked for
// a redraw at nearly every turn, and redrawing a large one can cost longer
// than the turn's interval, so the work would get almost no time. While work
// runs, the view therefore redraws its picture only once the work has had
// kWorkShare times the last redraw's time since it ended, and shows the kept
// picture (with the overlays and the bar) in the turns between: redraws take
// at most a fifth of the time however slow they are. Without work a redraw
// is never held back.
#include <chrono>

namespace cadengine {

class RenderPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kWorkShare = 4.0;

    // Long work runs (a progress bar stands), or it ended.
    void SetWorking(bool working) { working_ = working; }
    bool Working() const { return working_; }
    // A redraw ran from `started` to `ended`.
    void Rendered(Clock::time_point started, Clock::time_point ended) {
        last_ = ended - started;
        ended_ = ended;
    }
    // How long a redraw asked for at `now` must wait (zero: redraw now).
    Clock::duration Wait(Clock::time_point now) const {
        if (!working_) return Clock::duration::zero();
        const auto due = ended_ + std::chrono::duration_cast<Clock::duration>(last_ * kWorkShare);
        return now < due ? due - now : Clock::duration::zero();
    }

private:
    bool working_ = false;
    Clock::duration last_{};
    Clock::time_point ended_{};
};

} // namespace cadengine
