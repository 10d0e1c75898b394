#pragma once
// The choosers the library editor's tables open: the palette colour dialog
// (with a by-layer button when asked for) and a list of names to pick one
// from (the hatch patterns). Both are modal; a cancelled one answers nothing.
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace survey::ui {

// The palette index nearest to the colour chosen, -1 for the by-layer button
// (shown only with a caption), nullopt when cancelled.
std::optional<int> ChoosePaletteColour(QWidget* parent, int current, const std::string& byLayerCaption);

// One of the names, the current one selected; "" when cancelled.
std::string ChooseName(QWidget* parent, const std::string& title, const std::vector<std::string>& names,
                       const std::string& current);

} // namespace survey::ui
