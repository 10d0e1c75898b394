// The editor's grids: fresh grids, the default vertical and template rows, and
// the grid files they are kept in.
#include "tools/roads/RoadGrids.h"
#include "platform/grid/GridFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace vn::roads {
namespace {

// Empty cells show as adjacent bars, so a row of eight cells gives seven bars however few are
// filled.
std::string GridRow(const vn::grid::Grid& grid, int row) {
    std::string text;
    for (int col = 0; col < grid.Cols(); ++col) text += (col ? "|" : "") + grid.TextMatrix(row, col);
    return text;
}

TEST(RoadGrids, FreshGridsHaveOneEmptyRowAndTheTemplateItsFourDefaultRows) {
    RoadGrids grids;
    EXPECT_EQ(GridRow(grids.gridHRZ, 0),
              "Seg|Type|Start Chain|Easting|Northing|StartBrg|Radius/RL|Origin|Length");
    EXPECT_EQ(GridRow(grids.gridVRT, 0), "Seg|Type|Start Chain|Level|Gradient|Radius|b Value|Length");
    EXPECT_EQ(grids.gridHRZ.Columns().ComboList(1), "Straight|Arc|Transition|End");
    // Rows includes the heading, so two means one empty row, and the five below mean four default
    // rows.
    for (const vn::grid::Grid* grid : {&grids.gridHRZ, &grids.gridVRT, &grids.gridTMP})
        EXPECT_EQ(grid->Rows(), 2);
    ASSERT_EQ(grids.gridTMPdef.Rows(), 5);
    EXPECT_EQ(GridRow(grids.gridTMPdef, 1), "1|BottomKerb|2.000|-0.010");
    EXPECT_EQ(GridRow(grids.gridTMPdef, 4), "4|Batter|10.000|10.00");
}

// The alignment runs from 0 to 250, so the first default row starts at 0.000 and the second at
// 250.000, written with three decimals. Both get level 100.000 and gradient 0.
TEST(RoadGrids, DefaultRowsSpanTheHorizontalAlignment) {
    RoadGrids grids;
    grids.gridHRZ.SetRows(1);
    AppendGridRow(grids.gridHRZ, {"1", "Straight", "0"});
    AppendGridRow(grids.gridHRZ, {"2", "End", "250"});
    ApplyDefaultVerticalRows(grids);
    ApplyDefaultTemplateRows(grids);
    ASSERT_EQ(grids.gridVRT.Rows(), 3);
    EXPECT_EQ(GridRow(grids.gridVRT, 1), "1|Straight|0.000|100.000|0|||");
    EXPECT_EQ(GridRow(grids.gridVRT, 2), "2|End|250.000|100.000|0|||");
    EXPECT_EQ(GridRow(grids.gridTMP, 2), "2|250.000|TEMPLATE1|TEMPLATE1");
    // With two rows standing only their start chainages follow; more rows are the user's.
    grids.gridVRT.SetTextMatrix(1, kVrtLevel, "57.5");
    grids.gridHRZ.SetTextMatrix(2, kHrzStartChain, "300");
    ApplyDefaultVerticalRows(grids);
    EXPECT_EQ(GridRow(grids.gridVRT, 1), "1|Straight|0.000|57.5|0|||");
    EXPECT_EQ(grids.gridVRT.TextMatrix(2, kVrtStartChain), "300.000");
    AppendGridRow(grids.gridVRT, {"3", "End", "400"});
    ApplyDefaultVerticalRows(grids);
    EXPECT_EQ(grids.gridVRT.TextMatrix(2, kVrtStartChain), "300.000");
}

TEST(RoadGrids, GridFilesRestoreEveryCellAndABadFileChangesNothing) {
    vn::test::TempFolder folder;
    RoadGrids grids;
    // One cell is changed in each of two grids, so that the loaded copy can match only if the
    // files were really read: a fresh set would differ.
    grids.gridHRZ.SetTextMatrix(1, kHrzType, "Arc");
    grids.gridTMPdef.SetTextMatrix(2, kDefFeature, "Kerb");
    SaveGridFiles(grids, folder / "ROADS.$$$");
    ASSERT_TRUE(HasGridFiles(folder / "ROADS.$$$"));
    RoadGrids loaded;
    LoadGridFiles(loaded, folder / "ROADS.$$$");
    EXPECT_EQ(loaded.gridHRZ, grids.gridHRZ);
    EXPECT_EQ(loaded.gridTMPdef, grids.gridTMPdef);

    // One file among the set is spoilt; the others stay as saved, with "Arc" in the horizontal
    // grid.
    vn::test::WriteFile(folder / "ROADS.$$$/VRT.GRD", "not a grid");
    RoadGrids kept;
    // "Straight" differs from the saved "Arc". A load that replaced grids one at a time before
    // meeting the bad file could leave "Arc" here, so the unchanged cell shows that a failed load
    // keeps what was there.
    kept.gridHRZ.SetTextMatrix(1, kHrzType, "Straight");
    EXPECT_THROW(LoadGridFiles(kept, folder / "ROADS.$$$"), vn::grid::GridFileError);
    EXPECT_EQ(kept.gridHRZ.TextMatrix(1, kHrzType), "Straight");
}

} // namespace
} // namespace vn::roads
