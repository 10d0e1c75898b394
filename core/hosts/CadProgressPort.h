#pragma once
// The progress bar of the CAD control's frame.

class CadProgressPort {
public:
    virtual ~CadProgressPort() = default;
    virtual void ProgressBarMax(double steps) = 0;
    virtual void ProgressBarPercent(double step) = 0;
    virtual void EnableProgressBar(bool on) = 0;
};
