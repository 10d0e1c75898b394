#pragma once
// The painter over a QPainter: the screen view, QImage pictures, printers and
// PDF all draw through it. Into a QImage it writes single pixels straight into
// the image (a drawing of a million survey points is mostly such pixels).
#include "platform/cadengine/Painter.h"

#include <QImage>
#include <QPainter>

namespace cadengine {

class QtPainter : public Painter {
public:
    // image: the painter's device when it is an image (for the fast pixel path);
    // clip: the pixel area this painter may draw in (the whole device when null).
    QtPainter(QPainter& qp, const ViewTransform& view, QImage* image = nullptr, const QRectF* clip = nullptr);
    ~QtPainter() override;
    void SetAntialiasing(bool on);

    double TextWidth(const std::string& text, double height, const TextStyleSpec& style) const override;
    std::unique_ptr<Painter> SubPainter(const ViewTransform& view) override;

    // The font a style's font name draws with.
    static QFont FontFor(const TextStyleSpec& style);
    // The picture of a file (cached; a null image when it cannot be read).
    static QImage LoadPicture(const std::string& file);

protected:
    void DevicePolyline(const PixelPoint* points, size_t count, bool closed) override;
    void DeviceFill(const PixelPoint* points, size_t count) override;
    void DeviceText(const std::string& text, PixelPoint baseLeft, PixelPoint baseRight, PixelPoint topLeft,
                    const TextStyleSpec& style) override;
    bool DevicePicture(const std::string& file, PixelPoint lowerLeft, PixelPoint lowerRight,
                       PixelPoint upperLeft) override;
    bool DevicePictureAtPixel(const std::string& file, PixelPoint lowerLeft) override;
    void DeviceDot(PixelPoint p) override;
    void DeviceDotIn(PixelPoint p, Rgb colour) override;
    void DeviceDotAhead(PixelPoint p) override;
    void DevicePen(Rgb colour, double widthPixels) override;

private:
    // Thin aliased lines straight into the image (Qt's own path costs a few
    // microseconds a polyline, too slow for a large drawing's redraw).
    bool CanWriteLines() const { return image_ && penThin_ && !antialiased_; }
    // Whether a point lies in the drawable area (false for NaN).
    bool Inside(PixelPoint p) const { return p.x >= left_ && p.x <= right_ && p.y >= top_ && p.y <= bottom_; }
    bool AllInside(const PixelPoint* points, size_t count) const;
    void WalkInside(const PixelPoint* points, size_t count, bool closed);
    void WriteSegment(PixelPoint a, PixelPoint b);
    void WritePixel(PixelPoint p, QRgb rgb);
    void StepAlong(int x0, int y0, int x1, int y1);
    // The pen reaches the QPainter only when a QPainter call needs it: most
    // entities of a large drawing are written as pixels and never need it.
    void ApplyPen();

    QPainter& qp_;
    QImage* image_;
    uchar* bits_ = nullptr; // the image's pixels, taken once
    qsizetype stride_ = 0;
    long width_ = 0, height_ = 0;
    // The drawable area in pixels (the image within the clip), edges included.
    double left_ = 0.0, top_ = 0.0, right_ = -1.0, bottom_ = -1.0;
    QRectF clip_;
    bool clipped_ = false;
    QRgb penRgb_ = 0xff000000;
    bool penThin_ = true;
    double penWidth_ = 0.0;
    bool penDirty_ = true;
    bool antialiased_ = false;
    std::vector<QPointF> scratch_;
};

} // namespace cadengine
