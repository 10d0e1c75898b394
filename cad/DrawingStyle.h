#pragma once
// The drawing's current layer, colour, line style and text style, as the main
// window's style boxes set them: what the drawing commands, the drawing-input
// commands and a new survey string's polyline are drawn with.
#include <cstdint>
#include <string>

namespace cad {

struct DrawingStyle {
    std::string layer = "0";
    std::int16_t colour = 256; // by layer
    std::string lineStyle;
    std::string textStyle; // "": the drawing's current text style
};

} // namespace cad
