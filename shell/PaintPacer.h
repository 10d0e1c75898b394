#pragma once
// Long work runs on the window's thread, so the window paints only when the
// work lets it. The pacer says when it is time to: at most once every
// interval (100 ms by default), so that painting costs the work little.
#include <chrono>

namespace vn::shell {

class PaintPacer {
public:
    using Clock = std::chrono::steady_clock;
    explicit PaintPacer(Clock::duration interval = std::chrono::milliseconds(100)) : interval_(interval) {}

    // True at most once an interval; the next interval starts then.
    bool Due() {
        const Clock::time_point now = Clock::now();
        if (now - last_ < interval_) return false;
        last_ = now;
        return true;
    }
    // The next Due() is a full interval from now (a paint just happened).
    void Painted() { last_ = Clock::now(); }

private:
    Clock::duration interval_;
    Clock::time_point last_{};
};

} // namespace vn::shell
