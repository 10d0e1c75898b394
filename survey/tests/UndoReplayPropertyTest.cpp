// A random sequence of recorded edits under several undo ids, undone newest first,
// gives back the starting grid exactly; redone oldest first, the final grid.
// Added nodes are undone by finding them through the outline, which a removed row
// (restored with its texts only) no longer gives: the node edits run in a second
// mix without removals. Rows are selected among the edits: a row's mark is no
// data of the grid, neither recorded nor replayed, so the grids are compared
// without their marks.
#include "survey/OrlithGrid.h"
#include "survey/OrlithNode.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using vn::grid::GridValue;

namespace {

class RandomEdits {
public:
    RandomEdits(unsigned seed, bool withNodes) : random_(seed), withNodes_(withNodes) {}

    void Apply(OrlithGrid& grid) {
        using Edit = std::function<void(OrlithGrid&)>;
        const Edit edits[] = {
            [&](OrlithGrid& g) { g.SetTextMatrix(Row(g), Col(g), Word()); },
            [&](OrlithGrid& g) { g.AddItem(Word() + "\t" + Word(), Pick(2) ? -1 : Row(g)); },
            [&](OrlithGrid& g) {
                if (!withNodes_) g.RemoveItem(Pick(2) ? -1 : Row(g));
            },
            [&](OrlithGrid& g) { g.SetRows(g.Rows() + Pick(5) - (withNodes_ ? 0 : 2)); },
            [&](OrlithGrid& g) { g.SetCols(g.Cols() + Pick(3) - 1); },
            [&](OrlithGrid& g) { g.Columns().SetPosition(Col(g), Col(g)); },
            [&](OrlithGrid& g) { g.Columns().SetKey(Col(g), Word()); },
            [&](OrlithGrid& g) { g.SetRowData(Row(g), GridValue(Word())); },
            [&](OrlithGrid& g) { g.SetRowOutlineLevel(Row(g), static_cast<std::int16_t>(Pick(4))); },
            [&](OrlithGrid& g) { g.SetIsSubTotal(Row(g), Pick(2)); },
            [&](OrlithGrid& g) { g.SetRowHidden(Row(g), Pick(2)); },
            [&](OrlithGrid& g) { g.Columns().SetHidden(Col(g), Pick(2)); },
            [&](OrlithGrid& g) { g.SetIsSelected(Row(g), Pick(2)); },
            // In list-box mode a range selection marks its rows and clears the others.
            [&](OrlithGrid& g) { g.Select_(Row(g), 0); },
            [&](OrlithGrid& g) { g.SetMergeRow(Row(g), Pick(2)); },
            [&](OrlithGrid& g) { g.Columns().SetComboList(Col(g), Word()); },
            [&](OrlithGrid& g) { g.SetFixedRows(Pick(2)); },
            [&](OrlithGrid& g) { g.SetFixedCols(Pick(2)); },
            [&](OrlithGrid& g) { g.Settings().SetFontSize(8.25f + static_cast<float>(Pick(4))); },
            [&](OrlithGrid& g) { g.Settings().SetGridLines(Pick(3)); },
            [&](OrlithGrid& g) { g.Settings().SetOutlineCol(Pick(3)); },
            [&](OrlithGrid& g) {
                OrlithNode node = g.getNode(Row(g));
                if (withNodes_ && node.FlexNode()) node.AddNode(Pick(8), Word(), Word());
            },
        };
        auto& edit = edits[Pick(std::size(edits))];
        edit(grid);
        // Keep the table large enough that shrinking edits never cut into fixed rows.
        if (grid.Rows() < 3) grid.SetRows(3);
        if (grid.Cols() < 3) grid.SetCols(3);
    }

private:
    int Pick(std::size_t n) { return static_cast<int>(random_() % n); }
    int Row(const OrlithGrid& g) { return Pick(g.Rows()); }
    int Col(const OrlithGrid& g) { return Pick(g.Cols()); }
    std::string Word() {
        return Pick(5) == 0 ? std::string() : std::string(1, 'w').append(std::to_string(Pick(1000)));
    }
    std::mt19937 random_;
    bool withNodes_;
};

// The grid with no row marked selected: its data.
vn::grid::Grid Unmarked(vn::grid::Grid grid) {
    for (int row : grid.Selection().SelectedRowList()) grid.Selection().SetIsSelected(row, false);
    return grid;
}

} // namespace

TEST(UndoReplay, RandomEditsUndoToTheStartAndRedoToTheEnd) {
    for (unsigned seed = 1; seed <= 80; ++seed) {
        const bool withNodes = seed % 2 == 0;
        OrlithGrid grid;
        auto& inner = grid.VSFlexgrid();
        inner.SetRows(6);
        inner.SetCols(4);
        inner.SetSetting(vn::grid::GridSetting::SelectionMode, vn::grid::SelectionListBox);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c) inner.SetTextMatrix(r, c, std::to_string(r * 10 + c));
        const vn::grid::Grid start = Unmarked(inner);

        RandomEdits edits(seed, withNodes);
        const int groups = 5;
        for (int id = 1; id <= groups; ++id) {
            grid.History().StartUndoGroup(1000 + id);
            for (int n = 0; n < 12; ++n) edits.Apply(grid);
        }
        const vn::grid::Grid end = Unmarked(inner);

        for (int id = groups; id >= 1; --id) grid.History().Undo(1000 + id);
        ASSERT_EQ(Unmarked(inner), start) << "seed " << seed;
        for (int id = 1; id <= groups; ++id) grid.History().Redo(1000 + id);
        ASSERT_EQ(Unmarked(inner), end) << "seed " << seed;
    }
}
