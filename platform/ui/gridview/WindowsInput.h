#pragma once
// Keyboard and mouse input as the program's event handlers receive it: Windows
// virtual key codes, the shift mask (1 Shift, 2 Ctrl, 4 Alt), the button mask
// (1 left, 2 right, 4 middle) and positions in twips.
#include <Qt>
#include <cstdint>

namespace vn::ui {

inline constexpr int kTwipsPerPixel = 15;

enum WindowsKey : std::int16_t {
    VkBack = 8,
    VkTab = 9,
    VkReturn = 13,
    VkEscape = 27,
    VkSpace = 32,
    VkPrior = 33,
    VkNext = 34,
    VkEnd = 35,
    VkHome = 36,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
    VkInsert = 45,
    VkDelete = 46,
    VkF2 = 113,
};

// The Windows key code of a Qt key; 0 for keys that have none.
std::int16_t WindowsKeyCode(int qtKey);
std::int16_t ShiftMask(Qt::KeyboardModifiers modifiers);
std::int16_t ButtonCode(Qt::MouseButton button);

} // namespace vn::ui
