#pragma once
// The "Construction Display" menu's tools ("arrows", "points", "ids", "levels",
// "codes", "shots", "remarks", "togglecontrolshots") ticked while the
// construction display's flag of the same name is on, and the start-up state
// of the display: the survey points shown in their own style (as a new drawing
// shows them) and no labels.
#include <cstdint>

namespace cad {
class ConstructionDisplay;
}

namespace vn::shell {

class ToolbarLayout;

// Each construction tool the layout holds ticked exactly when its flag is set.
void TickConstructionTools(ToolbarLayout& layout, std::int16_t flags);

// Start-up: the flags become "points" alone and the tools are ticked to match
// ("contanno", when the layout has it, unticked too).
void ConstructionReset(cad::ConstructionDisplay& display, ToolbarLayout& layout);

} // namespace vn::shell
