#pragma once
// The one painter the drawing is drawn through: the screen view, pictures,
// printing and PDF implement the few pixel-level primitives at the bottom, and
// everything above them (world -> pixel, line-type dashes, arcs, text placement)
// is shared, so a draw hook draws the same on every device.
//
// This is also the render object handed to draw hooks: pen, line, polygon with a
// draw mode, text with style, height, rotation and justification codes, circle,
// arc, picture, the size of one pixel in drawing units, world <-> pixel and the
// render-state flag.
#include "Colours.h"
#include "Entities.h"
#include "ViewTransform.h"

#include <memory>
#include <string>
#include <vector>

namespace cadengine {

// Polygon draw modes.
constexpr int kPolygonFilled = 0;  // filled area, no outline
constexpr int kPolygonOutline = 1; // closed outline
constexpr int kPolygonFilledOutline = 2;
constexpr int kPolygonOpen = 3; // the outline through the points, not closed (routes)

struct TextStyleSpec {
    std::string font = "txt"; // the style's font name; devices map it to a font they have
    double widthFactor = 1.0;
};

class Painter {
public:
    explicit Painter(const ViewTransform& view) : view_(view) {}
    virtual ~Painter() = default;

    // ---- conversions ----
    const ViewTransform& View() const { return view_; }
    double PixelSize() const { return view_.PixelSize(); }
    PixelPoint WorldToPixel(Point3 p) const { return view_.WorldToPixel(p); }
    Point3 PixelToWorld(double x, double y) const { return view_.PixelToWorld(x, y); }
    // Non-zero while a draw pass is being set up or torn down: after-draw work
    // that needs a finished picture skips itself.
    int renderState = 0;

    // ---- pen ----
    void SetPen(Rgb colour, double widthWorld = 0.0); // width 0: the thinnest pen
    void SetPenIndex(int colourIndex, double widthWorld = 0.0);
    void SetPenPixels(Rgb colour, double widthPixels);
    // Dash pattern in drawing units (dash > 0, gap < 0, dot 0); empty: continuous.
    void SetDashes(std::vector<double> pattern, double scale = 1.0);
    // The pattern is gaps only: lines, outlines and dots draw nothing.
    bool DrawsNothing() const { return blank_; }
    Rgb PenColour() const { return colour_; }

    // ---- drawing in drawing units ----
    void Line(Point3 a, Point3 b);
    // A polyline; continuous: the dash pattern runs on over the vertices instead
    // of restarting at each one.
    void Polyline(const std::vector<Point3>& points, bool closed, bool continuous = true);
    void Polygon(const std::vector<Point3>& points, int mode);
    void Circle(Point3 centre, double radius);
    void Arc(Point3 centre, double radius, double startAngle, double endAngle); // anticlockwise
    // Text at a point: height in drawing units, rotation radians anticlockwise,
    // justification codes 0/2/6 and 0/8/100 as the text entity's.
    void Text(const std::string& text, Point3 at, double height, double rotation, int horizontal,
              int vertical, const TextStyleSpec& style = {});
    // A text entity where its own plane puts it: one whose plane is seen from
    // below (a mirrored text) reads backwards, one on a tilted plane is drawn
    // foreshortened, as its plan view shows it.
    void Text(const TextEntity& text, const TextStyleSpec& style);
    // A picture file stretched over a parallelogram: lower-left, lower-right and
    // upper-left corners in drawing units. False when it cannot be loaded.
    bool Picture(const std::string& file, Point3 lowerLeft, Point3 lowerRight, Point3 upperLeft);
    // A picture file drawn at its own size with its lower-left corner at a pixel.
    bool PictureAtPixel(const std::string& file, double px, double py);
    // One pixel at a point (what is below a pixel draws as a pixel).
    void Dot(Point3 p);
    // One pixel in a colour of its own, leaving the pen to the next call that
    // sets one (the renderer's path for the many entities below a pixel).
    void DotInColour(Point3 p, Rgb colour) { DotAtPixel(WorldToPixel(p), colour); }
    // The same at a pixel position already worked out.
    void DotAtPixel(PixelPoint p, Rgb colour) { DeviceDotIn(p, colour); }
    // A hint that a dot may soon be drawn at a point: a device writing pixels
    // to memory fetches the spot ahead (a wide view of a large drawing writes
    // a million dots at scattered places).
    void DotAhead(Point3 p) { DeviceDotAhead(WorldToPixel(p)); }
    // Fills the whole window with a colour (the background).
    void FillWindow(Rgb colour);
    // A painter over the same device for another view (a viewport on a sheet),
    // clipped to that view's pixel area; null when the device cannot. The view
    // must outlive the painter.
    virtual std::unique_ptr<Painter> SubPainter(const ViewTransform&) { return nullptr; }

