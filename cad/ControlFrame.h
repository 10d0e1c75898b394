#pragma once
// What the CAD control asks of the frame it is shown in: the interactive
// inputs of the view (the utility object) and the progress bar under the
// view. The widget implements it (cad/ui/CADctrlWidget.h); a test's frame may
// have no utility object and show no progress.
class CADUtility;

namespace cad {

class ControlFrame {
public:
    virtual ~ControlFrame() = default;
    // The view's interactive inputs; null when there is no view to pick in.
    virtual CADUtility* Utility() = 0;
    // The progress bar's position, 0 to 1 (0 hides the status line's bar).
    virtual void ShowProgress(double position) = 0;
    virtual void ProgressBarVisible(bool on) = 0;
};

} // namespace cad
