#include "survey/GridUndoHistory.h"
#include "survey/GridUndoText.h"
#include "survey/OrlithGrid.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// A 4 x 2 grid with one header row whose cell (r, c) reads "r.c".
vn::grid::Grid Sample() {
    vn::grid::Grid grid(4, 2, 1, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) grid.SetTextMatrix(r, c, std::to_string(r) + "." + std::to_string(c));
    return grid;
}

} // namespace

// The history works on any grid it is given, without the recording grid around it.
TEST(GridUndoHistory, ReplaysRecordedChangesOfAPlainGridAndRecordsNothingForAFailedOne) {
    vn::grid::Grid grid = Sample();
    GridUndoHistory history(grid);
    history.ResetUndo();
    history.StartUndoGroup(7);
    history.Record(UndoTextMatrix, "1.1", "x", gridundo::Location(1, 1),
                   [&] { grid.SetTextMatrix(1, 1, "x"); });
    history.Record(UndoColKey, "", "E", "0", [&] { grid.Columns().SetKey(0, "E"); });
    const int position = history.UndoPosition();
    EXPECT_THROW(history.Record(UndoTextMatrix, "", "y", gridundo::Location(9, 9),
                                [&] { grid.SetTextMatrix(9, 9, "y"); }),
                 std::out_of_range);
    EXPECT_EQ(history.UndoPosition(), position) << "a change that fails leaves no undo row";

    history.Undo(7);
    EXPECT_EQ(grid, Sample());
    history.Redo(7);
    EXPECT_EQ(grid.TextMatrix(1, 1), "x");
    EXPECT_EQ(grid.Columns().Index("E"), 0);
}

// A whole-grid change: one undo row for the outermost Begin/End, tree moves inside
// it do not drop the history, and undo gives back the grid exactly as it was.
TEST(GridUndoHistory, AWholeGridChangeIsOneUndoRowThatRestoresTheGridExactly) {
    OrlithGrid grid;
    grid.VSFlexgrid() = Sample();
    grid.History().ResetUndo();
    grid.History().StartUndoGroup(3);
    const vn::grid::Grid before = grid.VSFlexgrid();
    const int position = grid.History().UndoPosition();
    {
        WholeGridChange outer(grid);
        {
            WholeGridChange inner(grid);
            grid.VSFlexgrid().PermuteRows(1, {3, 1, 2});
            grid.History().SetCannotUndo(true);
        }
        EXPECT_TRUE(grid.History().InWholeGridChange()) << "only the outermost End closes the change";
        grid.SetTextMatrix(2, 0, "moved");
    }
    EXPECT_FALSE(grid.History().CannotUndo());
    EXPECT_EQ(grid.History().UndoPosition(), position + 1);
    const vn::grid::Grid after = grid.VSFlexgrid();

    grid.History().Undo(3);
    EXPECT_EQ(grid.VSFlexgrid(), before);
    grid.History().Redo(3);
    EXPECT_EQ(grid.VSFlexgrid(), after);
}

// Emptying the grid loses what the recorded rows refer to, unless a whole-grid
// change being recorded takes the grid back whole (a tree built again): then
// undo gives back the grid and the older rows replay on it.
TEST(GridUndoHistory, EmptyingTheGridDropsTheHistoryUnlessARecordedWholeGridChangeTakesItBack) {
    struct Case {
        const char* what;
        bool whole, recording, lost;
    };
    for (const Case& c : {Case{"outside a whole-grid change", false, true, true},
                          Case{"inside one, recording", true, true, false},
                          Case{"inside one, recording off", true, false, true}}) {
        SCOPED_TRACE(c.what);
        OrlithGrid grid;
        grid.VSFlexgrid() = Sample();
        grid.History().ResetUndo();
        grid.History().StartUndoGroup(1);
        grid.SetTextMatrix(1, 1, "older");
        const vn::grid::Grid before = grid.VSFlexgrid();
        grid.History().StartUndoGroup(2);
        grid.History().SetIsUndoEnabled(c.recording);
        {
            std::optional<WholeGridChange> whole;
            if (c.whole) whole.emplace(grid);
            grid.SetRows(0);
            grid.VSFlexgrid() = Sample();
        }
        EXPECT_EQ(grid.History().CannotUndo(), c.lost);
        if (c.lost) continue;
        grid.History().Undo(2);
        EXPECT_EQ(grid.VSFlexgrid(), before);
        grid.History().Undo(1);
        EXPECT_EQ(grid.VSFlexgrid(), Sample());
    }
}

// Cell properties set over a range (the italic mark of a deleted row, a
// colour) come back on undo and go again on redo, with the texts untouched.
TEST(GridUndoHistory, CellPropertiesOfARangeAreUndoneAndRedone) {
    using vn::grid::CellSetting;
    struct Case {
        CellSetting setting;
        vn::grid::GridValue value;
        std::string before; // the text of the first cell's property before
    };
    for (const Case& c :
         {Case{CellSetting::FontItalic, true, "False"}, Case{CellSetting::FontBold, true, "False"},
          Case{CellSetting::ForeColor, 255, "0"}, Case{CellSetting::Checked, 1, "0"}}) {
        OrlithGrid grid;
        grid.VSFlexgrid() = Sample();
        grid.History().ResetUndo();
        grid.History().StartUndoGroup(5);
        grid.SetCell(c.setting, 2, 0, 2, 1, c.value);
        const std::string after = c.value.Text();
        grid.History().Undo(5);
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(grid.VSFlexgrid().Cell(c.setting, 2, col).Text(), c.before)
                << int(c.setting) << " " << col;
        grid.History().Redo(5);
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(grid.VSFlexgrid().Cell(c.setting, 2, col).Text(), after)
                << int(c.setting) << " " << col;
        EXPECT_EQ(grid.VSFlexgrid().TextMatrix(2, 1), "2.1");
    }
}

