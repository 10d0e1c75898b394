#include "DrawingPicture.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/ViewTransform.h"
#include "platform/cadengine/ui/PictureExport.h"

#include <algorithm>
#include <cmath>

namespace vn::shell {

namespace {

constexpr double kMargin = 1.05;

// The plan view that shows the box whole in a picture kPictureWidth across,
// its height following the box's shape (at least one pixel).
bool ViewOfBox(const cadengine::Box& box, cadengine::ViewTransform& view) {
    const double width = std::max(box.hi.x - box.lo.x, 1e-9);
    const double height = std::max(box.hi.y - box.lo.y, 1e-9);
    const int pixelsHigh =
        std::clamp(static_cast<int>(std::lround(kPictureWidth * height / width)), 1, kPictureWidth);
    if (!view.SetPixelSize(kPictureWidth, pixelsHigh)) return false;
    cadengine::ViewState state;
    state.target = {(box.lo.x + box.hi.x) / 2, (box.lo.y + box.hi.y) / 2, 0};
    state.height = std::max(height, width * pixelsHigh / kPictureWidth) * kMargin;
    return view.SetView(state);
}

} // namespace

bool SaveDrawingPicture(const cadengine::Document& drawing, const std::string& path, std::string& error) {
    const auto e = drawing.ExtentsValues(drawing.ActiveLayout());
    const cadengine::Box box = cadengine::Box::Of({e[0], e[1], e[2]}, {e[3], e[4], e[5]});
    cadengine::ViewTransform view;
    if (!ViewOfBox(box, view)) {
        error = "The drawing's extents cannot be shown in a picture: " + path;
        return false;
    }
    const QImage image = cadengine::RenderToImage(drawing, nullptr, view, cadengine::RenderOptions{});
    if (image.isNull()) {
        error = "The picture of the drawing could not be made: " + path;
        return false;
    }
    return cadengine::SaveJpegWithWorldFile(image, view, path, error);
}

} // namespace vn::shell
