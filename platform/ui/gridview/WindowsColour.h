#pragma once
// Colours as the program keeps them: Windows RGB numbers, red in the low byte,
// green in the next, blue in the third (255 is red, 16711680 is blue).
#include <QColor>
#include <cstdint>

namespace vn::ui {

inline QColor WindowsColour(std::int32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace vn::ui
