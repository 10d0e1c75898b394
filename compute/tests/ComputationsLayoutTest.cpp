// The computations window's layout arithmetic in twips, and the column widths
// that ResizeGrids gives the tables.
#include "compute/ComputationsLayout.h"
#include "RawFixture.h"
#include "compute/TableEditing.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

namespace vn::compute {
namespace {

TEST(ComputationsLayout, PartsFollowTheWindowSize) {
    struct Case {
        int width, height;         // asked
        int heldWidth, heldHeight; // after the least size
        TwipRect tab;
        int tableWidth, tableHeight, shortHeight;
    };
    // The frame: list 900, then two button rows of 375 with 50 between: 1750 high.
    for (const Case& k : {Case{17235, 9660, 17235, 9660, {10, 10, 17085, 7280}, 16985, 6530, 6030},
                          Case{3000, 2000, 5000, 5250, {10, 10, 4850, 2870}, 4750, 2120, 1620}}) {
        const ComputationsLayout l = LayOutComputations(k.width, k.height);
        EXPECT_EQ(l.width, k.heldWidth);
        EXPECT_EQ(l.height, k.heldHeight);
        EXPECT_EQ(l.tab, k.tab) << k.width;
        EXPECT_EQ(l.tableWidth, k.tableWidth);
        EXPECT_EQ(l.tableHeight, k.tableHeight);
        EXPECT_EQ(l.shortTableHeight, k.shortHeight);
        // The frame sits 530 above the window's bottom, the tab 100 above the frame.
        EXPECT_EQ(l.frame.Bottom(), k.heldHeight - 530);
        EXPECT_EQ(l.frame.left, l.tab.left);
        EXPECT_EQ(l.frame.width, l.tab.width);
        EXPECT_EQ(l.tab.Bottom(), l.frame.top - 100 + l.tab.top);
        // Print ends at the diagram's right edge, 80 above the tab's bottom.
        EXPECT_EQ(l.print.Right(), k.tableWidth);
        EXPECT_EQ(l.print.Bottom(), l.tab.height - 80);
        // LSq right-aligned with the list, Adjust and Reset 50 apart to its left;
        // Cancel under LSq, Accept under Adjust.
        EXPECT_EQ(l.list.width, l.frame.width);
        EXPECT_EQ(l.lsq.Right(), l.list.Right());
        EXPECT_EQ(l.adjust.Right(), l.lsq.left - 50);
        EXPECT_EQ(l.reset.Right(), l.adjust.left - 50);
        EXPECT_EQ(l.cancel.left, l.lsq.left);
        EXPECT_EQ(l.accept.left, l.adjust.left);
        EXPECT_GT(l.cancel.top, l.lsq.Bottom());
        EXPECT_LE(l.cancel.Bottom(), l.frame.height);
    }
}

TEST(ComputationsLayout, ResizeGridsFitsEveryColumnToItsLongestText) {
    vn::test::RecordingProgramLog log;
    CompSettings settings;
    CompModuleState module;
    test::RawBuilder raw;
    Computation c(raw.grid(), settings, module);
    vn::grid::Grid& stations = c.tables.STNGrid;
    stations.SetCols(3);
    stations.SetRows(3);
    stations.SetTextMatrix(1, 1, "A");
    stations.SetTextMatrix(2, 1, "A_LONG_STATION_NAME");
    stations.SetTextMatrix(1, 2, "1");
    modVarnelComps::ResizeGrids(c);
    EXPECT_GT(stations.Columns().Width(1), stations.Columns().Width(2));
    EXPECT_GT(stations.Columns().Width(1), 19 * 5) << "room for the longest name";
}

} // namespace
} // namespace vn::compute
