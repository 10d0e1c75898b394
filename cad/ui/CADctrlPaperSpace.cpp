// The widget's part of paper space: the modal "User Variables" window shown
// when a layout lacks a value (the switching and placement are CADcontrol's).
#include "CADctrlWidget.h"
#include "cad/PaperSpace.h"
#include "core/SettingsStore.h"
#include "frmPaperSpaceVarsView.h"

namespace cad {

bool CADctrlWidget::UserVariablesWindow() {
    if (!isVisible()) return false;
    frmPaperSpaceVars window;
    window.Form_Load(control_.PaperSpace().UpdateUserVars(control_.Drawing().ActiveLayout().name));
    control_.PaperSpace().userVariablesVisible = true;
    const bool ok = RunPaperSpaceVarsDialog(window, this);
    control_.PaperSpace().userVariablesVisible = false;
    if (!ok) return true;
    window.btnGo_Click(
        [](const std::string& name, const std::string& value) {
            VN5::VN5SetINI("USERVARS", name, value, VN5::ProjectLevel);
        },
        [this](bool all) {
            if (!all)
                return void(control_.PaperSpace().UpdateUserVars(control_.Drawing().ActiveLayout().name));
            for (const std::string& name : PaperLayoutNames(control_.Drawing()))
                control_.PaperSpace().UpdateUserVars(name);
        });
    control_.Redraw();
    return true;
}

} // namespace cad
