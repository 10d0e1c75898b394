// Design levels and gradients: known answers of each vertical element, and what the
// control leaves alone where it has no level.
#include <cmath>
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "alignor/Vertical.h"

using namespace ROADSLib;
using alignor_test::ControlFixture;

namespace {

// The meaning of value depends on the type: for a parabola it is the factor of dx squared, for an
// arc the signed radius. With gradient 0.02 and value -0.0001, 100 m on gives 100 + 2 - 1 = 101
// and a gradient of 0.02 - 2 * 0.0001 * 100 = 0.
VrtRecord Vertical(char type, double chainage, double level, double gradient, double value = 0.0) {
    VrtRecord r;
    r.type = type;
    r.startChainage = chainage;
    r.level = level;
    r.gradient = gradient;
    r.value = value;
    return r;
}

// The circle of signed radius R (negative for a crest) tangent at (0, level) to the
// gradient g, from its centre: the independent form of a vertical curve.
double CircleLevel(double level, double g, double radius, double dx) {
    // The centre lies on the normal to the start tangent, at distance |R|: above the road for a
    // positive radius, below it for a negative one. For g = 0.05 and R = -800 centreX is about 40,
    // so that crest peaks 40 m past its start.
    const double a = std::atan(g);
    const double centreX = -radius * std::sin(a), centreY = level + radius * std::cos(a);
    const double r = std::fabs(radius);
    // The root needs dx within r of centreX; beyond that the circle has no level and the result is
    // NaN.
    const double below = std::sqrt(r * r - (dx - centreX) * (dx - centreX));
    return radius > 0 ? centreY - below : centreY + below;
}

// Derivative of CircleLevel: the lower half of the circle has slope (dx - centreX) / root, the
// upper half its negative. At dx = 0 both signs of radius give back g.
double CircleGradient(double g, double radius, double dx) {
    const double centreX = -radius * std::sin(std::atan(g)), r = std::fabs(radius);
    const double slope = (dx - centreX) / std::sqrt(r * r - (dx - centreX) * (dx - centreX));
    return radius > 0 ? slope : -slope;
}

} // namespace

