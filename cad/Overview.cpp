#include "Overview.h"

#include "core/VnError.h"

#include <cmath>

namespace cad {

void frmOverview::NewPic(double widthTwips, double heightTwips, DrawingWindow e) {
    vn::Guarded("NewPic", 312, [&] {
        shown_.reset();
        rubber_.reset();
        width_ = widthTwips > 0.0 ? widthTwips : 1.0;
        height_ = heightTwips > 0.0 ? heightTwips : 1.0;
        double w = e.maxX - e.minX, h = e.maxY - e.minY;
        // A flat drawing borrows the other side; a single point a unit square.
        if (w <= 0.0 && h <= 0.0) w = h = 1.0;
        if (w <= 0.0) w = h;
        if (h <= 0.0) h = w;
        const double cx = (e.minX + e.maxX) / 2.0, cy = (e.minY + e.maxY) / 2.0;
        const double r = width_ / height_;
        if (w / h > r)
            h = w / r;
        else
            w = h * r;
        extents_ = {cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0};
        OverviewReady = true;
    });
}

TwipPoint frmOverview::OverToM(double px, double py) const {
    return vn::Guarded("OverToM", 314, [&] {
        return TwipPoint{extents_.minX + px / width_ * (extents_.maxX - extents_.minX),
                         extents_.maxY - py / height_ * (extents_.maxY - extents_.minY)};
    });
}

TwipPoint frmOverview::MToOver(double x, double y) const {
    return vn::Guarded("MToOver", 315, [&] {
        return TwipPoint{std::round((x - extents_.minX) / (extents_.maxX - extents_.minX) * width_),
                         std::round((extents_.maxY - y) / (extents_.maxY - extents_.minY) * height_)};
    });
}

std::optional<std::pair<TwipPoint, TwipPoint>> frmOverview::ShowWindowOnOverview(double llx, double lly,
                                                                                 double urx, double ury) {
    return vn::Guarded("ShowWindowOnOverview", 318, [&]() -> std::optional<std::pair<TwipPoint, TwipPoint>> {
        if (!OverviewReady) return std::nullopt;
        shown_ = std::make_pair(MToOver(llx, lly), MToOver(urx, ury));
        return shown_;
    });
}

std::optional<std::pair<TwipPoint, TwipPoint>> frmOverview::MouseMove(int button, TwipPoint p) {
    if (button != 1) return rubber_;
    rubber_.reset();
    if (p.x > 0.0 && p.y > 0.0) rubber_ = std::make_pair(down_, p);
    return rubber_;
}

std::optional<OverviewZoom> frmOverview::MouseUp(int button, TwipPoint p) {
    if (button == 2) return std::nullopt;
    if (std::abs(p.x - down_.x) < kClickTolerance && std::abs(p.y - down_.y) < kClickTolerance) {
        const TwipPoint m = OverToM(p.x, p.y);
        return OverviewZoom{true, m.x, m.y, 0.0, 0.0};
    }
    rubber_.reset();
    const TwipPoint a = OverToM(p.x, p.y), b = OverToM(down_.x, down_.y);
    return OverviewZoom{false, a.x, a.y, b.x, b.y};
}

} // namespace cad
