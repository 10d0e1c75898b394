#include "ClickRouting.h"

namespace cad {

bool IsCadSelectMode(int clickMode) {
    switch (clickMode) {
    case 1: case 12: case 14: case 20: case 22: case 26: case 27: case 28: return true;
    default: return false;
    }
}

bool IsSegmentSelectionMode(int clickMode) {
    switch (clickMode) {
    case 7: case 8: case 9: case 10: case 11: case 17: case 25: return true;
    default: return false;
    }
}

CornerZone CornerAt(int px, int py, int width, int height) {
    const bool left = px < kCornerPixels, right = px > width - kCornerPixels;
    const bool top = py < kCornerPixels, bottom = py > height - kCornerPixels;
    if (left && top) return CornerZone::TopLeft;
    if (left && bottom) return CornerZone::BottomLeft;
    if (right && bottom) return CornerZone::BottomRight;
    if (right && top) return CornerZone::TopRight;
    return CornerZone::None;
}

bool InBorderStrip(int px, int py, int width, int height) {
    return px < kCornerPixels || py < kCornerPixels || px > width - kCornerPixels || py > height - kCornerPixels;
}

PanCentre PanTo(PanCentre start, int downPx, int downPy, int px, int py, double pixelSize) {
    return {start.x - (px - downPx) * pixelSize, start.y + (py - downPy) * pixelSize};
}

} // namespace cad
