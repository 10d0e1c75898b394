// The widget's part of the drawing files: the JPG save, which renders the
// view through Qt (the other files are CADcontrol's).
#include "CADctrlWidget.h"
#include "platform/cadengine/ViewTransform.h"
#include "platform/cadengine/ui/PictureExport.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace cad {

namespace {

constexpr int kJpgPixels = 3200;
constexpr int kLibraryFileBackground = 255;

} // namespace

void CADctrlWidget::SaveJpg(const std::string& file) {
    double llx, lly, urx, ury;
    control_.Views().GetScreenExtents(llx, lly, urx, ury);
    cadengine::ViewTransform view;
    const double width = std::max(urx - llx, 1e-9), height = std::max(ury - lly, 1e-9);
    view.SetPixelSize(kJpgPixels, std::max(1, int(std::lround(kJpgPixels * height / width))));
    cadengine::ViewState state;
    state.target = {(llx + urx) / 2, (lly + ury) / 2, 0};
    state.height = height;
    view.SetView(state);
    const int background = control_.Drawing().ActiveLayout().backgroundColour;
    control_.Drawing().ActiveLayout().backgroundColour = kLibraryFileBackground;
    const QImage image =
        cadengine::RenderToImage(control_.Drawing(), nullptr, view, cadengine::RenderOptions{});
    control_.Drawing().ActiveLayout().backgroundColour = background;
    // Its world file keeps every digit of the pixel size: at three decimals
    // the far edge of a 3200-pixel picture could move by more than a pixel's
    // worth of ground.
    std::string error;
    if (!cadengine::SaveJpegWithWorldFile(image, view, file, error)) throw std::runtime_error(error);
}

} // namespace cad
