#include "Painter.h"

#include "Entities.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace cadengine {

namespace {
// A pattern shorter than this on screen draws continuous: its dashes would
// merge into a grey line anyway.
constexpr double kShortestPatternPixels = 2.0;
// Curves are sampled so that a chord leaves the arc by at most this much.
constexpr double kCurveTolerancePixels = 0.25;

double ArcStep(double radiusPixels) {
    if (radiusPixels <= kCurveTolerancePixels) return kPi / 2.0;
    return std::min(kPi / 8.0, 2.0 * std::acos(1.0 - kCurveTolerancePixels / radiusPixels));
}
} // namespace

void Painter::SetPen(Rgb colour, double widthWorld) {
    SetPenPixels(colour, widthWorld > 0.0 ? widthWorld / PixelSize() : 0.0);
}

void Painter::SetPenIndex(int colourIndex, double widthWorld) { SetPen(PaletteRgb(colourIndex), widthWorld); }

void Painter::SetPenPixels(Rgb colour, double widthPixels) {
    if (colour == colour_ && widthPixels == penPixels_) return; // most entities share a pen
    colour_ = colour;
    penPixels_ = widthPixels;
    DevicePen(colour, widthPixels);
}

void Painter::SetDashes(std::vector<double> pattern, double scale) {
    dashPixels_.clear();
    if (pattern.empty() || !(scale > 0.0)) return;
    double total = 0.0;
    for (double& d : pattern) {
        d = d * scale / PixelSize();
        total += std::abs(d);
    }
    if (total >= kShortestPatternPixels) dashPixels_ = std::move(pattern);
}

void Painter::Line(Point3 a, Point3 b) {
    pixels_.clear();
    pixels_.push_back(WorldToPixel(a));
    pixels_.push_back(WorldToPixel(b));
    StrokePixels(pixels_, false, true);
}

void Painter::Polyline(const std::vector<Point3>& points, bool closed, bool continuous) {
    if (points.empty()) return;
    pixels_.clear();
    for (Point3 p : points) pixels_.push_back(WorldToPixel(p));
    StrokePixels(pixels_, closed, continuous);
}

void Painter::Polygon(const std::vector<Point3>& points, int mode) {
    if (points.empty()) return;
    std::vector<PixelPoint> px;
    px.reserve(points.size());
    for (Point3 p : points) px.push_back(WorldToPixel(p));
    if (mode == kPolygonFilled || mode == kPolygonFilledOutline) DeviceFill(px.data(), px.size());
    if (mode == kPolygonOutline || mode == kPolygonFilledOutline) StrokePixels(px, true, true);
    if (mode == kPolygonOpen) StrokePixels(px, false, true);
}

void Painter::Circle(Point3 centre, double radius) { Arc(centre, radius, 0.0, 2.0 * kPi); }

void Painter::Arc(Point3 centre, double radius, double startAngle, double endAngle) {
    // Not drawn: no radius, or a radius or angle that is not a finite number
    // (a hook's; it would ask for endless points).
    if (!(radius > 0.0) || !std::isfinite(radius / PixelSize()) || !std::isfinite(startAngle) ||
        !std::isfinite(endAngle))
        return;
    double sweep = endAngle - startAngle;
    if (std::abs(sweep) < 2.0 * kPi) sweep = NormaliseAngle(sweep);
    if (sweep == 0.0) sweep = 2.0 * kPi;
    // The points SampleArc would give, each turned from the one before by a
    // fixed angle instead of a sine and cosine of its own (a drawing of many
    // small symbols spends most of its redraw on those); the last one exact.
    // The turn is kept from the arc before: symbols repeat the same circle.
    const double radiusPixels = radius / PixelSize();
    if (radiusPixels != turn_.radiusPixels || sweep != turn_.sweep) {
        turn_.radiusPixels = radiusPixels;
        turn_.sweep = sweep;
        turn_.steps = std::max(1, int(std::ceil(std::abs(sweep) / ArcStep(radiusPixels))));
        turn_.cos = std::cos(sweep / turn_.steps);
        turn_.sin = std::sin(sweep / turn_.steps);
    }
    double c = 1.0, s = 0.0;
    if (startAngle != 0.0) c = std::cos(startAngle), s = std::sin(startAngle);
    arcPoints_.clear();
    for (int i = 0; i < turn_.steps; ++i) {
        arcPoints_.push_back({centre.x + radius * c, centre.y + radius * s, centre.z});
        const double next = c * turn_.cos - s * turn_.sin;
        s = s * turn_.cos + c * turn_.sin;
        c = next;
    }
    if (std::abs(sweep) == 2.0 * kPi) { // a whole circle closes on its first point
        arcPoints_.push_back(arcPoints_.front());
    } else {
        const double end = startAngle + sweep;
        arcPoints_.push_back({centre.x + radius * std::cos(end), centre.y + radius * std::sin(end), centre.z});
    }
    Polyline(arcPoints_, false, true);
}

