#pragma once
// Editing on the computations window: validation and recomputation of edits in
// the control table, From/To moves, settings changes, the Use boxes of the angle,
// distance and height tables and their propagation, the copy keys, the jump from
// an observation to its control row, the tooltips, and the reset of a pass. The
// window calls these with its current row and column set in the tables; the
// tables' change handlers do nothing while bBusy is set.
#include "Computation.h"

#include <optional>
#include <string>

namespace vn::compute::modVarnelComps {

// Puts the table in the order of column (numeric ascending) after remembering the
// present order in an appended column; ReSortGrid restores it on gridCONTROL.
void UnSortGrid(vn::grid::Grid& grid, int column);
void ReSortGrid(Computation& c);

// Before an edit of gridCONTROL is stored: true cancels it (the old value stays).
// An accepted angle is rewritten in text as whole-second angle text.
bool gridCONTROL_ValidateEdit_Handler(Computation& c, int row, int col, std::string& text);
// After a cell of gridCONTROL changed: the derived tables, stations and means follow.
void gridCONTROL_CellChanged_Handler(Computation& c, int row, int col);
// After the Use box (column 1) of gridCONTROL was edited: italics, and the same
// observation's box in VSHDist, VSVDist and VSHA follows, then all means.
void gridCONTROL_AfterEdit_UseSync(Computation& c, int row, int col);
void VSSettings_CellChanged_Handler(Computation& c, int row, int col);
// After a cell of STNGrid changed: the station of that row redrawn on the
// diagram (nothing while bBusy or without a diagram). Error 1752.
void STNGrid_CellChanged_Handler(Computation& c, int row, int col);
// While a status (column 0) of STNGrid is being edited with rows below the
// current row selected: the status being chosen is written into column 0 of
// every selected row below it. True when rows were filled.
bool STNGrid_StatusFillDown(Computation& c, const std::string& status);

// The copy keys of gridCONTROL and STNGrid: true with the clip text of the
// selection for Ctrl+C, Ctrl+X (which removes nothing) and Ctrl+Insert; every
// other key, Ctrl+V and Shift+Insert among them, does nothing.
inline constexpr int kShiftState = 1, kCtrlState = 2;
bool CopyKeyClip(const vn::grid::Grid& grid, int keyCode, int shift, std::string& clip);

// Use-box clicks at the table's current row and column.
void VSHA_Click_Handler(Computation& c);
void VSHDist_Click_Handler(Computation& c);
void VSVDist_Click_Handler(Computation& c);

// Double click: the gridCONTROL row of the current observation row, -1 when the
// current row is no observation (a set-up, target or line row).
int ControlRowOfObservation(Computation& c, const vn::grid::Grid& table);

enum class ObservationTable { HA, HDist, VDist };
// The tooltip over a cell of an observation table; nullopt leaves it unchanged.
std::optional<std::string> ObservationTooltip(ObservationTable table, int row, int col);

// Reset of a pass: assumed bearings removed, station handles emptied, the last
// adjustment's listings deleted, the report pages emptied, the diagram started
// anew and the stations solved again.
void btnReset_Click_Handler(Computation& c);
// Every column of the window's tables sized to its contents.
void ResizeGrids(Computation& c);

} // namespace vn::compute::modVarnelComps
