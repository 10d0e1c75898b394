// The elevation frame's known answers, worked by hand: along and across of
// points against reference lines, the fence's even-odd rule, and the
// definition file's keys as the survey's reprocess reads them.
#include "tools/elevation/ElevationFrame.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Entities.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vn::elevation::AlongAcross;

// Lines are given by two points rather than a unit direction, so the test does the same division
// by length as DrawElev.
struct FrameCase {
    const char* what;
    double x1, y1, x2, y2; // the reference line
    double px, py;         // the point
    double along, across;  // by hand
};

TEST(ElevationFrame, AlongAndAcrossMatchHandComputedValues) {
    const FrameCase cases[] = {
        {"due east, 3 to the right", 100, 200, 110, 200, 105, 197, 5, 3},
        {"due north, 2 to the left", 0, 0, 0, 10, -2, 7, 7, -2},
        {"3-4-5 line, right", 0, 0, 3, 4, 4, 3, 4.8, 1.4},
        {"3-4-5 line, left, level with the origin", 0, 0, 3, 4, -4, 3, 0, -5},
        {"on the line behind the origin", 0, 0, 3, 4, -3, -4, -5, 0},
    };
    for (const FrameCase& c : cases) {
        const double length = std::hypot(c.x2 - c.x1, c.y2 - c.y1);
        double along = 0, across = 0;
        // For the 3-4-5 line the direction is (0.6, 0.8). The point (4, 3) gives along 2.4 + 2.4 =
        // 4.8 and across the root of 25 - 23.04, which is 1.4.
        AlongAcross((c.x2 - c.x1) / length, (c.y2 - c.y1) / length, c.px - c.x1, c.py - c.y1, along, across);
        EXPECT_NEAR(along, c.along, 1e-9) << c.what;
        // The tolerance is wider than for along, since across is the root of a difference and
        // rounding weighs more there.
        EXPECT_NEAR(across, c.across, 1e-7) << c.what;
    }
}

TEST(ElevationFrame, FenceUsesTheEvenOddRuleWithTheClosingEdge) {
    // An L-shaped fence, its last vertex not repeated.
    cadengine::PolylineEntity fence;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 4.0}, {4.0, 4.0}, {4.0, 10.0}, {0.0, 10.0}})
        fence.vertices.push_back({{x, y, 0}, 0});
    // At (2, 2) the one crossing to the left is the closing edge at x = 0, so leaving that edge
    // out would fail the case. At (8, 8) the edges at x = 4 and x = 0 both cross, which toggles
    // twice and gives outside.
    const struct {
        double x, y;
        bool inside;
    } points[] = {{2, 2, true},   {8, 2, true},   {2, 8, true},   {8, 8, false},
                  {-1, 2, false}, {11, 2, false}, {2, 11, false}, {2, -0.5, false}};
    for (const auto& p : points)
        EXPECT_EQ(vn::elevation::InsideFence(fence, p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(ElevationFrame, DefinitionFileKeysAsTheReprocessReadsThem) {
    vn::test::TempFolder folder;
    const std::string file = folder / "Elvation.ELD";
    // The file starts with a foreign section and a foreign key in ELEVDEF, to show that saving
    // replaces single keys.
    vn::test::WriteFile(file, "[OTHER]\r\nKEEP=1\r\n[ELEVDEF]\r\nNOTE=mine\r\n");
    vn::elevation::SaveAsElevationDefinition(file, {100, 200, 0}, M_PI / 2);
    auto read = [&](const char* section, const char* key) { return INIutils::ReadINI(section, key, file); };
    EXPECT_EQ(read("ELEVDEF", "OX"), "100.000");
    EXPECT_EQ(read("ELEVDEF", "OY"), "200.000");
    EXPECT_EQ(read("ELEVDEF", "S"), "1");
    // The cosine of the double nearest to a quarter turn is not quite zero, and the text keeps
    // that remainder.
    EXPECT_EQ(read("ELEVDEF", "C"), "6.12323399573677E-17");
    EXPECT_EQ(read("ELEVDEF", "BRG"), "1.570796");
    EXPECT_EQ(read("ELEVDEF", "NOTE"), "mine");
    EXPECT_EQ(read("OTHER", "KEEP"), "1");

    // Saving again over the same file must replace the earlier values: S goes from 1 to 0.
    vn::elevation::SaveAsElevationDefinition(file, {1, 2, 0}, 0.0);
    EXPECT_EQ(read("ELEVDEF", "S"), "0");
    EXPECT_EQ(read("ELEVDEF", "C"), "1");
    EXPECT_EQ(vn::elevation::BearingText(0.5235988), ".523599");
    // Zeros after the point stay, and a bearing of 1 or more keeps its whole part.
    EXPECT_EQ(vn::elevation::BearingText(4.0), "4.000000");
}

} // namespace