// Whether a command's rows would change the grid when undone: moving the
// current row or column, or writing a cell's own text back, records rows that
// an undo passes over or that put back what is there; a row selected is no
// change of the grid's data (the user's selection, not recorded); a new text
// or a new row is a change.
TEST(GridUndoHistory, ChangedSinceCountsOnlyRowsWhoseUndoChangesTheGrid) {
    struct Case {
        const char* name;
        std::function<void(OrlithGrid&)> edit;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](OrlithGrid&) {}, false},
        {"current row and column moved",
         [](OrlithGrid& g) {
             g.SetRow(2);
             g.SetCol(1);
             g.SetColSel(1);
         },
         false},
        {"a cell's own text written back", [](OrlithGrid& g) { g.SetTextMatrix(2, 1, "2.1"); }, false},
        {"a new text", [](OrlithGrid& g) { g.SetTextMatrix(2, 1, "moved"); }, true},
        {"a row selected (the user's selection, no data)", [](OrlithGrid& g) { g.SetIsSelected(3, true); },
         false},
        {"a row added", [](OrlithGrid& g) { g.AddItem("4.0\t4.1"); }, true},
        {"the current row moved, then a text",
         [](OrlithGrid& g) {
             g.SetRow(1);
             g.SetTextMatrix(1, 0, "new");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrlithGrid grid;
        grid.VSFlexgrid() = Sample();
        grid.History().ResetUndo();
        grid.History().SetIsUndoEnabled(true);
        grid.History().StartUndoGroup(5);
        grid.History().AddUndoRow(UndoTextMatrix, "0.0", "before",
                                  gridundo::Location(0, 0)); // an older change
        const int position = grid.History().UndoPosition();
        c.edit(grid);
        EXPECT_EQ(grid.History().ChangedSince(position), c.changed);
    }
}

// A whole-grid change of a few rows keeps those rows, whatever the grid's size.
TEST(GridUndoHistory, AWholeGridChangeKeepsTheRowsItTouchedNotTheGrid) {
    OrlithGrid grid;
    grid.VSFlexgrid() = vn::grid::Grid(1, 3, 1, 0);
    for (int r = 0; r < 20000; ++r)
        grid.VSFlexgrid().AddItem(std::to_string(r) + "\tKB\t" + std::string(60, 'x'));
    grid.History().ResetUndo();
    grid.History().StartUndoGroup(4);
    const std::size_t held = grid.History().HeldBytes();
    {
        WholeGridChange change(grid);
        grid.VSFlexgrid().RemoveItem(12000);
        grid.VSFlexgrid().SetTextMatrix(500, 1, "TREE");
        grid.VSFlexgrid().AddItem("added");
    }
    EXPECT_LT(grid.History().HeldBytes() - held, 4096u);
    grid.History().Undo(4);
    EXPECT_EQ(grid.VSFlexgrid().Rows(), 20001);
    EXPECT_EQ(grid.VSFlexgrid().TextMatrix(500, 1), "KB");
    EXPECT_EQ(grid.VSFlexgrid().TextMatrix(12000, 0), "11999");
}

// Past the bound on what the grids' histories hold together, the oldest
// commands go, one command at a time, and Forgotten names the newest of them;
// the newer commands still undo and redo. A reset starts afresh.
TEST(GridUndoHistory, PastItsBoundTheOldestCommandsGoAndForgottenNamesThem) {
    struct Bound {
        std::size_t was = GridUndoHistory::MemoryBound();
        ~Bound() { GridUndoHistory::SetMemoryBound(was); }
    } restore;
    OrlithGrid grid;
    grid.VSFlexgrid() = Sample();
    grid.History().ResetUndo();
    const std::size_t others = GridUndoHistory::AllHeldBytes();
    GridUndoHistory::SetMemoryBound(others + 20000);
    const std::string text(1000, 'x');
    for (std::int32_t id = 1; id <= 30; ++id) {
        grid.History().StartUndoGroup(id);
        grid.SetTextMatrix(1, 1, text + std::to_string(id));
        grid.SetTextMatrix(2, 1, text + std::to_string(id));
        EXPECT_LE(GridUndoHistory::AllHeldBytes(), others + 20000) << id;
    }
    const std::int32_t forgotten = grid.History().Forgotten();
    EXPECT_GE(forgotten, 15);
    EXPECT_LT(forgotten, 30);
    grid.History().Undo(30);
    EXPECT_EQ(grid.TextMatrix(1, 1), text + "29");
    grid.History().Undo(forgotten);
    EXPECT_EQ(grid.TextMatrix(1, 1), text + "29") << "a forgotten command's undo changes nothing";
    grid.History().Redo(30);
    EXPECT_EQ(grid.TextMatrix(2, 1), text + "30");
    grid.History().ResetUndo();
    EXPECT_EQ(grid.History().Forgotten(), 0);
    EXPECT_EQ(grid.History().HeldBytes(), 0u);
    EXPECT_EQ(GridUndoHistory::AllHeldBytes(), others);
}
