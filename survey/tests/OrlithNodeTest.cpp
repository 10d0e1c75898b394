/*
 * Checks tree edits made through OrlithNode, the wrapper that getNode gives for a grid row. Added
 * nodes are recorded in the grid's history and can be undone and redone, while moving, removing or
 * sorting nodes marks the grid as impossible to undo until a new group is opened. The trees are
 * small and compared as one line of text, so row numbers in the tests follow directly from the
 * order in which nodes are added.
 */
#include "survey/OrlithNode.h"
#include "survey/OrlithGrid.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vn::grid;

namespace {

// Header row, then group "KERB Features" (level 1), recording on under id 1.
void GroupOnly(OrlithGrid& grid) {
    // Built on the inner grid, so none of it is recorded and undoing group 1 can never take the
    // group row away. The row has to be added before it can be given its subtotal mark and level.
    auto& inner = grid.VSFlexgrid();
    inner.SetCols(3);
    inner.SetRows(1);
    inner.SetFixedRows(1);
    inner.AddItem("KERB Features");
    inner.Outline().SetIsSubTotal(1, true);
    inner.Outline().SetLevel(1, 1);
    grid.History().StartUndoGroup(1);
}

// Joins the first column of all rows below the header in grid order, so a misplaced row shows as
// well as a missing one.
std::string Tree(const OrlithGrid& grid) {
    std::string text;
    for (int r = 1; r < grid.Rows(); ++r) {
        if (r > 1) text += '|';
        text += grid.TextMatrix(r, 0);
    }
    return text;
}

} // namespace

TEST(OrlithNode, AddNodeRecordsAndUndoRemovesTheAddedNode) {
    OrlithGrid grid;
    GroupOnly(grid);
    OrlithNode group = grid.getNode(1);
    auto string = group.AddNode(NodeLastChild, "KERB", "KERB#1");
    ASSERT_TRUE(string);
    // Both children hang on the KERB node and become rows 3 and 4 at level 3, below KERB at level
    // 2 and the group at level 1.
    string->AddNode(NodeLastChild, "1", "1");
    string->AddNode(NodeLastChild, "2", "2");
    EXPECT_EQ(grid.History().UndoTable().TextMatrix(1, 1), "47");
    EXPECT_EQ(grid.History().UndoTable().TextMatrix(1, 3), "KERB");
    // The detail ends with the node's key after the bar. The redo needs it, since the text is in
    // column 3 and the key must be back on row 2 as well.
    EXPECT_EQ(grid.History().UndoTable().TextMatrix(1, 4), "1,3,|KERB#1");
    EXPECT_EQ(Tree(grid), "KERB Features|KERB|1|2");
    EXPECT_EQ(string->Children(), 2);
    EXPECT_EQ(string->getNode(NodeFirstChild)->text(), "1");
    EXPECT_EQ(string->getNode(NodeLastChild)->getNode(NodeNextSibling), std::nullopt);
    EXPECT_EQ(string->getNode(NodeFirstChild)->getNode(NodeParent)->Row(), string->Row());
    EXPECT_FALSE(grid.History().CannotUndo());

    // The three added nodes are all in group 1, so one undo takes them out together.
    grid.History().Undo(1);
    EXPECT_EQ(Tree(grid), "KERB Features");
    grid.History().Redo(1);
    EXPECT_EQ(Tree(grid), "KERB Features|KERB|1|2");
    EXPECT_EQ(grid.VSFlexgrid().RowKey(2), "KERB#1");
    EXPECT_EQ(grid.VSFlexgrid().Outline().Level(4), 3);
}

// A node added before the one it was added to moves that one down a row; the undo
// must remove the added node, not the neighbour found from the shifted row.
TEST(OrlithNode, UndoOfANodeAddedBeforeItsOriginRemovesTheAddedNode) {
    for (int relation : {NodeFirstSibling, NodePreviousSibling}) {
        OrlithGrid grid;
        GroupOnly(grid);
        // Recording is off while the tree is built, so group 2 holds nothing but the one node
        // under test. Opening that group also starts recording again.
        grid.History().SetIsUndoEnabled(false);
        auto string = grid.getNode(1).AddNode(NodeLastChild, "KERB", "KERB#1");
        string->AddNode(NodeLastChild, "1", "1");
        auto second = string->AddNode(NodeLastChild, "2", "2");
        grid.History().StartUndoGroup(2);
        // "2" is at row 4. As its previous sibling the new node takes row 4, as the first sibling
        // row 3, and in both cases "2" moves to row 5.
        second->AddNode(relation, "new", "new");
        grid.History().Undo(2);
        EXPECT_EQ(Tree(grid), "KERB Features|KERB|1|2") << relation;
    }
}

TEST(OrlithNode, AnEmptyWrapperIsReturnedButFailsOnUse) {
    OrlithGrid grid;
    GroupOnly(grid);
    // The header row is no tree node. getNode still returns a wrapper that knows its grid, and the
    // failure comes when the node is used.
    OrlithNode header = grid.getNode(0);
    EXPECT_FALSE(header.FlexNode());
    EXPECT_EQ(&header.ParentGrid(), &grid);
    EXPECT_THROW(header.Row(), std::logic_error);
    grid.SetRow(1);
    EXPECT_EQ(grid.getNode(-1).text(), "KERB Features") << "a row below 0 is the current row";
    // A node cannot be added as a parent. The refusal gives no value and leaves no undo row.
    EXPECT_EQ(grid.getNode(1).AddNode(NodeParent, "x", "x"), std::nullopt);
    EXPECT_EQ(grid.History().UndoPosition(), 1) << "only the SetRow was recorded";
}

TEST(OrlithNode, MovingRemovingOrSortingSetsCannotUndo) {
    // Row 3 is the node "1" and row 2 its parent KERB. Moving "1" down and sorting KERB's children
    // in descending order both end as 2, 1, so the two share an expected tree.
    const std::pair<const char*, std::function<void(OrlithGrid&)>> edits[] = {
        {"move", [](OrlithGrid& g) { g.getNode(3).Move(NodeMoveDown); }},
        {"remove", [](OrlithGrid& g) { g.getNode(3).RemoveNode(); }},
        {"sort", [](OrlithGrid& g) { g.getNode(2).Sort(SortNumericDescending); }},
    };
    for (const auto& [what, edit] : edits) {
        OrlithGrid grid;
        GroupOnly(grid);
        auto string = grid.getNode(1).AddNode(NodeLastChild, "KERB", "KERB#1");
        string->AddNode(NodeLastChild, "1", "1");
        string->AddNode(NodeLastChild, "2", "2");
        grid.History().SetIsUndoEnabled(false); // also when nothing is recorded
        edit(grid);
        EXPECT_TRUE(grid.History().CannotUndo()) << what;
        EXPECT_EQ(Tree(grid),
                  std::string(what) == "remove" ? "KERB Features|KERB|2" : "KERB Features|KERB|2|1")
            << what;
        grid.History().StartUndoGroup(2);
        EXPECT_FALSE(grid.History().CannotUndo());
    }
}
