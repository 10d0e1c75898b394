// Arcs far larger than the picture (a long road curve seen close up): drawing
// finishes with a bounded number of points, what is drawn lies on the circle,
// and every part of the arc inside the picture is drawn.
#include "platform/cadengine/Painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace cadengine;

namespace {

// Keeps every polyline the painter draws, in pixels.
class RecordingPainter : public Painter {
public:
    using Painter::Painter;
    std::vector<std::vector<PixelPoint>> polylines;
    size_t dots = 0;
    size_t Points() const {
        size_t count = 0;
        for (const auto& line : polylines) count += line.size();
        return count;
    }

protected:
    void DevicePolyline(const PixelPoint* points, size_t count, bool) override {
        polylines.emplace_back(points, points + count);
    }
    void DeviceFill(const PixelPoint*, size_t) override {}
    void DeviceText(const std::string&, PixelPoint, PixelPoint, PixelPoint, const TextStyleSpec&) override {}
    bool DevicePicture(const std::string&, PixelPoint, PixelPoint, PixelPoint) override { return true; }
    bool DevicePictureAtPixel(const std::string&, PixelPoint) override { return true; }
    void DeviceDot(PixelPoint) override { ++dots; }
    void DevicePen(Rgb, double) override {}
};

constexpr double kWidth = 800, kHeight = 600;
const Point3 kMiddle{1000.0, 2000.0, 0.0};
constexpr long double kTwoPi = 2.0L * 3.14159265358979323846264338327950288L;

ViewTransform View(Point3 direction = {0, 0, 1}) {
    ViewTransform view;
    view.SetPixelSize(int(kWidth), int(kHeight));
    ViewState state;
    state.target = kMiddle;
    state.height = 0.6; // a millimetre a pixel
    state.direction = direction;
    view.SetView(state);
    return view;
}

struct Exact { // a plan point in extended precision, drawing units
    long double x, y;
};

struct Circle {
    Exact centre;
    long double radius;
};

Exact ToDrawing(const ViewTransform& view, PixelPoint p) {
    const long double size = view.PixelSize();
    return {kMiddle.x + (p.x - kWidth / 2) * size, kMiddle.y - (p.y - kHeight / 2) * size};
}

PixelPoint ToPixel(const ViewTransform& view, Exact p) {
    const long double size = view.PixelSize();
    return {double(kWidth / 2 + (p.x - kMiddle.x) / size), double(kHeight / 2 - (p.y - kMiddle.y) / size)};
}

bool Inside(PixelPoint p, double margin) {
    return p.x >= -margin && p.x <= kWidth + margin && p.y >= -margin && p.y <= kHeight + margin;
}

// Pixels between a point and the circle.
long double OffCircle(const ViewTransform& view, const Circle& circle, PixelPoint p) {
    const Exact w = ToDrawing(view, p);
    return std::abs(std::hypot(w.x - circle.centre.x, w.y - circle.centre.y) - circle.radius) /
           view.PixelSize();
}

// Whether an angle seen from the centre lies on the anticlockwise arc, give or
// take a slack angle.
bool OnSweep(long double angle, long double start, long double sweep, long double slack) {
    long double along = std::fmod(angle - start, kTwoPi);
    if (along < 0) along += kTwoPi;
    return along <= sweep + slack || along >= kTwoPi - slack;
}

double DistanceToSegment(PixelPoint p, PixelPoint a, PixelPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double f =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - f * dx, p.y - a.y - f * dy);
}

enum class Part { Whole, Around, Away }; // the whole circle; 0.2 rad around the picture; all but that

struct ArcCase {
    double bearing;   // of the picture's middle, seen from the centre
    double gapPixels; // from the middle out to the circle
    Part part;
};

} // namespace

