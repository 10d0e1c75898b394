#pragma once
// The colour dialog: the standard colour dialog over the drawing palette.
#include <cstdint>
#include <string>

class QWidget;

namespace cad {

// The chosen palette index, -1 when none was chosen (or for "by layer", 0).
// Without a screen (parent not shown) the default index is kept.
std::int16_t GetFromColorDlg(QWidget& parent, std::int16_t defaultIndex, bool extraButtons,
                             const std::string& byLayerCaption);

} // namespace cad
