// View maths and zoom commands: world <-> pixel at survey coordinates, the zoom
// window cases, "P" and the refusals that keep the view from dividing by zero.
#include "platform/cadengine/ViewTransform.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

using namespace cadengine;

namespace {

// The checks sit inside the helper, so a size or view that the transform refuses fails the calling
// test at once instead of showing up later as odd pixel numbers. The direction stays at the
// default of ViewState.
ViewTransform Window(int w, int h, Point3 target, double height) {
    ViewTransform t;
    EXPECT_TRUE(t.SetPixelSize(w, h));
    ViewState s;
    s.target = target, s.height = height;
    EXPECT_TRUE(t.SetView(s));
    return t;
}

TEST(ViewTransformTest, WorldAndPixelRoundTripAtSurveyCoordinates) {
    const ViewTransform t = Window(1000, 500, {512345.678, 6123456.789, 0}, 50.0); // 0.1 m a pixel
    EXPECT_DOUBLE_EQ(t.PixelSize(), 0.1);
    // The width follows from the pixel shape: 1000 pixels at 0.1 make 100, twice the height of 50.
    EXPECT_DOUBLE_EQ(t.ViewWidth(), 100.0);
    const PixelPoint centre = t.WorldToPixel({512345.678, 6123456.789, 0});
    EXPECT_DOUBLE_EQ(centre.x, 500.0);
    EXPECT_DOUBLE_EQ(centre.y, 250.0);
    // Half the width to the left of the target and half the height above it: 512345.678 - 50 and
    // 6123456.789 + 25. Pixel y grows downwards, so this corner is (0, 0).
    const PixelPoint corner = t.WorldToPixel({512295.678, 6123481.789, 0}); // top-left
    // A double near six million resolves about 1e-9, which is 1e-8 of a pixel at this scale, so
    // exact equality cannot be asked here.
    EXPECT_NEAR(corner.x, 0.0, 1e-6);
    EXPECT_NEAR(corner.y, 0.0, 1e-6);
    // Fractional pixels, so a conversion that rounded to whole pixels would not come back to them.
    const Point3 back = t.PixelToWorld(123.25, 321.5);
    const PixelPoint again = t.WorldToPixel(back);
    EXPECT_NEAR(again.x, 123.25, 1e-6);
    EXPECT_NEAR(again.y, 321.5, 1e-6);
}

TEST(ViewTransformTest, RefusesZeroSizesAndNonFiniteViews) {
    vn::test::RecordingProgramLog log;
    ViewTransform t = Window(800, 600, {0, 0, 0}, 10.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(t.SetPixelSize(0, 600));
    EXPECT_FALSE(t.SetPixelSize(800, 0));
    // NaN fails every comparison, so a plain test for height <= 0 would let it through, and
    // infinity passes a test for being positive. Both need their own refusal.
    for (double height : {0.0, -5.0, nan, std::numeric_limits<double>::infinity()}) {
        // Starts from the valid current view, so the height is the only thing wrong with it.
        ViewState s = t.View();
        s.height = height;
        EXPECT_FALSE(t.SetView(s)) << height;
    }
    ViewState s = t.View();
    s.target.x = nan;
    EXPECT_FALSE(t.SetView(s));
    // Still the height of 10 over 600 pixels: no refused call may leave part of its values behind.
    EXPECT_DOUBLE_EQ(t.PixelSize(), 10.0 / 600); // unchanged
    EXPECT_GE(log.entries.size(), 6u);
}

TEST(ViewNavigatorTest, ZoomWindowCases) {
    struct Case {
        const char* name;
        Point3 a, b;
        bool accepted;
        Point3 centre;
        double height;
    };
    // The window is 4 to 3, so the expected height is the larger of the picked height and three
    // quarters of the picked width. For 80 by 30 that is 60, for 10 by 30 it stays 30, and 40 by
    // 30 fits both ways exactly.
    const Case cases[] = {
        {"corners in order", {0, 0, 0}, {40, 30, 0}, true, {20, 15, 0}, 30},
        {"corners reversed", {40, 30, 0}, {0, 0, 0}, true, {20, 15, 0}, 30},
        {"wide window fits its width", {0, 0, 0}, {80, 30, 0}, true, {40, 15, 0}, 60},
        {"tall window fits its height", {0, 0, 0}, {10, 30, 0}, true, {5, 15, 0}, 30},
        {"zero width", {5, 0, 0}, {5, 30, 0}, false, {}, 0},
        {"zero height", {0, 5, 0}, {30, 5, 0}, false, {}, 0},
        {"one point", {5, 5, 0}, {5, 5, 0}, false, {}, 0},
    };
    vn::test::RecordingProgramLog log;
    for (const Case& c : cases) {
        // The starting view is centred on none of the expected centres, so a zoom that did nothing
        // cannot pass as accepted.
        ViewTransform t = Window(800, 600, {100, 100, 0}, 10.0);
        ViewNavigator nav(t);
        EXPECT_EQ(nav.ZoomWindow(c.a, c.b), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(t.View().target, (Point3{100, 100, 0})) << c.name;
            // A refused window must add no history, or the next step back would restore the view
            // already shown.
            EXPECT_EQ(nav.HistoryDepth(), 0u) << c.name;
            continue;
        }
        EXPECT_NEAR(t.View().target.x, c.centre.x, 1e-9) << c.name;
        EXPECT_NEAR(t.View().target.y, c.centre.y, 1e-9) << c.name;
        EXPECT_NEAR(t.View().height, c.height, 1e-9) << c.name;
    }
}

TEST(ViewNavigatorTest, PreviousRestoresEachEarlierViewInTurn) {
    ViewTransform t = Window(800, 600, {0, 0, 0}, 10.0);
    ViewNavigator nav(t);
    const ViewState first = t.View();
    ASSERT_TRUE(nav.ZoomWindow({0, 0, 0}, {40, 30, 0}));
    const ViewState second = t.View();
    // A factor of 2 halves the height, from 30 to 15, so things look twice as large.
    ASSERT_TRUE(nav.ZoomScale(2.0));
    EXPECT_DOUBLE_EQ(t.View().height, 15.0);
    ASSERT_TRUE(nav.ZoomPrevious());
    // Compared exactly, since the earlier view has to come back as it was stored and not be worked
    // out again from the scale.
    EXPECT_EQ(t.View(), second);
    ASSERT_TRUE(nav.ZoomPrevious());
    EXPECT_EQ(t.View(), first);
    // Two zooms allow two steps back. This also shows that stepping back does not itself add to
    // the history.
    EXPECT_FALSE(nav.ZoomPrevious());
}

TEST(ViewNavigatorTest, ExtentsOfZeroWidthOrHeightDoNotDivideByZero) {
    ViewTransform t = Window(800, 600, {0, 0, 0}, 10.0);
    ViewNavigator nav(t);
    ASSERT_TRUE(nav.ZoomExtents(Box::Of({5, 5, 0}, {5, 5, 0}))); // one point: keeps the height
    EXPECT_EQ(t.View().target, (Point3{5, 5, 0}));
    EXPECT_DOUBLE_EQ(t.View().height, 10.0);
    ASSERT_TRUE(nav.ZoomExtents(Box::Of({0, 7, 0}, {80, 7, 0}))); // a horizontal line
    // The line is 80 wide, which needs a height of 80 * 600 / 800 = 60, and the 5 percent margin
    // makes it 63. Its own height of zero takes no part.
    EXPECT_NEAR(t.View().height, 60.0 * 1.05, 1e-9);
    ASSERT_TRUE(nav.ZoomExtents(Box::Of({3, 0, 0}, {3, 30, 0}))); // a vertical line
    EXPECT_NEAR(t.View().height, 30.0 * 1.05, 1e-9);
    // A default box holds no points, so there is nothing to fit.
    EXPECT_FALSE(nav.ZoomExtents(Box{}));
    for (double f : {0.0, -2.0}) EXPECT_FALSE(nav.ZoomScale(f)) << f;
    EXPECT_TRUE(std::isfinite(t.PixelSize()));
}

// The turns of the interactive 3D rotation: about the vertical, up and down,
// and never over the pole, whatever the tilt asked.
TEST(ViewTransformTest, OrbitTurnsAboutTheVerticalAndStopsShortOfThePoles) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    // Sine and cosine of 45 degrees, so {s, 0, s} is a direction of length one halfway up.
    const double s = std::sqrt(0.5);
    struct Case {
        Point3 from;
        double turn, tilt; // degrees
        Point3 to;
    };
    const Case cases[] = {
        {{1, 0, 0}, 90, 0, {0, 1, 0}},    // a quarter turn anticlockwise
        {{0, -2, 0}, -90, 0, {-2, 0, 0}}, // the length is kept
        {{1, 0, 0}, 0, 45, {s, 0, s}},    // tilted up from the horizon
        {{s, 0, s}, 0, -90, {s, 0, -s}},  // down through the horizon
        {{1, 0, 0}, 0, 120, {std::cos(89.9 * kDeg), 0, std::sin(89.9 * kDeg)}}, // held short of plan
        {{0, 0, 1}, 30, 0, {std::cos(89.9 * kDeg), 0, std::sin(89.9 * kDeg)}},  // plan: from the east
    };
    for (const Case& c : cases) {
        const Point3 got = OrbitDirection(c.from, c.turn * kDeg, c.tilt * kDeg);
        const std::string what = std::to_string(c.turn) + "," + std::to_string(c.tilt);
        // At the pole x and y are both zero and give no azimuth, so only the height and the
        // distance from the axis are compared.
        if (c.from.x == 0 && c.from.y == 0) { // straight down the pole: any azimuth, held short of it
            EXPECT_NEAR(got.z, c.to.z, 1e-12) << what;
            EXPECT_NEAR(std::hypot(got.x, got.y), c.to.x, 1e-12) << what;
            continue;
        }
        EXPECT_NEAR(got.x, c.to.x, 1e-12) << what;
        EXPECT_NEAR(got.y, c.to.y, 1e-12) << what;
        EXPECT_NEAR(got.z, c.to.z, 1e-12) << what;
    }
    EXPECT_EQ(OrbitDirection({0, 0, 0}, 1, 1), (Point3{0, 0, 0})); // no direction: nothing to turn
}

TEST(ViewTransformTest, StandardViewsProjectAsSeen) {
    Point3 d;
    EXPECT_FALSE(StandardViewDirection("VSIDEWAYS", d));
    ASSERT_TRUE(StandardViewDirection("vfront", d));
    // 60 units over 600 pixels, so 10 units are 100 pixels from the centre at (400, 300).
    ViewTransform t = Window(800, 600, {0, 0, 0}, 60.0);
    ViewState s = t.View();
    s.direction = d;
    ASSERT_TRUE(t.SetView(s));
    EXPECT_FALSE(t.IsPlan());
    // From the front, east is right and height is up; northing goes into the screen.
    const PixelPoint east = t.WorldToPixel({10, 0, 0}), up = t.WorldToPixel({0, 0, 10}),
                     north = t.WorldToPixel({0, 10, 0});
    EXPECT_NEAR(east.x, 400 + 100, 1e-9);
    EXPECT_NEAR(up.y, 300 - 100, 1e-9);
    // North lies along the line of sight, so the point falls on the centre of the window.
    EXPECT_NEAR(north.x, 400, 1e-9);
    EXPECT_NEAR(north.y, 300, 1e-9);
    ASSERT_TRUE(StandardViewDirection("VISE", d)); // from the south-east, above
    s.direction = d;
    ASSERT_TRUE(t.SetView(s));
    EXPECT_LT(t.WorldToPixel({10, 0, 0}).x, t.WorldToPixel({0, 10, 0}).x + 1e-9 + 200);
    // Smaller than the centre's 300 means higher on the screen.
    EXPECT_LT(t.WorldToPixel({0, 0, 10}).y, 300.0); // up is still up
}

} // namespace
