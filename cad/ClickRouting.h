#pragma once
// The rules by which the drawing view reads mouse gestures and routes clicks:
// which click modes of the shell select CAD entities, the 50-pixel corner
// squares that zoom, the drag distance that starts a zoom window, the pan of a
// right drag and where picked points go (`SwallowMethod`).
#include <cstdint>

namespace cad {

// Click modes in which a click selects any CAD entity at the point.
bool IsCadSelectMode(int clickMode);
// Click modes in which the survey-point selection takes the node before the
// clicked segment.
bool IsSegmentSelectionMode(int clickMode);

// The corner squares of the view, tested in this order.
enum class CornerZone { None, TopLeft, BottomLeft, BottomRight, TopRight };
constexpr int kCornerPixels = 50;
// The zone of a release at pixel (px, py) in a view of width x height pixels.
CornerZone CornerAt(int px, int py, int width, int height);
// Whether a double click at the pixel lies in the 50-pixel border strip.
bool InBorderStrip(int px, int py, int width, int height);

// A left drag starts a zoom window once the cursor is more than this many
// pixels left or right of where the button went down (vertical moves never do).
constexpr int kZoomDragPixels = 10;
inline bool DragStartsZoomWindow(int downX, int x) {
    return x - downX > kZoomDragPixels || downX - x > kZoomDragPixels;
}
// An active zoom drag is cancelled when the cursor comes back nearer than that.
inline bool DragBackInside(int downX, int x) {
    return x - downX < kZoomDragPixels && downX - x < kZoomDragPixels;
}

// Where picked points go (`SwallowMethod`).
enum SwallowMethod : std::int16_t {
    kSwallowNone = 0,
    kSwallowCoGo = 1,       // the COGO window
    kSwallowTransform = 2,  // the coordinate transformation window
    kSwallowRoomSetout = 3, // the room setting-out window
    kSwallowElevation = 4,  // the elevation window: told, the pick goes on
};
// Whether the receiver of the method consumes the point (the pick keeps waiting).
inline bool SwallowConsumes(int method) {
    return method >= kSwallowCoGo && method <= kSwallowRoomSetout;
}

// The view centre of a right-drag pan: the centre at the start moved against
// the cursor's pixel movement (pixel y grows downwards).
struct PanCentre {
    double x = 0.0, y = 0.0;
};
PanCentre PanTo(PanCentre start, int downPx, int downPy, int px, int py, double pixelSize);

} // namespace cad