TEST(LevelAt, EachElementTypeGivesItsLevelAndGradient) {
    struct Case {
        const char* name;
        VrtRecord element;
        double dx, level, gradient, tolerance;
    };
    const Case cases[] = {
        {"grade", Vertical(kStraight, 0, 100, 0.02), 50, 101.0, 0.02, 1e-12},
        {"parabola", Vertical(kParabola, 0, 100, 0.02, -0.0001), 100, 101.0, 0.0, 1e-12},
        {"sag circle", Vertical(kArc, 0, 100, 0, 1000), 100,
         100 + 1000 - std::sqrt(1000.0 * 1000 - 100 * 100), 100 / std::sqrt(1000.0 * 1000 - 100 * 100),
         1e-12},
        {"crest circle on a grade", Vertical(kArc, 0, 100, 0.05, -800), 120,
         CircleLevel(100, 0.05, -800, 120), CircleGradient(0.05, -800, 120), 1e-12},
        {"sag circle on a fall", Vertical(kArc, 0, 100, -0.04, 1500), 90, CircleLevel(100, -0.04, 1500, 90),
         CircleGradient(-0.04, 1500, 90), 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VrtRecord element = c.element;
        // Moving the start from 0 to 200 makes the test fail if LevelAt takes the chainage itself
        // for the distance into the element.
        element.startChainage = 200.0;
        // The END at 500 lies past the furthest query, 320, so the element under test gives the
        // answer.
        const LevelAnswer a = LevelAt({element, Vertical(kEnd, 500, 0, 0)}, 200.0 + c.dx);
        ASSERT_EQ(a.status, LevelStatus::kLevel);
        EXPECT_NEAR(a.level, c.level, 1e-9);
        // The tolerance of a case applies to its gradient only; levels have a fixed 1e-9.
        EXPECT_NEAR(a.gradient, c.gradient, c.tolerance);
    }
}

TEST(LevelAt, BeforeTheFirstAndAtTheEnds) {
    const std::vector<VrtRecord> withPlaceholder = {Vertical(kStraight, 100, 50, 0.01),
                                                    Vertical(kEnd, 200, -1, -1)};
    // The first level is held backwards, not extended along the grade, which would give 50 - 0.8 =
    // 49.2 at chainage 20.
    LevelAnswer before = LevelAt(withPlaceholder, 20.0);
    EXPECT_EQ(before.status, LevelStatus::kLevel);
    EXPECT_EQ(before.level, 50.0);
    EXPECT_EQ(before.gradient, 0.0);
    EXPECT_EQ(LevelAt(withPlaceholder, 200.0).status, LevelStatus::kPlaceholderEnd);
    EXPECT_EQ(LevelAt(withPlaceholder, 250.0).status, LevelStatus::kPlaceholderEnd);
    // An END with a real level holds it beyond the design, and the gradient there is 0 whatever
    // its record says.
    const LevelAnswer realEnd =
        LevelAt({Vertical(kStraight, 100, 50, 0.01), Vertical(kEnd, 200, 51, 0.01)}, 250);
    EXPECT_EQ(realEnd.level, 51.0);
    EXPECT_EQ(realEnd.gradient, 0.0);
    EXPECT_EQ(LevelAt({Vertical(kArc, 0, 100, 0, 100)}, 150).status, LevelStatus::kCircleUnreachable);
    EXPECT_EQ(LevelAt({}, 10).status, LevelStatus::kNoDesign);
    // A vertical section holding only the writer's END line has no level anywhere.
    const std::vector<VrtRecord> onlyPlaceholder = {Vertical(kEnd, 0.001, -1, -1)};
    // Chainages before the END are tried too: the rule that holds the first level backwards must
    // not hand out the placeholder's -1.
    for (double chainage : {-5.0, 0.0, 0.001, 10.0})
        EXPECT_EQ(LevelAt(onlyPlaceholder, chainage).status, LevelStatus::kPlaceholderEnd) << chainage;
}

class ControlLevels : public ControlFixture {};

TEST_F(ControlLevels, LevelsWhereThereIsADesignAndPresetsWhereThereIsNone) {
    const char kHorizontal[] = "[Horizontal]\r\n1,STR,0,0,0,0,250,,\r\n2,END,250,0,250,0,,,\r\n";
    ReadDesign(std::string(kHorizontal) + "[Vertical Alignment]\r\n1,STR,0,100,0.02,99999,99,\r\n"
                                          "2,ARC,100,102,0.02,99999,99,-100\r\n3,END,250.001,-1,-1,0\r\n");
    struct Case {
        double chainage, level, gradient;
    };
    // The preset -7 coming back shows that the control left the argument alone. Chainage 230 is
    // 130 m into a crest of radius 100, out of its reach; 250.001 and 300 meet the placeholder
    // END, which raises no message.
    for (const Case c : {Case{50, 101.0, 0.02}, Case{-10, 100.0, 0.0}, Case{250.001, -7, -7},
                         Case{300, -7, -7}, Case{230, -7, -7}}) {
        double ch = c.chainage, level = -7, gradient = -7;
        control_.convertToLEV(frg_, ch, level);
        control_.convertToGrad(frg_, ch, gradient);
        EXPECT_NEAR(level, c.level, 1e-12) << c.chainage;
        EXPECT_NEAR(gradient, c.gradient, 1e-12) << c.chainage;
    }
    // The crest circle of radius 100 reaches only about 100 m past its start.
    EXPECT_EQ(messages_, std::vector<std::string>({"VertCir Err", "VertCir Err"}));

    // Reading a design without a vertical section must also drop the levels of the one read
    // before.
    ReadDesign(kHorizontal);
    double ch = 50, level = -1, gradient = -1;
    control_.convertToLEV(frg_, ch, level);
    control_.convertToGrad(frg_, ch, gradient);
    EXPECT_EQ(level, -1.0) << "no vertical design: no level";
    EXPECT_EQ(gradient, -1.0);
}
