#pragma once
// The CAD control's paper space: switching between model space and the paper
// layouts, placing title-block sheets through the title-block window, and
// filling the layouts' template texts ("User Variables"). It takes the project
// drawing and the scratch document the sheets are read into, the screen, the
// views, the control's ports it uses and the steps that stay with the widget
// (the rubber-band sheet, the modal window).
#include "ControlScreen.h"
#include "ControlViews.h"
#include "DynamicShape.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"
#include "core/hosts/CadPaperSpacePort.h"

#include "platform/cadengine/Document.h"

#include <cstdint>
#include <functional>
#include <string>

namespace cad {

// What placing a sheet and the user-variables window ask of the widget.
struct PaperSteps {
    // The rubber-band shape a title-block sheet is placed with.
    std::function<bool(std::int16_t kind, const std::string& text)> setupDynamic;
    std::function<DynamicShape&()> shape;
    // The "User Variables" window itself (the widget's modal window, or a line
    // in the log with no screen).
    std::function<void()> runUserVariablesWindow;
    // The first print scale of the settings not below a scale.
    std::function<double(double scale)> rescale;
};

class ControlPaperSpace final : public CadPaperSpacePort {
public:
    // screen is the control's pointer, set once the widget or a test gives it.
    ControlPaperSpace(cadengine::Document& drawing, cadengine::Document& scratch,
                      ControlScreen* const& screen, ControlViews& views, CadEntitiesPort& entities,
                      CadInputPort& input, PaperSteps steps)
        : drawing_(drawing), scratch_(scratch), screen_(screen), views_(views), entities_(entities),
          input_(input), steps_(std::move(steps)) {}

    // With a scale other than -1 sets the printing scale denominator (1:scale).
    double SetPrintingScale(double scale) override {
        if (scale != -1) printScale_ = scale;
        return printScale_;
    }
    double PrintScale() const { return printScale_; }

    bool InPaperSpace() const { return &drawing_.ActiveLayout() != &drawing_.Model(); }
    // Into the layout asked for (else the last, else the first) or back to the
    // model; false when there is no layout to go to.
    bool goPaper(bool& paper, std::string& layoutName);
    // The title-block command: sheets placed by the user, one layout each.
    bool AddTitleBlock();
    // Fills the layout's template texts; "True~name|value..." when a value is missing.
    std::string UpdateUserVars(const std::string& layoutName);
    void AddAllLayoutsToDropdown();
    const std::string& LastLayoutName() const { return lastLayoutName_; }
    void ForgetLastLayout() { lastLayoutName_.clear(); }
    // The "User Variables" window, shown modally when a layout lacks a value
    // (with no screen: a line in the log); OK stores the values and fills again.
    void ShowUserVariables();
    std::function<void()> showUserVariables; // optional: replaces the window when set
    // The main window's layout list: adds a name made unique, returns it.
    std::function<std::string(const std::string& name)> addPaperSpaceDropDown;
    // Autosaves the project to "RESCUE.VN5" before switching to paper space.
    std::function<void()> autoSave;
    // The main window's paper-space tool follows the state.
    std::function<void(bool paper)> paperToolChanged;
    bool userVariablesVisible = false;
    // The drawing extents as text when the last title block was added.
    std::string TitleBlockExtents;

private:
    ControlScreen& Screen() const { return *screen_; }
    DynamicShape& Shape() { return steps_.shape(); }
    bool PlaceTitleBlockSheets(TitleBlockDialog& dialog, double& scale, std::string& firstLayout);
    std::string PlaceOneSheet(TitleBlockDialog& dialog, cadengine::Point3 at, double scale,
                              const std::string& folder, const std::string& archive);

    cadengine::Document& drawing_;
    cadengine::Document& scratch_;
    ControlScreen* const& screen_;
    ControlViews& views_;
    CadEntitiesPort& entities_;
    CadInputPort& input_;
    PaperSteps steps_;
    std::string lastLayoutName_;
    double printScale_ = 500.0;
};

} // namespace cad
