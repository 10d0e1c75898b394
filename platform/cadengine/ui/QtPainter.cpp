#include "QtPainter.h"

#include "platform/ui/Cp1252.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace cadengine {

namespace {
// Text is set in a font of this pixel size and scaled, so any height (a
// fraction of a pixel on screen, thousands on a 1200 dpi page) draws alike.
constexpr int kReferencePixels = 100;
constexpr size_t kPictureCacheSize = 64;
// Points farther out than this are clamped before they reach Qt's fixed-point
// rasteriser, which misdraws huge coordinates.
constexpr double kFarPixels = 1.0e6;

QPointF ToQt(PixelPoint p) {
    return {std::clamp(p.x, -kFarPixels, kFarPixels), std::clamp(p.y, -kFarPixels, kFarPixels)};
}

double CapHeight(const QFont& font) {
    const double cap = QFontMetricsF(font).capHeight();
    return cap > 0.0 ? cap : kReferencePixels * 0.7;
}
} // namespace

QtPainter::QtPainter(QPainter& qp, const ViewTransform& view, QImage* image, const QRectF* clip)
    : Painter(view), qp_(qp), image_(image) {
    if (image_ && image_->format() != QImage::Format_RGB32 && image_->format() != QImage::Format_ARGB32 &&
        image_->format() != QImage::Format_ARGB32_Premultiplied)
        image_ = nullptr;
    if (image_) {
        bits_ = image_->bits();
        stride_ = image_->bytesPerLine();
        width_ = image_->width();
        height_ = image_->height();
    }
    if (clip) {
        qp_.save();
        qp_.setClipRect(*clip, Qt::IntersectClip);
        clip_ = *clip;
        clipped_ = true;
    }
    if (image_) {
        left_ = clipped_ ? std::max(0.0, clip_.left()) : 0.0;
        top_ = clipped_ ? std::max(0.0, clip_.top()) : 0.0;
        right_ = std::min<double>(image_->width(), clipped_ ? clip_.right() : image_->width()) - 1e-9;
        bottom_ = std::min<double>(image_->height(), clipped_ ? clip_.bottom() : image_->height()) - 1e-9;
    }
    qp_.setRenderHint(QPainter::Antialiasing, false);
}

QtPainter::~QtPainter() {
    if (clipped_) qp_.restore();
}

void QtPainter::SetAntialiasing(bool on) {
    antialiased_ = on;
    qp_.setRenderHint(QPainter::Antialiasing, on);
}

QFont QtPainter::FontFor(const TextStyleSpec& style) {
    QFont font(QString::fromStdString(style.font == "txt" ? std::string("DejaVu Sans") : style.font));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kReferencePixels);
    return font;
}

double QtPainter::TextWidth(const std::string& text, double height, const TextStyleSpec& style) const {
    const QFont font = FontFor(style);
    const double advance = QFontMetricsF(font).horizontalAdvance(vn::ui::ToQString(text));
    return advance * height / CapHeight(font) * style.widthFactor;
}

std::unique_ptr<Painter> QtPainter::SubPainter(const ViewTransform& view) {
    QRectF area(view.PixelLeft(), view.PixelTop(), view.PixelWidth(), view.PixelHeight());
    if (clipped_) area = area.intersected(clip_);
    return std::make_unique<QtPainter>(qp_, view, image_, &area);
}

void QtPainter::DevicePen(Rgb colour, double widthPixels) {
    penRgb_ = qRgb(colour.r, colour.g, colour.b);
    penWidth_ = widthPixels;
    penThin_ = widthPixels <= 1.0;
    penDirty_ = true;
}

void QtPainter::ApplyPen() {
    if (!penDirty_) return;
    QPen pen{QColor::fromRgb(penRgb_)};
    pen.setWidthF(penWidth_);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    qp_.setPen(pen);
    qp_.setBrush(Qt::NoBrush);
    penDirty_ = false;
}