    // Width a text would take, in drawing units (the device's font metrics; the
    // estimate of the text entity where the device has none).
    virtual double TextWidth(const std::string& text, double height, const TextStyleSpec& style) const;

protected:
    // ---- the device: pixels, top-left origin ----
    virtual void DevicePolyline(const PixelPoint* points, size_t count, bool closed) = 0;
    virtual void DeviceFill(const PixelPoint* points, size_t count) = 0;
    // The text stretched over a parallelogram: its baseline from baseLeft to
    // baseRight (the whole width), its height from baseLeft up to topLeft. A
    // mirrored text has topLeft on the right-hand side of the baseline.
    virtual void DeviceText(const std::string& text, PixelPoint baseLeft, PixelPoint baseRight,
                            PixelPoint topLeft, const TextStyleSpec& style) = 0;
    virtual bool DevicePicture(const std::string& file, PixelPoint lowerLeft, PixelPoint lowerRight,
                               PixelPoint upperLeft) = 0;
    virtual bool DevicePictureAtPixel(const std::string& file, PixelPoint lowerLeft) = 0;
    virtual void DeviceDot(PixelPoint p) = 0;
    virtual void DeviceDotIn(PixelPoint p, Rgb colour) {
        SetPenPixels(colour, 0.0);
        DeviceDot(p);
    }
    virtual void DeviceDotAhead(PixelPoint) {}
    // The pen changed: colour and width in pixels (0 the thinnest).
    virtual void DevicePen(Rgb colour, double widthPixels) = 0;

private:
    void StrokePixels(std::vector<PixelPoint>& points, bool closed, bool continuous);
    void StrokeDashed(const std::vector<PixelPoint>& points);
    void LargeArc(Point3 centre, double radius, double startAngle, double sweep);

    const ViewTransform& view_;
    Rgb colour_{255, 255, 255};
    double penPixels_ = -1.0;        // the device's pen width; -1 until the first pen
    std::vector<double> dashPixels_; // pattern in pixels; empty: continuous
    bool blank_ = false;             // gaps only
    std::vector<PixelPoint> pixels_; // reused for every line and polyline
    std::vector<Point3> arcPoints_;  // reused for every arc and circle
    struct ArcTurn {                 // the sampling of the last arc drawn
        double radiusPixels = -1.0, sweep = 0.0;
        int steps = 0;
        double cos = 1.0, sin = 0.0;
    } turn_;
};

// A painter that draws nowhere and counts what it was asked (for callers that
// measure, and for tests).
class CountingPainter : public Painter {
public:
    using Painter::Painter;
    size_t polylines = 0, fills = 0, texts = 0, pictures = 0, dots = 0;

protected:
    void DevicePolyline(const PixelPoint*, size_t, bool) override { ++polylines; }
    void DeviceFill(const PixelPoint*, size_t) override { ++fills; }
    void DeviceText(const std::string&, PixelPoint, PixelPoint, PixelPoint, const TextStyleSpec&) override {
        ++texts;
    }
    bool DevicePicture(const std::string&, PixelPoint, PixelPoint, PixelPoint) override {
        return ++pictures, true;
    }
    bool DevicePictureAtPixel(const std::string&, PixelPoint) override { return ++pictures, true; }
    void DeviceDot(PixelPoint) override { ++dots; }
    void DevicePen(Rgb, double) override {}
};

} // namespace cadengine
