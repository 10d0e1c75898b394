#pragma once
// A window part's place in twips (15 to a screen pixel), as the windows' Qt-free
// layout functions give it.
namespace vn {

inline constexpr int kTwipsPerPixel = 15;

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const TwipRect&) const = default;
};

} // namespace vn
