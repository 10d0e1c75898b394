#pragma once
// The main window's interactive commands hooked into the program: the click
// modes (their keywords register in ClickModeCommands.h), the drawing's
// selection and right-click events, the point-gathering commands ("line",
// "rect", "2rect", "3rect"), the selection keywords ("sels", "selx", "xsel"),
// the find window ("find") and the survey edits ("surveypt", "surveypt1" to
// "surveypt3", "surveystr", "polytostring").
//
// Two keywords are script hooks for what a user reaches with the mouse:
// "rclick <entry>" runs an entry of the drawing's right-click menu by its caption
// (without "&", e.g. "rclick Adjust Level"), and "gridedit <column key>" runs
// the raw grid's double click on that column of its current row ("gridedit 6":
// the target height, "gridedit 4": the field code).
#include "CommandKeywordTable.h"

#include <memory>

class QWidget;
class frmAlpha;
class frmGrids;

namespace cad {
class CADctrlWidget;
}

namespace vn::shell {

class ClickModes;

// Returns the click modes (with the edit state) the other drawing commands share.
std::shared_ptr<ClickModes> RegisterInteractiveCommands(CommandKeywordTable& table, frmAlpha& alpha,
                                                        frmGrids& grids, cad::CADctrlWidget& cad,
                                                        QWidget* window);

} // namespace vn::shell
