#pragma once
// Pixel probes for rendered pictures, and the drawing most render tests use:
// an 800 x 600 window over 0,0 - 100,75 (8 pixels a metre) on white.
#include "platform/cadengine/ui/DocumentRenderer.h"
#include "platform/cadengine/ui/PictureExport.h"

#include <QImage>
#include <cmath>
#include <string>

namespace cadengine::testing {

inline ViewTransform View800x600() {
    ViewTransform view;
    view.SetPixelSize(800, 600);
    ViewState state;
    state.target = {50.0, 37.5, 0.0};
    state.height = 75.0;
    view.SetView(state);
    return view;
}

inline RenderOptions WhiteBackground() {
    RenderOptions options;
    options.background = {255, 255, 255};
    return options;
}

inline bool IsColour(QRgb pixel, Rgb colour) {
    return qRed(pixel) == colour.r && qGreen(pixel) == colour.g && qBlue(pixel) == colour.b;
}

inline bool IsInk(QRgb pixel) {
    return (pixel & 0xffffff) != 0xffffff;
}

// Whether a pixel within radius of (x, y) has the colour.
inline bool ColourNear(const QImage& image, int x, int y, Rgb colour, int radius = 1) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.valid(x + dx, y + dy) && IsColour(image.pixel(x + dx, y + dy), colour)) return true;
    return false;
}

inline int InkIn(const QImage& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
            count += IsInk(image.pixel(x, y));
    return count;
}

// Where test pictures are kept for a person to look at.
inline std::string OutputPath(const std::string& name) {
    return std::string(VN_TEST_OUTPUT_DIR) + "/" + name;
}

} // namespace cadengine::testing
