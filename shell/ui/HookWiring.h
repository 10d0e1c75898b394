#pragma once
// The hooks between windows that start-up sets once every window exists: the
// survey grids' right click opens the drawing's right-click menu, the raw
// grid's value prompt is the input box, and a click routed in the drawing
// refreshes the survey-properties pane.
class frmAlpha;
class frmGrids;
class frmGridsView;
class SurveyWindows;
namespace cad {
class CADctrlWidget;
}
namespace vn::shell {
class ClickModes;
}

struct ProgramHookParts {
    cad::CADctrlWidget& cad;
    frmGridsView* gridsView; // null when headless
    SurveyWindows& survey;
    vn::shell::ClickModes& clicks;
};

void WireProgramHooks(const ProgramHookParts& parts);