void QtPainter::DevicePolyline(const PixelPoint* points, size_t count, bool closed) {
    if (CanWriteLines()) {
        if (AllInside(points, count)) { // the common case: no clipping at all
            WalkInside(points, count, closed);
            return;
        }
        for (size_t i = 0; i + 1 < count; ++i) WriteSegment(points[i], points[i + 1]);
        if (closed && count > 2) WriteSegment(points[count - 1], points[0]);
        return;
    }
    ApplyPen();
    scratch_.clear();
    for (size_t i = 0; i < count; ++i) scratch_.push_back(ToQt(points[i]));
    if (closed)
        qp_.drawPolygon(scratch_.data(), int(count));
    else
        qp_.drawPolyline(scratch_.data(), int(count));
}

void QtPainter::DeviceFill(const PixelPoint* points, size_t count) {
    scratch_.clear();
    for (size_t i = 0; i < count; ++i) scratch_.push_back(ToQt(points[i]));
    qp_.save();
    qp_.setPen(Qt::NoPen);
    qp_.setBrush(QColor::fromRgb(penRgb_));
    qp_.drawPolygon(scratch_.data(), int(count));
    qp_.restore();
}

void QtPainter::DeviceText(const std::string& text, PixelPoint baseLeft, PixelPoint baseRight,
                           PixelPoint topLeft, const TextStyleSpec& style) {
    const QFont font = FontFor(style);
    const QString shown = vn::ui::ToQString(text);
    const double advance = QFontMetricsF(font).horizontalAdvance(shown), cap = CapHeight(font);
    if (!(advance > 0.0) || !(cap > 0.0)) return;
    // Font units (x along, y down from the baseline) onto the parallelogram.
    const QTransform place((baseRight.x - baseLeft.x) / advance, (baseRight.y - baseLeft.y) / advance,
                           -(topLeft.x - baseLeft.x) / cap, -(topLeft.y - baseLeft.y) / cap, baseLeft.x,
                           baseLeft.y);
    ApplyPen();
    qp_.save();
    qp_.setTransform(place, true);
    qp_.setFont(font);
    qp_.drawText(QPointF(0, 0), shown);
    qp_.restore();
}

QImage QtPainter::LoadPicture(const std::string& file) {
    static std::mutex lock;
    static std::map<std::string, QImage> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    if (cache.size() >= kPictureCacheSize) cache.clear();
    QImage image(QString::fromStdString(file));
    cache.emplace(file, image);
    return image;
}

bool QtPainter::DevicePicture(const std::string& file, PixelPoint lowerLeft, PixelPoint lowerRight,
                              PixelPoint upperLeft) {
    const QImage image = LoadPicture(file);
    if (image.isNull()) return false;
    const double w = image.width(), h = image.height();
    const QTransform place((lowerRight.x - lowerLeft.x) / w, (lowerRight.y - lowerLeft.y) / w,
                           (lowerLeft.x - upperLeft.x) / h, (lowerLeft.y - upperLeft.y) / h, upperLeft.x,
                           upperLeft.y);
    qp_.save();
    qp_.setTransform(place, true);
    qp_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    qp_.drawImage(QPointF(0, 0), image);
    qp_.restore();
    return true;
}

bool QtPainter::DevicePictureAtPixel(const std::string& file, PixelPoint lowerLeft) {
    const QImage image = LoadPicture(file);
    if (image.isNull()) return false;
    qp_.drawImage(QPointF(lowerLeft.x, lowerLeft.y - image.height()), image);
    return true;
}

bool QtPainter::AllInside(const PixelPoint* points, size_t count) const {
    bool inside = true;
    for (size_t i = 0; i < count; ++i) inside &= Inside(points[i]);
    return inside;
}

