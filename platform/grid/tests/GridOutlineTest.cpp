/*
 * Builds small outlines and checks how rows relate to each other, how nodes are added, moved,
 * sorted and removed, and which rows show when nodes collapse. Two builders supply the grids: one
 * sets the level and node flag of each row by hand, the other grows a tree through node handles.
 * Edits are judged by flattening the first column into one string of texts and levels, so a single
 * comparison covers order, nesting and row count. A further test works out the relations of random
 * outlines by slow scans and compares them with the answers of the grid.
 */
#include "platform/grid/Grid.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace vn::grid;

namespace {

// A raw grid's outline: header, then per file a DATA node (1), its SETUP nodes (2),
// CONTROL nodes (3) and shot rows (data rows).
Grid RawOutline() {
    // The lines become rows 0 to 10 in this order, and the tests name rows by these numbers, so
    // inserting a line here shifts every expected row after it.
    struct Line {
        const char* kind;
        int level;
        bool node;
    };
    const Line lines[] = {{"kind", 0, false},   {"DATA", 1, true}, {"INFO", 0, false}, {"SETUP", 2, true},
                          {"CONTROL", 3, true}, {"", 0, false},    {"SETUP", 2, true}, {"", 0, false},
                          {"", 0, false},       {"DATA", 1, true}, {"SETUP", 2, true}};
    Grid grid(0, 2);
    for (const Line& line : lines) {
        grid.AddItem(line.kind);
        grid.Outline().SetLevel(grid.Rows() - 1, line.level);
        grid.Outline().SetIsSubTotal(grid.Rows() - 1, line.node);
    }
    // The grid starts with no rows at all, so the header can be made a fixed row only after it has
    // been added.
    grid.SetFixedRows(1);
    return grid;
}

// A feature tree: header, group KERB with strings KERB#1 (points 1, 2) and KERB#2 (point 3).
Grid FeatureTree() {
    Grid grid(1, 2, 1);
    grid.AddItem("KERB Features");
    grid.Outline().SetIsSubTotal(1, true);
    grid.Outline().SetLevel(1, 1);
    auto group = *grid.Outline().GetNode(1);
    // A child takes the level below its parent: the group is level 1, the strings level 2 and the
    // points level 3. AddNode returns an optional, dereferenced here because the add is expected
    // to succeed.
    auto first = *group.AddNode(NodeLastChild, "KERB", "KERB#1");
    first.AddNode(NodeLastChild, "1", "1");
    first.AddNode(NodeLastChild, "2", "2");
    // By now the first string holds two points, so the last child of the group goes in after that
    // whole subtree, at row 5 and not at row 3.
    auto second = *group.AddNode(NodeLastChild, "KERB", "KERB#2");
    second.AddNode(NodeLastChild, "3", "3");
    return grid;
}

// Writes the rows below the fixed ones as "text:level" joined by '|'. A data row gets no level, so
// a row that loses its node flag changes the string as well.
std::string Column0(const Grid& grid) {
    std::string text;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        if (r > grid.FixedRows()) text += '|';
        text += grid.TextMatrix(r, 0);
        if (grid.Outline().IsSubTotal(r)) {
            text += ':';
            text += std::to_string(grid.Outline().Level(r));
        }
    }
    return text;
}

} // namespace

