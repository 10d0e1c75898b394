#include "ClickRouting.h"

#include <algorithm>
#include <iterator>

namespace cad {

namespace {

constexpr int kCadSelectModes[] = {1, 12, 14, 20, 22, 26, 27, 28};
constexpr int kSegmentModes[] = {7, 8, 9, 10, 11, 17, 25};

template <size_t N> bool In(const int (&modes)[N], int mode) {
    return std::find(std::begin(modes), std::end(modes), mode) != std::end(modes);
}

} // namespace

bool IsCadSelectMode(int clickMode) {
    return In(kCadSelectModes, clickMode);
}

bool IsSegmentSelectionMode(int clickMode) {
    return In(kSegmentModes, clickMode);
}

CornerZone CornerAt(int px, int py, int width, int height) {
    const bool left = px<kCornerPixels, right = px> width - kCornerPixels;
    const bool top = py<kCornerPixels, bottom = py> height - kCornerPixels;
    if (left && top) return CornerZone::TopLeft;
    if (left && bottom) return CornerZone::BottomLeft;
    if (right && bottom) return CornerZone::BottomRight;
    if (right && top) return CornerZone::TopRight;
    return CornerZone::None;
}

bool InBorderStrip(int px, int py, int width, int height) {
    return px < kCornerPixels || py < kCornerPixels || px > width - kCornerPixels ||
           py > height - kCornerPixels;
}

PanCentre PanTo(PanCentre start, int downPx, int downPy, int px, int py, double pixelSize) {
    return {start.x - (px - downPx) * pixelSize, start.y + (py - downPy) * pixelSize};
}

} // namespace cad