// The segments of points all inside, pixel to pixel. A point on the same
// pixel as the one before adds nothing (its segment writes that one pixel,
// which the segments either side write too), so it is passed over: a small
// circle's many points fall on a handful of pixels.
void QtPainter::WalkInside(const PixelPoint* points, size_t count, bool closed) {
    if (count == 0) return;
    int x0 = int(points[0].x), y0 = int(points[0].y);
    const int firstX = x0, firstY = y0;
    bool walked = false;
    for (size_t i = 1; i < count; ++i) {
        const int x1 = int(points[i].x), y1 = int(points[i].y);
        if (x1 == x0 && y1 == y0) continue;
        StepAlong(x0, y0, x1, y1);
        walked = true;
        x0 = x1, y0 = y1;
    }
    if (closed && count > 2 && (x0 != firstX || y0 != firstY))
        StepAlong(x0, y0, firstX, firstY);
    else if (!walked && count > 1)
        StepAlong(x0, y0, x0, y0); // every point on one pixel
}

// Clips the segment to the drawable area (Liang-Barsky), then steps along it
// one pixel at a time (Bresenham), writing the pen's colour.
void QtPainter::WriteSegment(PixelPoint a, PixelPoint b) {
    if (Inside(a) && Inside(b)) return StepAlong(int(a.x), int(a.y), int(b.x), int(b.y)); // the common case
    const double xmin = left_, ymin = top_, xmax = right_, ymax = bottom_;
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) return;
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - xmin, xmax - a.x, a.y - ymin, ymax - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return;
    }
    // The clipped ends can round a hair past the edge (a.x + t0 * dx just below
    // 0): keep them on the area's pixels, or the walk writes outside the image.
    const int left = int(std::floor(xmin)), top = int(std::floor(ymin));
    const int right = int(std::floor(xmax)), bottom = int(std::floor(ymax));
    auto column = [&](double x) { return std::clamp(int(std::floor(x)), left, right); };
    auto row = [&](double y) { return std::clamp(int(std::floor(y)), top, bottom); };
    StepAlong(column(a.x + t0 * dx), row(a.y + t0 * dy), column(a.x + t1 * dx), row(a.y + t1 * dy));
}

// Bresenham's walk from pixel to pixel, both inside the drawable area.
void QtPainter::StepAlong(int x0, int y0, int x1, int y1) {
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const int ax = std::abs(x1 - x0), ay = -std::abs(y1 - y0);
    // Locals: a pixel written through a pointer could alias the members, which
    // would then be read again for every pixel.
    uchar* const bits = bits_;
    const qsizetype stride = stride_;
    const QRgb rgb = penRgb_;
    int error = ax + ay;
    while (true) {
        reinterpret_cast<QRgb*>(bits + y0 * stride)[x0] = rgb;
        if (x0 == x1 && y0 == y1) break;
        // Which way to step depends on the slope at every pixel: selected
        // without branches, which a short line of any slope would mispredict.
        const int e2 = 2 * error;
        const bool stepX = e2 >= ay, stepY = e2 <= ax;
        error += (stepX ? ay : 0) + (stepY ? ax : 0);
        x0 += stepX ? sx : 0;
        y0 += stepY ? sy : 0;
    }
}

void QtPainter::DeviceDot(PixelPoint p) {
    if (image_) return WritePixel(p, penRgb_);
    ApplyPen();
    qp_.drawPoint(ToQt(p));
}

void QtPainter::DeviceDotIn(PixelPoint p, Rgb colour) {
    if (image_) return WritePixel(p, qRgb(colour.r, colour.g, colour.b));
    Painter::DeviceDotIn(p, colour);
}

void QtPainter::DeviceDotAhead(PixelPoint p) {
    if (image_ && p.x >= 0.0 && p.y >= 0.0 && p.x < width_ && p.y < height_)
        __builtin_prefetch(bits_ + long(p.y) * stride_ + long(p.x) * 4, 1);
}

void QtPainter::WritePixel(PixelPoint p, QRgb rgb) {
    if (!(p.x >= 0.0 && p.y >= 0.0)) return; // also refuses NaN
    const long x = long(p.x), y = long(p.y);
    if (x >= width_ || y >= height_) return;
    if (clipped_ && !clip_.contains(QPointF(x + 0.5, y + 0.5))) return;
    reinterpret_cast<QRgb*>(bits_ + y * stride_)[x] = rgb;
}

} // namespace cadengine
