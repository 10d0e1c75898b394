#pragma once
// The main window's progress bar as the port long operations report to
// (core/hosts/ProgressPort.h): the drawing control's bar, which the status
// line under the drawing follows, and the stage's caption beside it. Nested
// operations are kept on a stack, so the bar and the caption return to an
// import's own once the drawing it ran is done, and the caption goes with the
// last of them.
// The work runs on the window's thread: each report also gives the window its
// turn (keepAlive: paints, a resize, timers, never input; at most every 100 ms).
#include "core/hosts/ProgressPort.h"

#include <functional>
#include <string>
#include <vector>

class CadProgressPort;

class CadProgressBar final : public ProgressPort {
public:
    // keepAlive, showCaption and working are optional: without them only the
    // bar's value changes. showCaption receives "" when no operation is left;
    // working receives true when the first operation starts and false when the
    // last ends (the drawing paces its redraws meanwhile).
    explicit CadProgressBar(CadProgressPort& cad, std::function<void()> keepAlive = {},
                            std::function<void(const std::string&)> showCaption = {},
                            std::function<void(bool)> working = {})
        : cad_(cad), keepAlive_(std::move(keepAlive)), showCaption_(std::move(showCaption)),
          working_(std::move(working)) {}

    void Start(const std::string& caption, double items) override;
    void Step(double item) override;
    void Finish() override;
    void KeepAlive() override {
        if (keepAlive_) keepAlive_();
    }

private:
    struct Operation {
        std::string caption;
        double items = 1.0;
        double at = 0.0;
    };
    void ShowCaption(const std::string& caption) const {
        if (showCaption_) showCaption_(caption);
    }
    void Working(bool on) const {
        if (working_) working_(on);
    }

    CadProgressPort& cad_;
    std::function<void()> keepAlive_;
    std::function<void(const std::string&)> showCaption_;
    std::function<void(bool)> working_;
    std::vector<Operation> open_;
};
