#pragma once
// The main window's progress bar as the port long operations report to
// (core/hosts/ProgressPort.h): the drawing control's bar, which the status
// line under the drawing follows. Nested operations are kept on a stack, so
// the bar returns to an import's own count once the drawing it ran is done.
// The work runs on the window's thread: each report also gives the window its
// turn (keepAlive: paints, a resize, timers, never input; at most every 100 ms).
#include "core/hosts/ProgressPort.h"

#include <functional>
#include <vector>

class CadProgressPort;

class CadProgressBar final : public ProgressPort {
public:
    // keepAlive is optional: without it only the bar's value changes.
    explicit CadProgressBar(CadProgressPort& cad, std::function<void()> keepAlive = {})
        : cad_(cad), keepAlive_(std::move(keepAlive)) {}

    void Start(const std::string& caption, double items) override;
    void Step(double item) override;
    void Finish() override;
    void KeepAlive() override {
        if (keepAlive_) keepAlive_();
    }

private:
    struct Operation {
        double items = 1.0;
        double at = 0.0;
    };

    CadProgressPort& cad_;
    std::function<void()> keepAlive_;
    std::vector<Operation> open_;
};
