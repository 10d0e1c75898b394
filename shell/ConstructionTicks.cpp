#include "ConstructionTicks.h"

#include "ToolbarLayout.h"
#include "cad/ConstructionDisplay.h"

namespace vn::shell {

namespace {
constexpr std::int16_t kPointsFlag = 2;
}

void TickConstructionTools(ToolbarLayout& layout, std::int16_t flags) {
    for (const cad::ConstructionToggle& toggle : cad::kConstructionToggles)
        if (Tool* tool = layout.findtool(toggle.keyword)) tool->ticked = (flags & toggle.bit) != 0;
}

void ConstructionReset(cad::ConstructionDisplay& display, ToolbarLayout& layout) {
    if (Tool* labels = layout.findtool("contanno")) labels->ticked = false;
    std::int16_t flags = cad::kConstructionReplace + kPointsFlag;
    display.SetConstruction(flags, true);
    TickConstructionTools(layout, display.ConstructionFlags);
}

} // namespace vn::shell
