// A grid kept aside and put back: everything the grid held comes back, the row
// identities included (a node made before finds its row again), whatever was
// done to the grid in between.
#include "platform/grid/GridSnapshot.h"
#include "platform/grid/Grid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace vn::grid;

namespace grid_snapshot_test { // named: the test sources compile in unity batches

// Every kind of thing a grid holds, with its rows sorted so that their
// identities no longer follow their order.
Grid Survey() {
    Grid grid(1, 5, 1, 0);
    for (int i = 0; i < 40; ++i) {
        grid.AddItem(std::to_string(39 - i) + "\tKB" + std::to_string(i % 3) + "\t\t\t");
        grid.SetRowData(grid.Rows() - 1, GridValue(std::int64_t{i}));
    }
    grid.Selection().Select(1, 0, grid.Rows() - 1, 0);
    grid.Sort(SortGenericAscending);
    grid.Columns().SetKey(1, "4");
    grid.Columns().SetFormat(2, "0.000");
    grid.Columns().SetWidth(3, 1200);
    grid.Columns().SetComboList(4, "#1;Yes|#0;No");
    grid.SetCell(CellSetting::Data, 3, 2, -1, -1, GridValue(2.5));
    grid.SetCell(CellSetting::FontBold, 4, 1, -1, -1, true);
    grid.SetCell(CellSetting::BackColor, 4, 1, -1, -1, 0xffee00);
    grid.SetRowKey(5, "KERB#1");
    grid.Outline().SetLevel(5, 2);
    grid.Outline().SetIsSubTotal(5, true);
    grid.Outline().SetIsCollapsed(5, true);
    grid.SetRowHidden(6, true);
    grid.SetMergeRow(7, true);
    grid.Selection().SetIsSelected(8, true);
    grid.SetSetting(GridSetting::BackColor, 0x102030);
    grid.SetFontSize(11.0f);
    grid.Selection().Select(9, 1, 12, 3);
    return grid;
}

// A run that goes half way (rows and columns added and removed, cells,
// formats, outline, cursor and settings changed), then the grid put back as
// it was kept.
void PutsBackAfterAHalfDoneRun(Grid& grid, const Grid& before, const GridNode& node,
                               const std::string& nodeText, const GridSnapshot& kept) {
    const std::uint64_t changes = grid.ChangeCount();
    for (int i = 0; i < 10; ++i) grid.RemoveItem(1);
    grid.AddItem("new\trow");
    grid.SetTextMatrix(2, 1, "changed");
    grid.SetCols(3);
    grid.Columns().SetFormat(2, "0.0");
    grid.Outline().SetLevel(1, 4);
    grid.SetSetting(GridSetting::BackColor, 0);
    grid.Selection().Select(1, 1, 1, 1);

    kept.Restore(grid);
    EXPECT_EQ(grid, before);
    EXPECT_EQ(grid.Columns().Format(2), "0.000");
    EXPECT_EQ(grid.Selection().Row(), before.Selection().Row());
    EXPECT_EQ(grid.Selection().RowSel(), before.Selection().RowSel());
    EXPECT_EQ(grid.Selection().ColSel(), before.Selection().ColSel());
    EXPECT_EQ(node.Row(), 20) << "the node made before the snapshot finds its row";
    EXPECT_EQ(grid.TextMatrix(node.Row(), 0), nodeText);
    EXPECT_GT(grid.ChangeCount(), changes) << "caches stamped before the restore see a change";
    // A row added after the restore takes an identity no kept row has.
    grid.AddItem("after");
    GridNode added(grid, grid.Rows() - 1);
    EXPECT_EQ(added.Row(), grid.Rows() - 1);
    EXPECT_EQ(node.Row(), 20);

    // Packed, the rows take a fraction of what they take in the grid.
    EXPECT_LT(kept.PackedBytes(), sizeof(GridRow) * static_cast<std::size_t>(before.Rows()));
}

// Kept in memory, in a file of a folder (which shows no file, during or
// after), and in memory where the folder cannot take the file.
TEST(GridSnapshot, PutsBackEveryPartOfTheGridAndItsRowIdentities) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vn_grid_snapshot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const struct {
        std::string folder;
        bool inFile;
    } cases[] = {{"", false}, {folder.string(), true}, {(folder / "missing").string(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kept in \"" + c.folder + "\"");
        Grid grid = Survey();
        const Grid before = grid;
        GridNode node(grid, 20);
        const std::string nodeText = grid.TextMatrix(20, 0);
        const GridSnapshot kept = c.folder.empty() ? GridSnapshot(grid) : GridSnapshot(grid, c.folder);
        EXPECT_EQ(kept.InFile(), c.inFile);
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the kept file has no name in the folder";
        PutsBackAfterAHalfDoneRun(grid, before, node, nodeText, kept);
    }
    std::filesystem::remove_all(folder);
}

TEST(GridSnapshot, AnEmptyGridComesBackEmpty) {
    Grid grid(1, 3, 1, 0);
    const Grid before = grid;
    const GridSnapshot kept(grid);
    grid.AddItem("a\tb\tc");
    kept.Restore(grid);
    EXPECT_EQ(grid, before);
    EXPECT_EQ(grid.Rows(), 1);
}

} // namespace grid_snapshot_test
