// An index of a grid's rows that follows the undo history's steps finds every
// row as a new read would: after whole-grid changes that add, remove, move and
// write rows, their undo and redo, each row read before is where the steps
// say or gone, and every row that is not the same row with the same text as a
// row the steps carried is among the rows named to read again. Steps that do
// not lead from the index's arrangement to the grid's give nothing to follow.
#include "survey/GridRowSteps.h"
#include "platform/grid/GridRowWrites.h"
#include "survey/OrlithGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Rows from `first` to the end of a grid of `rows` rows, those listed first.
std::vector<int> Order(std::vector<int> front, int first, int rows) {
    for (int row = first; row < rows; ++row)
        if (std::find(front.begin(), front.end(), row) == front.end()) front.push_back(row);
    return front;
}

struct Seen {
    std::uint64_t arrangement = 0, clock = 0;
    std::vector<std::uint32_t> ids;
    std::vector<std::string> texts;
};

Seen Look(const vn::grid::Grid& grid) {
    const vn::grid::GridRowWrites writes(grid);
    Seen seen{writes.Arrangement(), writes.Clock(), {}, {}};
    for (int row = 0; row < grid.Rows(); ++row) {
        seen.ids.push_back(grid.RowAt(row).id);
        seen.texts.emplace_back(grid.TextView(row, 0));
    }
    return seen;
}

// Every row now is a row carried with its text, or named to read again; a row
// carried stands below the row it stood below, or its row above is named.
void ExpectFollowed(const OrlithGrid& grid, const Seen& seen, const char* what) {
    SCOPED_TRACE(what);
    const vn::grid::Grid& g = grid.VSFlexgrid();
    const auto followed = grid.History().Steps().Follow(g, seen.arrangement, seen.clock);
    ASSERT_TRUE(followed.has_value());
    const std::vector<int>& reread = followed->Reread();
    std::vector<bool> carried(static_cast<std::size_t>(g.Rows()), false);
    for (int row = 0; row < static_cast<int>(seen.ids.size()); ++row) {
        const int now = followed->Map(row);
        if (now < 0) continue;
        ASSERT_LT(now, g.Rows()) << "row " << row;
        EXPECT_EQ(g.RowAt(now).id, seen.ids[static_cast<std::size_t>(row)])
            << "row " << row << " now " << now;
        if (g.TextView(now, 0) == seen.texts[static_cast<std::size_t>(row)])
            carried[static_cast<std::size_t>(now)] = true;
        // A row whose row below changed is read again.
        if (row + 1 < static_cast<int>(seen.ids.size()) && now + 1 < g.Rows() &&
            followed->Map(row + 1) != now + 1)
            EXPECT_TRUE(std::binary_search(reread.begin(), reread.end(), now)) << "row above " << now;
    }
    for (int row = 0; row < g.Rows(); ++row)
        if (!carried[static_cast<std::size_t>(row)])
            EXPECT_TRUE(std::binary_search(reread.begin(), reread.end(), row))
                << "row " << row << " not reread";
}

class GridRowStepsTest : public ::testing::Test {
protected:
    GridRowStepsTest() {
        grid.SetCols(2);
        grid.SetRows(40);
        for (int row = 0; row < 40; ++row) grid.SetTextMatrix(row, 0, "r" + std::to_string(row));
        grid.History().ResetUndo();
        grid.History().SetIsUndoEnabled(true);
    }
    void Edit(int id, const std::function<void(vn::grid::Grid&)>& change) {
        grid.History().StartUndoGroup(id);
        WholeGridChange whole(grid);
        change(grid.VSFlexgrid());
    }
    OrlithGrid grid;
};

TEST_F(GridRowStepsTest, AnIndexFollowsEditsTheirUndoAndRedo) {
    struct Case {
        const char* name;
        std::function<void(vn::grid::Grid&)> change;
    };
    const std::vector<Case> cases = {
        {"a row written", [](vn::grid::Grid& g) { g.SetTextMatrix(7, 0, "w"); }},
        {"rows moved down",
         [](vn::grid::Grid& g) {
             g.PermuteRows(5, Order({8, 9, 5, 6, 7}, 5, g.Rows()));
         }},
        {"rows removed and added apart",
         [](vn::grid::Grid& g) {
             g.RemoveItem(3);
             g.RemoveItem(3);
             g.AddItem("new", 30);
             g.SetTextMatrix(20, 0, "w2");
         }},
        {"the first and last rows",
         [](vn::grid::Grid& g) {
             g.RemoveItem(0);
             g.AddItem("end", -1);
         }},
        {"rows moved far up",
         [](vn::grid::Grid& g) {
             g.PermuteRows(2, Order({30, 31, 32}, 2, g.Rows()));
         }},
    };
    int id = 1;
    for (const Case& c : cases) {
        const Seen before = Look(grid.VSFlexgrid());
        Edit(id, c.change);
        ExpectFollowed(grid, before, c.name);
        const Seen edited = Look(grid.VSFlexgrid());
        grid.History().Undo(id);
        ExpectFollowed(grid, edited, "undone");
        ExpectFollowed(grid, before, "undone, from before the edit");
        grid.History().Redo(id);
        ExpectFollowed(grid, before, "redone, from before the edit");
        ++id;
    }
}

// A write between the look and the step is read again; a change outside the
// history, or a look older than the steps know, leaves nothing to follow.
TEST_F(GridRowStepsTest, WritesBetweenStepsAreReadAgainAndOtherChangesGiveNothingToFollow) {
    Edit(1, [](vn::grid::Grid& g) { g.RemoveItem(10); });
    const Seen seen = Look(grid.VSFlexgrid());
    grid.VSFlexgrid().SetTextMatrix(25, 0, "between");
    Edit(2, [](vn::grid::Grid& g) { g.AddItem("x", 5); });
    ExpectFollowed(grid, seen, "a write between two steps");

    const Seen stale = Look(grid.VSFlexgrid());
    grid.VSFlexgrid().RemoveItem(2); // not through the history
    EXPECT_FALSE(grid.History().Steps().Follow(grid.VSFlexgrid(), stale.arrangement, stale.clock));

    const Seen first = Look(grid.VSFlexgrid());
    grid.VSFlexgrid().SetTextMatrix(1, 0, "before the step, no step before it");
    Edit(3, [](vn::grid::Grid& g) { g.RemoveItem(1); });
    EXPECT_FALSE(grid.History().Steps().Follow(grid.VSFlexgrid(), first.arrangement, first.clock))
        << "a write the step cannot name";
}

// A step that knows no writes before it (one that follows another with
// nothing written between) leads only from a look at the clock it started at:
// a look taken after it began, inside it (some of its rows written, others
// not yet), is no look before it.
TEST_F(GridRowStepsTest, ALookTakenAfterAStepBeganGivesNothingToFollow) {
    Edit(1, [](vn::grid::Grid& g) { g.SetTextMatrix(2, 0, "first"); });
    Seen during;
    Edit(2, [&](vn::grid::Grid& g) {
        g.SetTextMatrix(3, 0, "early");
        during = Look(g);
        g.SetTextMatrix(12, 0, "late");
        g.AddItem("added", 30);
    });
    EXPECT_FALSE(grid.History().Steps().Follow(grid.VSFlexgrid(), during.arrangement, during.clock));
    // A look at the next step's start is followed.
    const Seen before = Look(grid.VSFlexgrid());
    Edit(3, [](vn::grid::Grid& g) { g.SetTextMatrix(5, 0, "later"); });
    ExpectFollowed(grid, before, "a look at the step's start");
}

} // namespace