TEST(GridOutline, RelationsFollowTheNodeRowsAndTheirLevels) {
    const Grid grid = RawOutline();
    struct Case {
        int row, relation, expected;
    };
    // Row 2 is a data row of level 0, yet its parent is row 1: a data row belongs to the nearest
    // node above whatever its level. Rows 2, 3 and 6 are therefore the children of row 1, while
    // row 4 sits one level deeper under row 3. A relation that leads nowhere gives -1.
    const Case cases[] = {
        {5, NodeParent, 4},
        {7, NodeParent, 6},
        {4, NodeParent, 3},
        {3, NodeParent, 1},
        {1, NodeParent, -1},
        {0, NodeParent, -1},
        {1, NodeFirstChild, 2},
        {1, NodeLastChild, 6},
        {3, NodeLastChild, 4},
        {4, NodeFirstChild, 5},
        {7, NodeFirstChild, -1},
        {2, NodeNextSibling, 3},
        {3, NodeNextSibling, 6},
        {6, NodeNextSibling, -1},
        {1, NodeNextSibling, 9},
        {9, NodeNextSibling, -1},
        {6, NodePreviousSibling, 3},
        {3, NodePreviousSibling, 2},
        {2, NodePreviousSibling, -1},
        {9, NodePreviousSibling, 1},
        {7, NodeRoot, 1},
        {10, NodeRoot, 9},
        {8, NodeFirstSibling, 7},
        {7, NodeLastSibling, 8},
        {3, NodeFirstSibling, 2},
        {3, NodeLastSibling, 6},
        {10, NodeLastChild, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.Outline().GetNodeRow(c.row, c.relation), c.expected)
            << "row " << c.row << " relation " << c.relation;
    EXPECT_EQ(grid.Outline().NodeChildren(1), 3);
    EXPECT_EQ(grid.Outline().NodeChildren(6), 2);
    EXPECT_EQ(grid.Outline().NodeChildren(7), 0);
    // The end is the row after the subtree: rows 1 to 8 belong to the first DATA node and row 9
    // starts the next.
    EXPECT_EQ(grid.Outline().NodeSubtreeEnd(1), 9);
    // 8 is not a relation, which is an error and not an empty answer of -1.
    EXPECT_THROW(grid.Outline().GetNodeRow(1, 8), std::invalid_argument);
}

// Every relation of every row of random outlines (node levels 1 to 4 rising and
// falling irregularly, data rows of any level, runs of many data rows under one
// node) against the rule at the top of Grid.h read literally: the parent is the
// nearest qualifying node row above, siblings are the items of the same parent.
TEST(GridOutline, RelationsOfRandomOutlinesFollowTheRuleReadLiterally) {
    // The fixed seed gives the same 200 outlines on each run, so the outline and row numbers in a
    // failure message can be reproduced.
    std::mt19937 random(17);
    for (int outline = 0; outline < 200; ++outline) {
        Grid grid(0, 1);
        grid.AddItem("header");
        const int rows = 2 + static_cast<int>(random() % 40);
        for (int r = 0; r < rows; ++r) {
            grid.AddItem(std::to_string(r));
            const bool node = random() % 3 == 0;
            grid.Outline().SetIsSubTotal(grid.Rows() - 1, node);
            // Data rows get a level too, to show that it plays no part in finding their parent.
            grid.Outline().SetLevel(grid.Rows() - 1, 1 + static_cast<int>(random() % 4));
            const int run = random() % 5 == 0 ? static_cast<int>(random() % 6) : 0; // a long run of data rows
            for (int d = 0; d < run; ++d) grid.AddItem("d");
        }
        grid.SetFixedRows(1);
        const GridOutlineView o = grid.Outline();
        // A node needs a strictly lower level above it, so an equal level makes a sibling. The
        // scan stops at row 1 because the header is never a parent.
        auto parentOf = [&](int row) {
            for (int r = row - 1; r >= 1; --r)
                if (o.IsSubTotal(r) && (!o.IsSubTotal(row) || o.Level(r) < o.Level(row))) return r;
            return -1;
        };
        // Passing -1 collects the top-level items, which include data rows standing before the
        // first node.
        auto siblingsOf = [&](int parent) {
            std::vector<int> items;
            for (int r = 1; r < grid.Rows(); ++r)
                if (parentOf(r) == parent) items.push_back(r);
            return items;
        };
        const std::vector<int> parents = o.ParentRows();
        for (int row = 1; row < grid.Rows(); ++row) {
            ASSERT_EQ(parents[static_cast<std::size_t>(row)], parentOf(row)) << "row " << row;
            const std::vector<int> siblings = siblingsOf(parentOf(row));
            // The row is in its own sibling list by construction, so the list is not empty and
            // this index is in range. That is what makes front() and back() below valid.
            const auto at = std::find(siblings.begin(), siblings.end(), row) - siblings.begin();
            const std::vector<int> children = o.IsSubTotal(row) ? siblingsOf(row) : std::vector<int>();
            // A row without a parent is its own root.
            int root = row;
            while (parentOf(root) >= 0) root = parentOf(root);
            const int previous = at > 0 ? siblings[at - 1] : -1;
            const int next = at + 1 < static_cast<std::ptrdiff_t>(siblings.size()) ? siblings[at + 1] : -1;
            const std::pair<int, int> expected[] = {
                {NodeParent, parentOf(row)},
                {NodeRoot, root},
                {NodeFirstSibling, siblings.front()},
                {NodeLastSibling, siblings.back()},
                {NodeNextSibling, next},
                {NodePreviousSibling, previous},
                {NodeFirstChild, children.empty() ? -1 : children.front()},
                {NodeLastChild, children.empty() ? -1 : children.back()},
            };
            for (const auto& [relation, row_] : expected)
                ASSERT_EQ(o.GetNodeRow(row, relation), row_)
                    << "outline " << outline << " row " << row << " relation " << relation;
            ASSERT_EQ(o.NodeChildren(row), static_cast<int>(children.size())) << "row " << row;
        }
    }
}

TEST(GridOutline, AddNodePlacesNodesByRelation) {
    Grid grid = FeatureTree();
    EXPECT_EQ(Column0(grid), "KERB Features:1|KERB:2|1:3|2:3|KERB:2|3:3");
    EXPECT_EQ(grid.RowKey(5), "KERB#2");
    struct Case {
        int row, relation;
        const char* tree;
    };
    // New nodes go around whole subtrees. As next sibling of row 2, the new node lands at row 5,
    // after both points of that string, and takes level 2; as first child of row 3 it takes level
    // 4.
    const Case cases[] = {
        {3, NodeFirstChild, "KERB Features:1|KERB:2|1:3|new:4|2:3|KERB:2|3:3"},
        {2, NodeFirstChild, "KERB Features:1|KERB:2|new:3|1:3|2:3|KERB:2|3:3"},
        {4, NodePreviousSibling, "KERB Features:1|KERB:2|1:3|new:3|2:3|KERB:2|3:3"},
        {3, NodeNextSibling, "KERB Features:1|KERB:2|1:3|new:3|2:3|KERB:2|3:3"},
        {4, NodeFirstSibling, "KERB Features:1|KERB:2|new:3|1:3|2:3|KERB:2|3:3"},
        {2, NodeNextSibling, "KERB Features:1|KERB:2|1:3|2:3|new:2|KERB:2|3:3"},
        {2, NodeLastSibling, "KERB Features:1|KERB:2|1:3|2:3|KERB:2|3:3|new:2"},
        {1, NodeNextSibling, "KERB Features:1|KERB:2|1:3|2:3|KERB:2|3:3|new:1"},
    };
    for (const Case& c : cases) {
        // Each case edits a copy, so the row numbers in the table refer to the same starting tree.
        Grid copy = grid;
        int added = copy.Outline().AddNode(c.row, c.relation, "new", "NEW");
        EXPECT_EQ(Column0(copy), c.tree) << "row " << c.row << " relation " << c.relation;
        EXPECT_EQ(copy.RowKey(added), "NEW");
    }
    // A parent is no place to add at, so the call answers -1 and does not throw.
    EXPECT_EQ(grid.Outline().AddNode(2, NodeParent, "x", ""), -1);
    Grid raw = RawOutline();
    EXPECT_EQ(raw.Outline().AddNode(5, NodeFirstChild, "x", ""), -1) << "a data row holds no children";
}

TEST(GridOutline, RemoveMoveAndSortCarryWholeSubtrees) {
    struct Case {
        const char* what;
        std::function<void(Grid&)> edit;
        const char* tree;
    };
    // Row numbers are those of the fresh tree: strings at 2 and 5, points at 3, 4 and 6. Moving
    // string 5 into string 2 also shifts its levels, from 2 to 3 for the string and from 3 to 4
    // for its point.
    const Case cases[] = {
        {"remove a string", [](Grid& g) { g.Outline().RemoveNode(2); }, "KERB Features:1|KERB:2|3:3"},
        {"string down", [](Grid& g) { g.Outline().MoveNode(2, NodeMoveDown); },
         "KERB Features:1|KERB:2|3:3|KERB:2|1:3|2:3"},
        {"string up", [](Grid& g) { g.Outline().MoveNode(5, NodeMoveUp); },
         "KERB Features:1|KERB:2|3:3|KERB:2|1:3|2:3"},
        {"point first", [](Grid& g) { g.Outline().MoveNode(4, NodeMoveFirst); },
         "KERB Features:1|KERB:2|2:3|1:3|KERB:2|3:3"},
        {"point last", [](Grid& g) { g.Outline().MoveNode(3, NodeMoveLast); },
         "KERB Features:1|KERB:2|2:3|1:3|KERB:2|3:3"},
        {"point into the other string", [](Grid& g) { g.Outline().MoveNode(3, NodeMoveChildOf, 5); },
         "KERB Features:1|KERB:2|2:3|KERB:2|3:3|1:3"},
        {"string into a string", [](Grid& g) { g.Outline().MoveNode(5, NodeMoveChildOf, 2); },
         "KERB Features:1|KERB:2|1:3|2:3|KERB:3|3:4"},
        {"points sorted descending", [](Grid& g) { g.Outline().SortNode(2, SortNumericDescending); },
         "KERB Features:1|KERB:2|2:3|1:3|KERB:2|3:3"},
    };
    for (const Case& c : cases) {
        Grid grid = FeatureTree();
        c.edit(grid);
        EXPECT_EQ(Column0(grid), c.tree) << c.what;
    }
    // A node cannot become a child of its own descendant: row 3 lies inside the subtree of row 2.
    Grid grid = FeatureTree();
    EXPECT_THROW(grid.Outline().MoveNode(2, NodeMoveChildOf, 3), std::invalid_argument)
        << "into its own subtree";
    EXPECT_THROW(grid.Outline().MoveNode(2, 9), std::invalid_argument);
}

TEST(GridOutline, NodesFollowTheirRowAndCollapseHidesDescendants) {
    Grid grid = FeatureTree();
    // Taken before any edit, this handle must keep to its row while rows are added above it.
    auto second = *grid.Outline().GetNode(5);
    grid.Outline().AddNode(2, NodeFirstChild, "0", "0");
    EXPECT_EQ(second.Row(), 6);
    EXPECT_EQ(second.Text(), "KERB");
    EXPECT_EQ(second.GetNode(NodeNextSibling), std::nullopt);
    EXPECT_EQ(second.GetNode(NodePreviousSibling)->Row(), 2);

    // Rows of level 2 stay in view and the points below them are hidden. Expanding one string then
    // shows its own point at row 7.
    grid.Outline().CollapseToLevel(2);
    EXPECT_TRUE(grid.Outline().RowIsVisible(2));
    EXPECT_FALSE(grid.Outline().RowIsVisible(3));
    second.SetExpanded(true);
    EXPECT_TRUE(grid.Outline().RowIsVisible(7));
    // -1 expands everything again. The hidden flag of a row works apart from this and hides the
    // row even under expanded parents.
    grid.Outline().CollapseToLevel(-1);
    EXPECT_TRUE(grid.Outline().RowIsVisible(3));
    grid.SetRowHidden(3, true);
    EXPECT_FALSE(grid.Outline().RowIsVisible(3));

    // Once its row is gone the handle throws instead of pointing at whichever row took the place.
    second.RemoveNode();
    EXPECT_THROW(second.Row(), std::out_of_range);
    EXPECT_EQ(grid.Outline().GetNode(0), std::nullopt) << "fixed rows are outside the outline";
}
