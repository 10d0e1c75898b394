#pragma once
// The keywords that put the drawing into a click mode and run its picks until
// the user ends them ("join", "reverse", "dtm", "brk", "curve", "break",
// "ninsert", the label toggles ...), and the two that switch between selecting
// drawing entities and survey points ("cadselect", "toolcadselect"). Each is
// one row of the table below and one call on the main window's click modes.
#include "core/CommandKeywordTable.h"

#include <memory>

namespace vn::shell {

class ClickModes;

void RegisterClickModeCommands(CommandKeywordTable& table, std::shared_ptr<ClickModes> clicks);

} // namespace vn::shell
