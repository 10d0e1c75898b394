#pragma once
// The main window's progress bar as the port long operations report to
// (core/hosts/ProgressPort.h): the drawing control's bar, which the status
// line under the drawing follows. Nested operations are kept on a stack, so
// the bar returns to an import's own count once the drawing it ran is done.
// The work runs on the window's thread: each report also gives the window its
// chance to paint (keepPainted, which paints at most every 100 ms).
#include "core/hosts/ProgressPort.h"

#include <functional>
#include <vector>

class CadProgressPort;

class CadProgressBar final : public ProgressPort {
public:
    // keepPainted is optional: without it only the bar's value changes.
    explicit CadProgressBar(CadProgressPort& cad, std::function<void()> keepPainted = {})
        : cad_(cad), keepPainted_(std::move(keepPainted)) {}

    void Start(const std::string& caption, double items) override;
    void Step(double item) override;
    void Finish() override;

private:
    struct Operation {
        double items = 1.0;
        double at = 0.0;
    };
    void KeepPainted() {
        if (keepPainted_) keepPainted_();
    }

    CadProgressPort& cad_;
    std::function<void()> keepPainted_;
    std::vector<Operation> open_;
};
