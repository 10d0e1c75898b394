#include "platform/ui/gridview/GridRowMap.h"
#include "platform/ui/gridview/ComboList.h"

#include <gtest/gtest.h>
#include <random>

using vn::grid::Grid;
using vn::ui::ComboList;
using vn::ui::GridRowMap;

namespace {

// A random three-level outline with hidden rows and collapsed nodes.
Grid RandomOutline(int rows, unsigned seed) {
    Grid grid(rows, 3, 1, 0);
    std::mt19937 random(seed);
    for (int r = 1; r < rows; ++r) {
        const bool node = random() % 3 == 0;
        grid.Outline().SetIsSubTotal(r, node);
        grid.Outline().SetLevel(r, node ? 1 + static_cast<int>(random() % 3) : 0);
        grid.SetRowHidden(r, random() % 7 == 0);
        if (node) grid.Outline().SetIsCollapsed(r, random() % 4 == 0);
    }
    return grid;
}

} // namespace

TEST(GridRowMap, ShownRowsAndParentsAgreeWithTheGridsOwnOutlineRules) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const Grid grid = RandomOutline(400, seed);
        GridRowMap map;
        map.Update(grid);
        std::vector<int> expected;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
            if (grid.Outline().RowIsVisible(r)) expected.push_back(r);
            ASSERT_EQ(map.Shape(r).parent, grid.Outline().GetNodeRow(r, vn::grid::NodeParent)) << "row " << r;
            if (grid.Outline().IsSubTotal(r)) {
                EXPECT_EQ(map.Shape(r).hasChildren, grid.Outline().NodeChildren(r) > 0) << "row " << r;
            }
        }
        std::vector<int> shown;
        for (int p = 0; p < map.Count(); ++p) shown.push_back(map.RowAt(p));
        EXPECT_EQ(shown, expected) << "seed " << seed;
    }
}

TEST(GridRowMap, RebuildsOnlyAfterALayoutChangeAndFindsPositionsAroundHiddenRows) {
    Grid grid(10, 2, 1, 0);
    grid.SetRowHidden(4, true);
    GridRowMap map;
    EXPECT_TRUE(map.Update(grid));
    grid.SetTextMatrix(3, 1, "text");
    grid.Selection().Select(2, 1);
    EXPECT_FALSE(map.Update(grid)) << "contents and selection leave the map as it is";
    EXPECT_EQ(map.PositionOf(4), -1);
    EXPECT_EQ(map.RowAt(map.PositionAtOrAfter(4)), 5);
    EXPECT_EQ(map.RowAt(map.PositionAtOrBefore(4)), 3);
    grid.SetRowHidden(4, false);
    EXPECT_TRUE(map.Update(grid));
    EXPECT_EQ(map.PositionOf(4), 3);
    grid.SetRows(0);
    map.Update(grid);
    EXPECT_EQ(map.Count(), 0);
}

TEST(ComboList, ItemsShowTheirTextAndStoreTheirCode) {
    struct Case {
        const char* list;
        std::vector<std::pair<std::string, std::string>> items; // code, text
        bool editable;
    };
    const Case cases[] = {
        {"#0;None|#1;Curve|", {{"0", "None"}, {"1", "Curve"}}, false},
        {"Left|Right", {{"Left", "Left"}, {"Right", "Right"}}, false},
        {"|A|B", {{"A", "A"}, {"B", "B"}}, true},
        {"#5|#6;Six", {{"5", "5"}, {"6", "Six"}}, false}, // "#" without ";"
        {"0;None|", {{"0;None", "0;None"}}, false},       // ";" without "#"
        {"#;|||", {{"", ""}}, false},
        {"", {}, false},
        {"|", {}, true},
    };
    for (const Case& c : cases) {
        const ComboList combo = ComboList::Parse(c.list);
        std::vector<std::pair<std::string, std::string>> items;
        for (const auto& item : combo.items) items.emplace_back(item.code, item.text);
        EXPECT_EQ(items, c.items) << c.list;
        EXPECT_EQ(combo.editable, c.editable) << c.list;
    }
    const ComboList curve = ComboList::Parse("#0;None|#1;Curve|");
    EXPECT_EQ(curve.TextOf("1"), "Curve");
    EXPECT_EQ(curve.TextOf("7"), "7") << "an unknown code shows itself";
}
