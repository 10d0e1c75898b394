// A road entered in the grids, written as FRG and read by the road alignment
// control (loaded by name, as the program loads it): the control's coordinates,
// bearings and levels along it agree with the grids' own geometry.
#include "RoadFixture.h"
#include "core/AppGlobals.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"
#include "tools/roads/AlignorControl.h"
#include "tools/roads/GridGeometry.h"
#include "tools/roads/frmRoads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vn::roads {
namespace {

using test::Degrees;
using test::HorizontalBuilder;

constexpr double kAgreement = 1e-6; // m

struct AlignorRoad : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(control.Load(VN_ALIGNOR_LIBRARY)) << control.Error();
        roads.SetControl(control.Control());
        vn::App().strWorkFolder = folder.path().string();
        roads.Start_Form();
        control.Control()->SetInfoBox(
            [this](const std::string&, const std::string& text) { controlMessages.push_back(text); });
    }
    void TearDown() override {
        vn::App().strWorkFolder.clear();
        EXPECT_EQ(controlMessages, std::vector<std::string>{});
    }

    vn::test::TempFolder folder;
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    AlignorControl control;
    std::vector<std::string> controlMessages;
    frmRoads roads{nullptr, cad};
};

// Straight, entry transition, right arc, exit transition, straight, left arc,
// straight: at survey coordinates.
void EnterRoad(vn::grid::Grid& grid) {
    HorizontalBuilder(grid, 1000, 512345.678, 6123456.789, Degrees(37.5))
        .Straight(120.5)
        .EntryTransition(60 * 450, 60)
        .Arc(450, 135.25)
        .ExitTransition(60 * 450, 60)
        .Straight(80)
        .Arc(-250, 90)
        .Straight(44.4)
        .End();
}

TEST_F(AlignorRoad, CoordinatesAndBearingsAgreeWithTheGridsGeometry) {
    EnterRoad(roads.grids.gridHRZ);
    ASSERT_TRUE(roads.ApplyRoad()) << (messages.messages.empty() ? "" : messages.messages.back().prompt);
    const auto elements = HorizontalElements(roads.grids.gridHRZ);
    int compared = 0;
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        const double start = elements[i].start, end = elements[i + 1].start;
        // Each element from its start (a joint, where rounding picks the side)
        // and then through it.
        for (double c = start; c < end; c += (end - start) / 7) {
            for (double offset : {0.0, 7.5, -12.25}) {
                SCOPED_TRACE("row " + std::to_string(elements[i].row) + " chainage " + std::to_string(c));
                const PlanPoint expected = PointOnElement(elements[i], c, offset);
                double x = 0, y = 0, z = kNotWanted, b = 0;
                ASSERT_TRUE(roads.QuickGetXY(c, offset, x, y, z, b));
                EXPECT_NEAR(x, expected.easting, kAgreement);
                EXPECT_NEAR(y, expected.northing, kAgreement);
                EXPECT_NEAR(b, expected.bearing, 1e-9);
                // And back: the point's chainage and offset.
                double ch = 0, off = 0, level = kNotWanted;
                ASSERT_TRUE(roads.QuickGetChnOff(x, y, ch, off, level, false));
                EXPECT_NEAR(ch, c, kAgreement);
                EXPECT_NEAR(off, offset, kAgreement);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(AlignorRoad, LevelsAgreeWithTheVerticalGrid) {
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(600).End();
    vn::grid::Grid& vrt = roads.grids.gridVRT;
    vrt.SetRows(1);
    // Straight, sag circle, straight, crest parabola, crest circle: each starting
    // where the one before ends.
    test::AddVerticalRow(vrt, "Straight", 0, 100, -1.5, "", "", "100");
    test::AddVerticalRow(vrt, "Arc", 100, 98.5, -1.5, "3000", "", "120");
    auto endOf = [&](int row, double at) { return *LevelOnElement(VerticalElements(vrt)[row - 1], at); };
    LevelPoint p = endOf(2, 220);
    test::AddVerticalRow(vrt, "Straight", 220, p.level, p.gradient * 100, "", "", "80");
    p = endOf(3, 300);
    test::AddVerticalRow(vrt, "Parabolic", 300, p.level, p.gradient * 100, "", "-0.00005", "150");
    p = endOf(4, 450);
    test::AddVerticalRow(vrt, "Arc", 450, p.level, p.gradient * 100, "2000", "", "150");
    // The "End" row's lower gradient makes the last curve a crest.
    test::AddVerticalRow(vrt, "End", 600, 0, -100, "", "", "");
    p = endOf(5, 600);
    test::AddVerticalRow(vrt, "End", 600, p.level, p.gradient * 100, "", "", "");
    vrt.RemoveItem(6);
    ASSERT_TRUE(roads.ApplyRoad()) << messages.messages.back().prompt;
    const auto elements = VerticalElements(vrt);
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        for (double c = elements[i].start; c < elements[i + 1].start; c += 9.5) {
            SCOPED_TRACE("vertical row " + std::to_string(elements[i].row) + " chainage " +
                         std::to_string(c));
            const LevelPoint expected = *LevelOnElement(elements[i], c);
            double z = 0, gradient = 0;
            ASSERT_TRUE(roads.QuickGetVRT(c, z, gradient));
            EXPECT_NEAR(z, expected.level, kAgreement);
            EXPECT_NEAR(gradient, expected.gradient, 1e-9);
        }
    }
}

TEST_F(AlignorRoad, EndsOfTheAlignment) {
    HorizontalBuilder(roads.grids.gridHRZ, 100, 1000, 2000, Degrees(90)).Straight(50).Arc(200, 40).End();
    ASSERT_TRUE(roads.ApplyRoad());
    double x = 0, y = 0, z = kNotWanted, b = kNotWanted;
    EXPECT_FALSE(roads.QuickGetXY(190, 0, x, y, z, b)); // the end starts no element
    EXPECT_FALSE(roads.QuickGetXY(99.9, 0, x, y, z, b));
    EXPECT_TRUE(roads.QuickGetXY(100, 0, x, y, z, b));
    // Without a vertical alignment every level is 0.
    double level = 5, gradient = 0;
    EXPECT_TRUE(roads.QuickGetVRT(120, level, gradient));
    EXPECT_EQ(level, 0.0);
    // 5 m past the end along the last bearing: only the projection answers.
    const PlanPoint end = PointOnElement(HorizontalElements(roads.grids.gridHRZ)[1], 190);
    const double px = end.easting + 5 * std::sin(end.bearing), py = end.northing + 5 * std::cos(end.bearing);
    double c = -7, o = -7;
    EXPECT_FALSE(roads.QuickGetChnOff(px, py, c, o, z, false));
    EXPECT_EQ(c, -7);
    EXPECT_FALSE(roads.QuickGetChnOff(px, py, c, o, z, true));
    EXPECT_NEAR(c, 195, 1e-6);
    EXPECT_NEAR(o, 0, 1e-3);
    // 5 m behind the start on its line: the first straight reaches back.
    EXPECT_TRUE(roads.QuickGetChnOff(995, 2000, c, o, z, false));
    EXPECT_NEAR(c, 95, 1e-9);
}

} // namespace
} // namespace vn::roads
