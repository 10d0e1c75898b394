// The library editor's layout arithmetic in twips.
#include "survey/LibraryLayout.h"

#include <gtest/gtest.h>

namespace survey {
namespace {

TEST(LibraryLayout, PartsFollowTheWindowSize) {
    struct Case {
        int width, height;         // asked
        int heldWidth, heldHeight; // after the least size
        int frameWidth;            // at most the window width - 500
        int tableHeight;           // (frame height - the tables' top - 500) / 3, whole twips
    };
    constexpr int stylesTop = 2400;
    for (const Case& k :
         {Case{9390, 8000, 9390, 8000, 5400, 1246}, Case{12000, 10001, 12000, 10001, 5400, 1913},
          Case{3000, 2000, 7300, 8000, 5400, 1246}, Case{5000, 9000, 7300, 9000, 5400, 1580}}) {
        const LibraryLayout l = LayOutLibrary(k.width, k.height, stylesTop);
        EXPECT_EQ(l.width, k.heldWidth) << k.width;
        EXPECT_EQ(l.height, k.heldHeight) << k.height;
        // The frame ends 100 from the right edge; the tree stops 200 before it
        // and is the window height less 1300 high.
        EXPECT_EQ(l.frame.width, std::min(k.frameWidth, k.heldWidth - 500));
        EXPECT_EQ(l.frame.Right(), k.heldWidth - 100);
        EXPECT_EQ(l.tree.Right(), l.frame.left - 200);
        EXPECT_EQ(l.tree.height, k.heldHeight - 1300);
        // The style tables: equal heights, 100 apart, inside the pane.
        EXPECT_EQ(l.lineStyles.top, stylesTop);
        for (const vn::TwipRect* t : {&l.lineStyles, &l.textStyles, &l.materials})
            EXPECT_EQ(t->height, k.tableHeight) << k.width << "x" << k.height;
        EXPECT_EQ(l.textStyles.top, l.lineStyles.Bottom() + 100);
        EXPECT_EQ(l.materials.top, l.textStyles.Bottom() + 100);
        EXPECT_LE(l.materials.Bottom(), l.pane.height);
        EXPECT_LE(l.pane.Bottom(), l.frame.height);
        // The buttons 1200 above the bottom edge: the exports from the frame's
        // left edge, "Hide Unused" 200 after them, "&Accept" 1300 from the right.
        EXPECT_EQ(l.exportReport.top, k.heldHeight - 1200);
        EXPECT_EQ(l.exportReport.left, l.frame.left);
        EXPECT_EQ(l.exportTsc.left, l.exportReport.Right() + 100);
        EXPECT_EQ(l.hideUnused.left, l.exportTsc.Right() + 200);
        EXPECT_EQ(l.accept.left, k.heldWidth - 1300);
        EXPECT_LE(l.hideUnused.Right(), l.accept.left);
        EXPECT_LT(l.newLibrary.Right(), l.cancel.left);
        EXPECT_LT(l.cancel.Bottom(), k.heldHeight);
    }
}

// A globals pane taller than the frame leaves the tables no height, never a
// negative one.
TEST(LibraryLayout, TablesNeverGetANegativeHeight) {
    const LibraryLayout l = LayOutLibrary(7300, 8000, 9000);
    EXPECT_EQ(l.lineStyles.height, 0);
    EXPECT_EQ(l.materials.height, 0);
}

} // namespace
} // namespace survey
