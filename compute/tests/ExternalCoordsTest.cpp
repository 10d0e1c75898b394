// The external coordinate source: the feed's positions through the boxes, the
// transformation in three matrices, the refresh rule and the program's checks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "compute/frmExternalCoords.h"
#include "core/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "testsupport/TempAppFolder.h"

namespace vn::compute {
namespace {

// The pane is a member, so it is built before the constructor body sets the feed's path. It must
// therefore look the path up when it reads, not when it is created.
class ExternalCoordsTest : public ::testing::Test {
protected:
    ExternalCoordsTest() {
        vn::settings::LoadSettings();
        feed = folder.root() + "/positions.csv";
        VN5::VN5SetINI("SCS900", "PositionFeed", feed, VN5::SystemLevel);
    }
    vn::test::TempAppFolder folder;
    std::string feed;
    frmExternalCoords pane;
};

TEST_F(ExternalCoordsTest, TransformedEqualsReceivedUntilATransformationIsSet) {
    folder.write("positions.csv", "100.5,200.25,10\r\n");
    // With no transformation set the received array comes back unchanged, so the comparison is
    // exact. Once matrices are set, the average is taken off and added again, and rounding calls
    // for a tolerance.
    const std::array<double, 3> received = pane.GetReceivedPosition();
    EXPECT_EQ(received, (std::array<double, 3>{100.5, 200.25, 10}));
    EXPECT_EQ(pane.GetTransformedPosition(), received);
    // The identity similarity leaves it whatever the averages.
    pane.SetTransformationMatrices(5000, -3000, 99, 0, 0, 0, 1, 0);
    const std::array<double, 3> same = pane.GetTransformedPosition();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(same[i], received[i], 1e-9);
}

TEST_F(ExternalCoordsTest, TransformationMovesToTheAverageScalesRotatesShiftsAndBack) {
    folder.write("positions.csv", "11,20,5\r\n");
    // This read takes the line from the feed; the transformation then works on the position the
    // pane has kept.
    pane.GetReceivedPosition();
    const double s = 2, theta = std::acos(-1) / 2;
    pane.SetTransformationMatrices(10, 20, 0, 1, 2, 3, s, theta);
    // (11, 20) - (10, 20) = (1, 0); scaled (2, 0); turned by -90 degrees (0, -2);
    // shifted (1, 0); back (11, 20); the level gains 3.
    const std::array<double, 3> p = pane.GetTransformedPosition();
    EXPECT_NEAR(p[0], 11, 1e-9);
    EXPECT_NEAR(p[1], 20, 1e-9);
    // The level only takes the shift, 5 + 3 = 8. The scale of 2 does not touch it.
    EXPECT_NEAR(p[2], 8, 1e-9);
    pane.ResetTransformation();
    EXPECT_FALSE(pane.bTransform);
    EXPECT_NEAR(pane.GetTransformedPosition()[1], 20, 1e-12);
}

// Each read takes the next line of the feed: the timer gets the first, the first call of
// GetReceivedPosition the second, and the next call finds none and keeps the last position.
TEST_F(ExternalCoordsTest, FeedLinesMessagesAndBadNumbers) {
    folder.write("positions.csv", "1,2,3,SCS Initialised\r\nabc,5,6\r\n");
    std::vector<std::array<double, 3>> cursor;
    // The callback holds a reference to this local vector, so the pane must not show a cursor once
    // the test body has ended.
    pane.showCursor = [&cursor](double e, double n, double r) { cursor.push_back({e, n, r}); };
    pane.TmrRefresh_Timer();
    EXPECT_TRUE(pane.TmrRefreshEnabled());
    EXPECT_EQ(pane.RecP, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(pane.GetReceivedPosition(), (std::array<double, 3>{0, 5, 6})); // no number reads 0
    EXPECT_EQ(pane.GetReceivedPosition(), (std::array<double, 3>{0, 5, 6})); // nothing new: kept
    // The message "SCS Initialised" that came with the first line left the timer running; this one
    // stops it.
    pane.SetMessage("Lost");
    EXPECT_FALSE(pane.TmrRefreshEnabled());
    pane.chkShowAsCursor = false;
    pane.RefreshPosition();
    // The cursor gets easting, northing and a constant 0.1, never the level. Nothing is added by
    // RefreshPosition while the box is unticked.
    EXPECT_EQ(cursor, (std::vector<std::array<double, 3>>{{1, 2, 0.1}, {0, 5, 0.1}, {0, 5, 0.1}}));
}

TEST_F(ExternalCoordsTest, RunningCheckAndStartThroughTheSettings) {
    const std::string started = folder.root() + "/started";
    // The bar separates the program from its argument, so a start shows as a new file in the
    // temporary folder.
    VN5::VN5SetINI("SCS900", "StartCommand", "touch|" + started, VN5::SystemLevel);
    VN5::VN5SetINI("SCS900", "RunningCheck", "true", VN5::SystemLevel);
    EXPECT_TRUE(pane.IsSCS900Running());
    pane.btnStartSCS900_Click(); // it runs: nothing is started
    VN5::VN5SetINI("SCS900", "RunningCheck", "false", VN5::SystemLevel);
    EXPECT_FALSE(pane.IsSCS900Running());
    pane.btnStartSCS900_Click();
    // The command runs as a process of its own and may finish after the click returns, so the file
    // is awaited for up to 100 times 10 ms, about a second.
    for (int i = 0; i < 100 && !std::filesystem::exists(started); ++i) usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(started));
}

} // namespace
} // namespace vn::compute