TEST(PainterArcTest, ArcOfAnyRadiusIsDrawnOnItsCircleWithBoundedPoints) {
    const ViewTransform view = View();
    const ArcCase cases[] = {
        {kPi / 2, 0, Part::Whole},  {0.7, 150, Part::Whole},  {kPi, -250, Part::Around},
        {-kPi / 2, 80, Part::Away}, {2.5, -40, Part::Around},
    };
    for (double radiusPixels : {1e3, 1e5, 3e5, 1e7, 1e10, 1e11, 1e13, 1e15, 3e15, 1e18}) {
        for (const ArcCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << "radius " << radiusPixels << " px, bearing " << c.bearing
                                              << ", gap " << c.gapPixels << ", part " << int(c.part));
            const double size = view.PixelSize(), radius = radiusPixels * size;
            const double reach = radius - c.gapPixels * size;
            const Point3 centre{kMiddle.x - reach * std::cos(c.bearing),
                                kMiddle.y - reach * std::sin(c.bearing), 0};
            double start = 0, end = 2 * kPi;
            if (c.part == Part::Around) start = c.bearing - 0.1, end = c.bearing + 0.1;
            if (c.part == Part::Away) start = c.bearing + 0.1, end = c.bearing - 0.1;
            RecordingPainter painter(view);
            painter.SetPenPixels({0, 0, 0}, 0.0);
            painter.Arc(centre, radius, start, end);

            const Circle circle{{centre.x, centre.y}, radius};
            const long double sweep = c.part == Part::Whole    ? kTwoPi
                                      : c.part == Part::Around ? 0.2L
                                                               : kTwoPi - 0.2L;
            const long double pixelAngle = 1.0L / radiusPixels;
            EXPECT_LE(painter.Points(), 4200u);
            // What is drawn over the picture lies on the arc: the points and the
            // middle of each chord.
            std::vector<std::pair<PixelPoint, PixelPoint>> visible;
            for (const auto& line : painter.polylines) {
                for (size_t i = 0; i + 1 < line.size(); ++i) {
                    const PixelPoint a = line[i], b = line[i + 1], mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
                    ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) &&
                                std::isfinite(b.y));
                    if (std::max(a.x, b.x) < -2 || std::min(a.x, b.x) > kWidth + 2 ||
                        std::max(a.y, b.y) < -2 || std::min(a.y, b.y) > kHeight + 2)
                        continue; // wholly outside the picture
                    visible.push_back({a, b});
                    for (PixelPoint p : {a, b, mid})
                        ASSERT_LE(OffCircle(view, circle, p), 1.0L) << p.x << "," << p.y;
                    const Exact m = ToDrawing(view, mid);
                    EXPECT_TRUE(OnSweep(std::atan2(m.y - circle.centre.y, m.x - circle.centre.x), start,
                                        sweep, 2 * pixelAngle))
                        << mid.x << "," << mid.y;
                }
            }
            // Every part of the arc inside the picture is drawn: points of the
            // true circle near the middle, a few pixels apart, each lie within a
            // pixel of a drawn chord.
            const long double towardsMiddle =
                std::atan2(kMiddle.y - circle.centre.y, kMiddle.x - circle.centre.x);
            int seen = 0;
            for (int along = -1200; along <= 1200; along += 7) {
                const long double angle = towardsMiddle + along * pixelAngle;
                if (!OnSweep(angle, start, sweep, -3 * pixelAngle)) continue;
                const PixelPoint p = ToPixel(view, {circle.centre.x + circle.radius * std::cos(angle),
                                                    circle.centre.y + circle.radius * std::sin(angle)});
                if (!Inside(p, -2.0)) continue;
                ++seen;
                double nearest = std::numeric_limits<double>::infinity();
                for (const auto& [a, b] : visible) nearest = std::min(nearest, DistanceToSegment(p, a, b));
                ASSERT_LE(nearest, 1.0) << "circle point " << p.x << "," << p.y << " not drawn";
            }
            if (c.part != Part::Away || radiusPixels < 1e4) {
                EXPECT_GT(seen, 20); // the case crosses the picture
            }
        }
    }
}

TEST(PainterArcTest, HugeArcInA3DViewIsBoundedAndNonFiniteRadiusDrawsNothing) {
    const ViewTransform turned = View({1, 1, 1}), plan = View();
    RecordingPainter painter(turned);
    painter.Arc({1000, -1e15, 0}, 1e15 + 2000, 0, 2 * kPi);
    EXPECT_FALSE(painter.polylines.empty());
    EXPECT_LE(painter.Points(), 20000u);

    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    for (const ViewTransform* view : {&plan, &turned}) {
        RecordingPainter blank(*view);
        for (double radius : {nan, inf, -inf, 1e308}) blank.Arc(kMiddle, radius, 0, 1);
        EXPECT_TRUE(blank.polylines.empty());
        EXPECT_EQ(blank.dots, 0u);
    }
}
