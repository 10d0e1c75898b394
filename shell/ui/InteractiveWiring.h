#pragma once
// The main window's interactive commands hooked into the program: the click
// modes (their keywords register in ClickModeCommands.h), the drawing's
// selection and right-click events, the selection keywords ("sels", "selx", "xsel"),
// the find window ("find") and the survey listings ("textfile", "addsched").
// The survey edits the right-click menu offers run on the survey subsystem's
// handlers (survey/SurveyEditCommands.h), which register their own keywords.
//
// One keyword is a script hook for what a user reaches with the mouse:
// "rclick <entry>" runs an entry of the drawing's right-click menu by its caption
// (without "&", e.g. "rclick Adjust Level").
#include "core/CommandKeywordTable.h"

#include <memory>

class QWidget;
class frmAlpha;
class frmGrids;

namespace cad {
class CADctrlWidget;
}
namespace survey {
class SurveyEditCommands;
}

namespace vn::shell {

class ClickModes;

// Returns the click modes (with the edit state) the other drawing commands share.
std::shared_ptr<ClickModes> WireClickModes(CommandKeywordTable& table, frmAlpha& alpha, frmGrids& grids,
                                           cad::CADctrlWidget& cad, QWidget* window,
                                           survey::SurveyEditCommands& surveyEdits);

} // namespace vn::shell
