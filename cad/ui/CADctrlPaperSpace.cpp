// The widget's part of paper space: the modal "User Variables" window shown
// when a layout lacks a value (the switching and placement are CADcontrol's).
#include "CADctrlWidget.h"
#include "cad/PaperSpace.h"
#include "core/SettingsStore.h"
#include "frmPaperSpaceVarsView.h"

namespace cad {

void CADctrlWidget::RunUserVariablesWindow() {
    if (!isVisible()) return CADcontrol::RunUserVariablesWindow();
    frmPaperSpaceVars window;
    window.Form_Load(PaperSpace().UpdateUserVars(main_.document.ActiveLayout().name));
    PaperSpace().userVariablesVisible = true;
    const bool ok = RunPaperSpaceVarsDialog(window, this);
    PaperSpace().userVariablesVisible = false;
    if (!ok) return;
    window.btnGo_Click(
        [](const std::string& name, const std::string& value) {
            VN5::VN5SetINI("USERVARS", name, value, VN5::ProjectLevel);
        },
        [this](bool all) {
            if (!all) return void(PaperSpace().UpdateUserVars(main_.document.ActiveLayout().name));
            for (const std::string& name : PaperLayoutNames(main_.document))
                PaperSpace().UpdateUserVars(name);
        });
    Redraw();
}

} // namespace cad