double Painter::TextWidth(const std::string& text, double height, const TextStyleSpec& style) const {
    return text.size() * height * TextEntity::kCharWidthRatio * style.widthFactor;
}

void Painter::Text(const std::string& text, Point3 at, double height, double rotation, int horizontal,
                   int vertical, const TextStyleSpec& style) {
    if (text.empty() || !(height > 0.0)) return;
    TextEntity box;
    box.insertion = at;
    box.height = height;
    box.rotation = rotation;
    box.horizontalJustify = horizontal;
    box.verticalJustify = vertical;
    const double heightPixels = height / PixelSize();
    if (heightPixels < 1.0) {
        // Below a pixel: a line along the baseline, as long as the text entity's
        // own estimate (the width its box in the spatial index has); no font is
        // asked, as a drawing's many small labels would each cost a shaping.
        const auto baseline = box.OutlinePoints(Painter::TextWidth(text, height, style));
        Line(baseline[0], baseline[1]);
        return;
    }
    const auto corners = box.OutlinePoints(TextWidth(text, height, style));
    const PixelPoint a = WorldToPixel(corners[0]), b = WorldToPixel(corners[1]);
    const double turn = std::atan2(-(b.y - a.y), b.x - a.x);
    DeviceText(text, a, heightPixels, turn, style);
}

bool Painter::Picture(const std::string& file, Point3 lowerLeft, Point3 lowerRight, Point3 upperLeft) {
    return DevicePicture(file, WorldToPixel(lowerLeft), WorldToPixel(lowerRight), WorldToPixel(upperLeft));
}

bool Painter::PictureAtPixel(const std::string& file, double px, double py) {
    return DevicePictureAtPixel(file, {px, py});
}

void Painter::Dot(Point3 p) { DeviceDot(WorldToPixel(p)); }

void Painter::FillWindow(Rgb colour) {
    const Rgb old = colour_;
    const double oldWidth = penPixels_;
    SetPenPixels(colour, 0.0);
    const double l = view_.PixelLeft(), t = view_.PixelTop(), r = l + view_.PixelWidth(), b = t + view_.PixelHeight();
    const PixelPoint corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    DeviceFill(corners, 4);
    SetPenPixels(old, oldWidth < 0.0 ? 0.0 : oldWidth);
}

void Painter::StrokePixels(std::vector<PixelPoint>& points, bool closed, bool continuous) {
    if (points.size() < 2) {
        if (points.size() == 1) DeviceDot(points[0]);
        return;
    }
    if (dashPixels_.empty()) {
        DevicePolyline(points.data(), points.size(), closed);
        return;
    }
    if (closed) points.push_back(points.front());
    if (continuous) {
        StrokeDashed(points);
        return;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) StrokeDashed({points[i], points[i + 1]});
}

// Walks the pattern along the points: dashes are drawn, gaps skipped, a dot is
// one pixel.
void Painter::StrokeDashed(const std::vector<PixelPoint>& points) {
    size_t element = 0;
    double left = std::abs(dashPixels_[0]); // of the current element
    std::vector<PixelPoint> run;
    auto drawing = [&] { return dashPixels_[element] > 0.0; };
    auto flush = [&] {
        if (run.size() >= 2) DevicePolyline(run.data(), run.size(), false);
        run.clear();
    };
    auto next = [&](PixelPoint at) {
        flush();
        element = (element + 1) % dashPixels_.size();
        left = std::abs(dashPixels_[element]);
        if (dashPixels_[element] == 0.0) DeviceDot(at);
        if (drawing()) run.push_back(at);
    };
    if (dashPixels_[0] == 0.0) DeviceDot(points[0]);
    if (drawing()) run.push_back(points[0]);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        PixelPoint a = points[i];
        const PixelPoint b = points[i + 1];
        double length = std::hypot(b.x - a.x, b.y - a.y);
        while (length > 0.0) {
            if (left >= length) {
                left -= length;
                if (drawing()) run.push_back(b);
                break;
            }
            const double f = left / length;
            a = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
            length -= left;
            if (drawing()) run.push_back(a);
            next(a);
        }
    }
    flush();
}

} // namespace cadengine
