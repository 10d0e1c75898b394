#pragma once
// The main window's progress bar as the port long operations report to
// (core/hosts/ProgressPort.h): the drawing control's bar, which the status
// line under the drawing follows. Nested operations are kept on a stack, so
// the bar returns to an import's own count once the drawing it ran is done.
#include "core/hosts/ProgressPort.h"

#include <vector>

class CADctrl;

class CadProgressBar final : public ProgressPort {
public:
    explicit CadProgressBar(CADctrl& cad) : cad_(cad) {}

    void Start(const std::string& caption, double items) override;
    void Step(double item) override;
    void Finish() override;

private:
    struct Operation {
        double items = 1.0;
        double at = 0.0;
    };
    CADctrl& cad_;
    std::vector<Operation> open_;
};
