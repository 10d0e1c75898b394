#pragma once
// The road editor's command keywords. "roads" and "toolroadsfly" show or hide
// the editor's pane (its grids are loaded each time it shows). Followed by an
// action word, "roads" presses one of the editor's buttons, so that scripts can
// do what the window does:
//   roads reload            "Reload Display": save, apply, draw the centre line
//   roads tab <n>           opens tab n (0 horizontal, 1 vertical, 2 templates, 3 export)
//   roads vrtnextstart <r>  "Calc Next Start" on row r of the vertical grid
//   roads vrtchains <r>     "Re-Calc Chainages" from row r
//   roads vrtlevs <r>       "Re-Calc Levels" from row r
//   roads levchk            "Check Level"
//   roads reset             "Complete Road Reset"
//   roads import            "Import Alignment": the file chosen in the dialog
// An action that does not complete (a refused grid, a cancelled question) fails
// the command, so a headless run ends non-zero.
#include "core/CommandKeywordTable.h"

namespace vn::roads {

class frmRoads;

void RegisterRoadCommands(vn::CommandKeywordTable& table, frmRoads& roads);

// Runs one action of the list above; false when it did not complete. Throws
// std::invalid_argument for an unknown action or a missing row.
bool RunRoadAction(frmRoads& roads, const std::string& action);

} // namespace vn::roads
