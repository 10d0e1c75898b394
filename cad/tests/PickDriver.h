#pragma once
// Drives a pick of the CAD control from a test: each step runs once a pick
// waits; a step that ends the pick (a click, a key, typed text) waits for the
// next pick before the next step runs.
#include "cad/ui/CADctrlWidget.h"

#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <functional>

namespace cad {

class PickDriver {
public:
    explicit PickDriver(CADctrlWidget& cad) : cad_(cad) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
        clock_.start();
    }
    void Then(std::function<void()> step, bool endsPick = true) {
        steps_.push_back({std::move(step), endsPick});
    }
    bool Done() const { return steps_.empty(); }

private:
    struct Step {
        std::function<void()> run;
        bool endsPick;
    };
    void Tick() {
        if (!cad_.View().Input().Waiting()) {
            awaitingNext_ = false;
            return;
        }
        if (clock_.elapsed() > 20000) cad_.View().Input().EndInput(); // never hang a broken test
        if (awaitingNext_ || steps_.empty()) return;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        awaitingNext_ = step.endsPick;
        step.run();
    }
    CADctrlWidget& cad_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::deque<Step> steps_;
    bool awaitingNext_ = false;
};

} // namespace cad
