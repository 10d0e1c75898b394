#include "Painter.h"

#include "Entities.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

namespace cadengine {

namespace {
// A pattern shorter than this on screen draws continuous: its dashes would
// merge into a grey line anyway.
constexpr double kShortestPatternPixels = 2.0;
// Curves are sampled so that a chord leaves the arc by at most this much.
constexpr double kCurveTolerancePixels = 0.25;

// Above this radius an arc in a plan view is sampled only where it can cross
// the picture: all of it would take millions of points, and a fixed turn
// repeated that often drifts off the circle.
constexpr double kLargeArcPixels = 1e5;
// The most points one arc is ever sampled with (a last guard for the 3D views,
// which draw the whole arc).
constexpr int kMostArcSteps = 1 << 14;

double ArcStep(double radiusPixels) {
    if (radiusPixels <= kCurveTolerancePixels) return kPi / 2.0;
    // The same angle, 1 - cos(step / 2) = tolerance / radius, in a form that
    // does not round to 0 for a very large radius.
    if (radiusPixels > kLargeArcPixels)
        return 4.0 * std::asin(std::sqrt(kCurveTolerancePixels / (2.0 * radiusPixels)));
    return std::min(kPi / 8.0, 2.0 * std::acos(1.0 - kCurveTolerancePixels / radiusPixels));
}

int ArcSteps(double sweep, double step) {
    const double steps = std::ceil(std::abs(sweep) / step);
    return steps < 1.0 ? 1 : steps > kMostArcSteps ? kMostArcSteps : int(steps);
}

// radius - hypot(dx, dy) without subtracting two nearly equal large numbers
// (a far centre and a radius that reaches the picture): radius^2 - dx^2 - dy^2
// taken as (radius - large)(radius + large) - small^2 with each sum and product
// kept with its rounding error, so the near cancellation loses nothing.
double RadiusMinusDistance(double radius, double dx, double dy) {
    double small = std::abs(dx), large = std::abs(dy);
    if (small > large) std::swap(small, large);
    const double less = radius - large; // exact when the circle comes near
    const double more = radius + large, back = more - radius;
    const double moreError = (radius - (more - back)) + (large - back);
    const double product = less * more, productError = std::fma(less, more, -product);
    const double square = small * small, squareError = std::fma(small, small, -square);
    const double difference = (product - square) + (productError - squareError + less * moreError);
    return difference / (radius + std::hypot(dx, dy));
}
} // namespace

void Painter::SetPen(Rgb colour, double widthWorld) {
    SetPenPixels(colour, widthWorld > 0.0 ? widthWorld / PixelSize() : 0.0);
}

void Painter::SetPenIndex(int colourIndex, double widthWorld) {
    SetPen(PaletteRgb(colourIndex), widthWorld);
}

void Painter::SetPenPixels(Rgb colour, double widthPixels) {
    if (colour == colour_ && widthPixels == penPixels_) return; // most entities share a pen
    colour_ = colour;
    penPixels_ = widthPixels;
    DevicePen(colour, widthPixels);
}

void Painter::SetDashes(std::vector<double> pattern, double scale) {
    dashPixels_.clear();
    blank_ = false;
    if (pattern.empty() || !(scale > 0.0)) return;
    // Gaps only (the invisible line type): nothing at any zoom, however short.
    blank_ = std::all_of(pattern.begin(), pattern.end(), [](double d) { return d < 0.0; });
    double total = 0.0;
    for (double& d : pattern) {
        d = d * scale / PixelSize();
        total += std::abs(d);
    }
    if (total >= kShortestPatternPixels) dashPixels_ = std::move(pattern);
}

void Painter::Line(Point3 a, Point3 b) {
    const Point3 ends[2] = {a, b};
    pixels_.resize(2);
    view_.WorldToPixels(ends, 2, pixels_.data());
    StrokePixels(pixels_, false, true);
}

void Painter::Polyline(const std::vector<Point3>& points, bool closed, bool continuous) {
    if (points.empty()) return;
    pixels_.resize(points.size());
    view_.WorldToPixels(points.data(), points.size(), pixels_.data());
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

void Painter::Circle(Point3 centre, double radius) {
    Arc(centre, radius, 0.0, 2.0 * kPi);
}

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
    if (view_.IsPlan() && radiusPixels > kLargeArcPixels) {
        LargeArc(centre, radius, startAngle, sweep);
        return;
    }
    if (radiusPixels != turn_.radiusPixels || sweep != turn_.sweep) {
        turn_.radiusPixels = radiusPixels;
        turn_.sweep = sweep;
        turn_.steps = ArcSteps(sweep, ArcStep(radiusPixels));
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
        arcPoints_.push_back(
            {centre.x + radius * std::cos(end), centre.y + radius * std::sin(end), centre.z});
    }
    Polyline(arcPoints_, false, true);
}

// An arc far larger than the picture, in a plan view: only the angles from the
// centre whose points can lie within a circle around the picture (its
// half-diagonal, widened by the pen and a pixel or two) are sampled, as one or
// two pieces of the arc's own sweep. Points are placed from the arc point
// nearest the picture's centre, so they stay on the circle to well below a
// pixel however far away the centre is.
void Painter::LargeArc(Point3 centre, double radius, double startAngle, double sweep) {
    const double pixel = PixelSize();
    const double reachPixels =
        std::hypot(view_.PixelWidth(), view_.PixelHeight()) / 2.0 + std::max(0.0, penPixels_) / 2.0 + 2.0;
    const double reach = reachPixels * pixel;
    const Point3 middle = view_.View().target; // at the picture's centre in a plan view
    const double dx = middle.x - centre.x, dy = middle.y - centre.y;
    const double gap = RadiusMinusDistance(radius, dx, dy); // from the middle out to the circle
    if (!(std::abs(gap) <= reach)) return;                  // the circle passes the picture by
    const double distance = std::hypot(dx, dy);
    // Unit vectors from the centre towards the middle, and a quarter turn on.
    const double ux = distance > 0.0 ? dx / distance : 1.0, uy = distance > 0.0 ? dy / distance : 0.0;
    const double vx = -uy, vy = ux;
    // Points at angle t from u are within reach of the middle when
    // 2 sin^2(t/2) <= (reach^2 - gap^2) / (2 radius distance).
    const double half = std::sqrt((reach - gap) * (reach + gap) / (radius * distance)) / 2.0;
    const double window = half >= 1.0 || !(distance > 0.0) ? kPi : 2.0 * std::asin(half);
    // The arc anticlockwise from its start, and where it starts seen from the
    // window's clockwise end.
    const bool whole = std::abs(sweep) == 2.0 * kPi;
    double start = startAngle, length = sweep;
    if (length < 0.0) start += length, length = -length;
    double offset = 0.0;
    if (!whole) {
        offset = std::fmod(start - (std::atan2(uy, ux) - window), 2.0 * kPi);
        if (offset < 0.0) offset += 2.0 * kPi;
    }
    const Point3 nearest{middle.x + ux * gap, middle.y + uy * gap, centre.z};
    const double step = ArcStep(radius / pixel);
    auto piece = [&](double from, double to) { // angles from the window's clockwise end
        const double t0 = from - window, t1 = to - window;
        const int steps = ArcSteps(t1 - t0, step);
        arcPoints_.clear();
        for (int i = 0; i <= steps; ++i) {
            const double t = t0 + (t1 - t0) * i / steps;
            const double sinHalf = std::sin(t / 2.0), inward = -2.0 * sinHalf * sinHalf, along = std::sin(t);
            arcPoints_.push_back({nearest.x + radius * (ux * inward + vx * along),
                                  nearest.y + radius * (uy * inward + vy * along), centre.z});
        }
        Polyline(arcPoints_, false, true);
    };
    const double wrappedEnd = offset + length - 2.0 * kPi; // the arc's end part, wrapped round
    if (wrappedEnd > 0.0) piece(0.0, std::min(2.0 * window, wrappedEnd));
    if (offset < 2.0 * window) piece(offset, std::min(2.0 * window, offset + length));
}

double Painter::TextWidth(const std::string& text, double height, const TextStyleSpec& style) const {
    return text.size() * height * TextEntity::kCharWidthRatio * style.widthFactor;
}

void Painter::Text(const std::string& text, Point3 at, double height, double rotation, int horizontal,
                   int vertical, const TextStyleSpec& style) {
    TextEntity box;
    box.text = text;
    box.insertion = at;
    box.height = height;
    box.rotation = rotation;
    box.horizontalJustify = horizontal;
    box.verticalJustify = vertical;
    Text(box, style);
}

void Painter::Text(const TextEntity& t, const TextStyleSpec& style) {
    if (t.text.empty() || !(t.height > 0.0)) return;
    if (t.LineCount() > 1) {
        for (const TextEntity& line : t.Lines()) Text(line, style);
        return;
    }
    if (t.height / PixelSize() < 1.0) {
        // Below a pixel: a line along the baseline, as long as the text entity's
        // own estimate (the width its box in the spatial index has); no font is
        // asked, as a drawing's many small labels would each cost a shaping.
        const auto baseline = t.OutlinePoints(Painter::TextWidth(t.text, t.height, style));
        Line(baseline[0], baseline[1]);
        return;
    }
    const auto corners = t.OutlinePoints(TextWidth(t.text, t.height, style));
    DeviceText(t.text, WorldToPixel(corners[0]), WorldToPixel(corners[1]), WorldToPixel(corners[3]), style);
}

bool Painter::Picture(const std::string& file, Point3 lowerLeft, Point3 lowerRight, Point3 upperLeft) {
    return DevicePicture(file, WorldToPixel(lowerLeft), WorldToPixel(lowerRight), WorldToPixel(upperLeft));
}

bool Painter::PictureAtPixel(const std::string& file, double px, double py) {
    return DevicePictureAtPixel(file, {px, py});
}

void Painter::Dot(Point3 p) {
    DeviceDot(WorldToPixel(p));
}

void Painter::FillWindow(Rgb colour) {
    const Rgb old = colour_;
    const double oldWidth = penPixels_;
    SetPenPixels(colour, 0.0);
    const double l = view_.PixelLeft(), t = view_.PixelTop(), r = l + view_.PixelWidth(),
                 b = t + view_.PixelHeight();
    const PixelPoint corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    DeviceFill(corners, 4);
    SetPenPixels(old, oldWidth < 0.0 ? 0.0 : oldWidth);
}

void Painter::StrokePixels(std::vector<PixelPoint>& points, bool closed, bool continuous) {
    if (blank_) return;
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

namespace {

// The part of a-b within the rectangle, as fractions of a-b from a; none when
// the segment misses it.
std::optional<std::pair<double, double>> PartWithin(PixelPoint a, PixelPoint b, double left, double top,
                                                    double right, double bottom) {
    double from = 0.0, to = 1.0;
    const double d[2] = {b.x - a.x, b.y - a.y}, lo[2] = {left - a.x, top - a.y},
                 hi[2] = {right - a.x, bottom - a.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0.0) {
            if (lo[axis] > 0.0 || hi[axis] < 0.0) return std::nullopt;
            continue;
        }
        double enter = lo[axis] / d[axis], leave = hi[axis] / d[axis];
        if (enter > leave) std::swap(enter, leave);
        from = std::max(from, enter);
        to = std::min(to, leave);
    }
    if (from > to) return std::nullopt;
    return std::pair{from, to};
}

PixelPoint Along(PixelPoint a, PixelPoint b, double f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

} // namespace

// Walks the pattern along the points: dashes are drawn, gaps skipped, a dot is
// one pixel. Only the parts of the legs on the picture are walked dash by
// dash; the pattern moves on over the rest at once, so a line far longer than
// the picture (a point a million kilometres off, seen close) costs no more
// than the picture holds.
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
    const double period = std::accumulate(dashPixels_.begin(), dashPixels_.end(), 0.0,
                                          [](double sum, double d) { return sum + std::abs(d); });
    // The pattern moved on by `distance` off the picture, to `at`: nothing drawn.
    auto skip = [&](double distance, PixelPoint at) {
        flush();
        distance = std::fmod(distance, period);
        while (distance >= left) {
            distance -= left;
            element = (element + 1) % dashPixels_.size();
            left = std::abs(dashPixels_[element]);
        }
        left -= distance;
        if (drawing()) run.push_back(at);
    };
    // Walks the pattern from a to b, drawing.
    auto walk = [&](PixelPoint a, const PixelPoint b) {
        double length = std::hypot(b.x - a.x, b.y - a.y);
        while (length > 0.0) {
            if (left >= length) {
                left -= length;
                if (drawing()) run.push_back(b);
                break;
            }
            a = Along(a, b, left / length);
            length -= left;
            if (drawing()) run.push_back(a);
            next(a);
        }
    };
    const double margin = std::max(penPixels_, 1.0) + 2.0;
    const double l = view_.PixelLeft() - margin, t = view_.PixelTop() - margin,
                 r = view_.PixelLeft() + view_.PixelWidth() + margin,
                 bottom = view_.PixelTop() + view_.PixelHeight() + margin;
    if (dashPixels_[0] == 0.0) DeviceDot(points[0]);
    if (drawing()) run.push_back(points[0]);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const PixelPoint a = points[i], b = points[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const auto within = PartWithin(a, b, l, t, r, bottom);
        if (!within) {
            skip(length, b);
            continue;
        }
        const auto [from, to] = *within;
        if (from > 0.0) skip(length * from, Along(a, b, from));
        walk(Along(a, b, from), Along(a, b, to));
        if (to < 1.0) skip(length * (1.0 - to), b);
    }
    flush();
}

} // namespace cadengine
