#include "HookWiring.h"

#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/frmSymPageView.h"
#include "core/AppGlobals.h"
#include "core/hosts/ShellServices.h"
#include "core/ui/InputBox.h"
#include "shell/ClickModes.h"
#include "survey/FeatureGridScreen.h"
#include "survey/RawGridScreen.h"
#include "survey/ui/SurveyWindows.h"
#include "survey/ui/frmGridsView.h"

void WireProgramHooks(const ProgramHookParts& parts) {
    SurveyWindows* survey = &parts.survey;
    // The command line shows "XYZ:" while a pick waits.
    if (ShellServices* services = vn::App().pShell)
        parts.cad.setCommandLine = [services](const std::string& text) { services->SetCommandLine(text); };
    parts.clicks.refreshSurveyProperties = [survey] { survey->RefreshSurveyProperties(); };
    survey->SetSymbolPage(cad::ChooseFromSymbolPage);
    if (!parts.gridsView) return;
    // A right click on a grid row opens the drawing's menu over the rows it matched.
    cad::CADctrlWidget* cad = &parts.cad;
    auto drawingMenu = [cad] {
        if (cad->Control().Rclick) cad->Control().Rclick();
    };
    parts.gridsView->RawScreen().hooks.drawingMenu = drawingMenu;
    parts.gridsView->FeatureScreen().hooks.drawingMenu = drawingMenu;
    parts.gridsView->RawScreen().hooks.ask = [](const std::string& prompt, std::string& defaultText) {
        return VN5::myInputBox(prompt, defaultText, false);
    };
}
