// Editing on the computations window: refused and rewritten edits, From/To moves
// and the station table, the Use boxes across tables, the copy keys, the jump to a
// control row, reset and the order pair UnSortGrid/ReSortGrid.
#include "compute/TableEditing.h"
#include "RawFixture.h"
#include "compute/ControlExtraction.h"
#include "compute/StationSolving.h"
#include "compute/TableCells.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using test::RawBuilder;
using vn::grid::Grid;

// Gives the first detail row with this observation number, or -1. Subtotal rows are passed over
// because they stand for a group and not for one observation. The number is the key that links a
// control row to its rows in the other tables.
int ObservationRow(const Grid& g, const std::string& obsNo) {
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.Outline().IsSubTotal(r) && g.TextMatrix(r, LnObsNo) == obsNo) return r;
    return -1;
}

// A at the origin, B north and C east, both fixed; two set-ups.
struct Editing : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    CompSettings settings;
    CompModuleState module;
    RawBuilder raw;
    std::unique_ptr<Computation> c;

    void SetUp() override {
        raw.Station("B", "1000", "1100", "50", "STNINFO");
        raw.Station("C", "1100", "1000", "50", "STNINFO");
        raw.Setup("A", "1.500");
        raw.Control("B", "1.500", "000.00'00\"", "090.00'00\"", "100.000");
        raw.Control("C", "1.500", "090.00'00\"", "090.00'00\"", "100.000");
        raw.Setup("B", "1.500");
        raw.Control("A", "1.500", "000.00'00\"", "090.00'00\"", "100.002");
        // Differs from the height 50 given to B and C, so a 42 found in the station table can only
        // have come from StartZ. It is set before the Computation is built.
        settings.StartZ = 42;
        c = std::make_unique<Computation>(raw.grid(), settings, module);
        GetRawData(*c);
    }
    // Looks the table up through c on each call. SetUp replaces the Computation, so a reference
    // kept from before a repeated SetUp would point into a destroyed object.
    Grid& control() { return c->tables.gridCONTROL; }
    // Gives the first row with this pair of stations, or -1. Direction counts: A to B and B to A
    // are different rows in this fixture.
    int ControlRow(const std::string& from, const std::string& to) {
        for (int r = 1; r < control().Rows(); ++r)
            if (control().TextMatrix(r, CtlFrom) == from && control().TextMatrix(r, CtlTo) == to) return r;
        return -1;
    }
    // What the window does with a typed text: validate, store, report the change.
    bool Type(int row, int col, std::string text) {
        // The validator returns true to refuse. It takes the text by reference and may rewrite it,
        // so what is stored must be the text as it stands after this call.
        if (gridCONTROL_ValidateEdit_Handler(*c, row, col, text)) return false;
        control().SetTextMatrix(row, col, text);
        // Comes after the store because the handler is given only the row and column and must read
        // the new value from the cell.
        gridCONTROL_CellChanged_Handler(*c, row, col);
        return true;
    }
};

// Shows the three outcomes of an edit: refused, stored as typed, or rewritten. The typed angle
// 12.3456 means 12 degrees, 34 minutes and 56 seconds, not a decimal fraction, and is stored in
// full form. An angle may be emptied, but a station name may not.
TEST_F(Editing, EditsAreRefusedOrRewrittenByColumn) {
    struct Case {
        int col;
        std::string typed;
        bool accepted;
        std::string stored;
    } cases[] = {
        {CtlSD, "0", false, ""},
        {CtlSD, "-3.2", false, ""},
        {CtlSD, "abc", false, ""},
        {CtlSD, "99.5", true, "99.5"},
        {CtlHA, "12.3456", true, "012.34'56\""},
        {CtlHA, "not an angle", false, ""},
        {CtlHA, "", true, ""},
        {CtlVA, "91.0000", true, "091.00'00\""},
        {CtlSetup, "7", false, ""},
        {CtlObsNo, "7", false, ""},
        {CtlFrom, "", false, ""},
    };
    for (const Case& k : cases) {
        // Builds a new Computation for each case, so an accepted edit does not reach the next one.
        SetUp();
        int row = ControlRow("A", "C");
        std::string before = control().TextMatrix(row, k.col);
        EXPECT_EQ(Type(row, k.col, k.typed), k.accepted) << k.col << " " << k.typed;
        // After a refusal the cell is compared with its earlier text, so the empty stored value in
        // those cases plays no part.
        EXPECT_EQ(control().TextMatrix(row, k.col), k.accepted ? k.stored : before)
            << k.col << " " << k.typed;
    }
}

TEST_F(Editing, AnSDEditRecomputesTheHorizontalDistanceAndMarksTheDataChanged) {
    int row = ControlRow("A", "C");
    // Cleared first, so that the flag checked at the end must have been set by this edit and not
    // by the loading of the data.
    c->run.bRawDataChanged = false;
    ASSERT_TRUE(Type(row, CtlSD, "120"));
    int at = ObservationRow(c->tables.VSHDist, control().TextMatrix(row, CtlObsNo));
    ASSERT_GE(at, 1);
    // The sight has a vertical angle of 90 degrees, so a slope distance of 120 gives exactly 120
    // on the horizontal.
    EXPECT_DOUBLE_EQ(CellNumber(c->tables.VSHDist, at, LnValue), 120);
    EXPECT_TRUE(c->run.bRawDataChanged);
}

TEST_F(Editing, ChangesDoNothingWhileBusy) {
    int row = ControlRow("A", "C");
    int at = ObservationRow(c->tables.VSHDist, control().TextMatrix(row, CtlObsNo));
    std::string before = c->tables.VSHDist.TextMatrix(at, LnValue);
    c->run.bBusy = true;
    // Writes the cell and calls the handler without Type, so the validator has no part in the
    // result. The control cell now holds 120, yet the distance table must keep its old value while
    // bBusy is set.
    control().SetTextMatrix(row, CtlSD, "120");
    gridCONTROL_CellChanged_Handler(*c, row, CtlSD);
    EXPECT_EQ(c->tables.VSHDist.TextMatrix(at, LnValue), before);
}

TEST_F(Editing, RenamingASetupStationMovesTheWholeSetupAndKeepsUsedStations) {
    int row = ControlRow("A", "B");
    // The edit touches one row, but the from station belongs to the set-up, so the row from A to C
    // must change to Q with it. A itself is still the target of the sight from B.
    ASSERT_TRUE(Type(row, CtlFrom, "Q"));
    EXPECT_EQ(ControlRow("Q", "C") >= 1, true) << "the set-up's other observation follows";
    Grid& stations = c->tables.STNGrid;
    int q = stations.FindRow("Q", 1, StnName, true);
    ASSERT_GE(q, 1);
    // A is still observed from B, so it stays.
    EXPECT_GE(stations.FindRow("A", 1, StnName, true), 1);
    // The station solving may place Q at once; what the upkeep wrote is the start height.
    EXPECT_DOUBLE_EQ(CellNumber(stations, q, StnZ), 42);
}

TEST_F(Editing, AStationNoLongerObservedLeavesTheStationTable) {
    int row = ControlRow("B", "A");
    // The target A becomes Z, which brings Z into the station table. A keeps its row because it is
    // still the station of the first set-up. When Z then becomes Y, no observation names Z any
    // more and its row goes.
    ASSERT_TRUE(Type(row, CtlTo, "Z"));
    // A is still the From of the first set-up.
    EXPECT_GE(c->tables.STNGrid.FindRow("A", 1, StnName, true), 1);
    ASSERT_TRUE(Type(row, CtlTo, "Y"));
    EXPECT_EQ(c->tables.STNGrid.FindRow("Z", 1, StnName, true), -1);
}

TEST_F(Editing, UntickingUseInTheControlTableUnticksTheObservationEverywhere) {
    int row = ControlRow("A", "C");
    const std::string obsNo = control().TextMatrix(row, CtlObsNo);
    // The box is changed first and the handler called afterwards, since the handler carries the
    // state it finds in the control row over to the other tables.
    SetTicked(control(), row, false);
    gridCONTROL_AfterEdit_UseSync(*c, row, CtlUse);
    EXPECT_TRUE(IsRowItalic(control(), row));
    // One observation appears in the distance, height difference and angle tables. Its box and its
    // italic type must change together in each, or the tables would disagree on whether it is
    // used.
    for (Grid* g : {&c->tables.VSHDist, &c->tables.VSVDist, &c->tables.VSHA}) {
        int at = ObservationRow(*g, obsNo);
        ASSERT_GE(at, 1);
        EXPECT_FALSE(IsTicked(*g, at));
        EXPECT_TRUE(IsRowItalic(*g, at));
    }
    // The line A-C had only this distance: it follows.
    int at = ObservationRow(c->tables.VSHDist, obsNo);
    // The parent row in the outline stands for the line. With its one distance unticked nothing is
    // left to use, so its own box must be cleared too.
    int line = c->tables.VSHDist.Outline().GetNodeRow(at, vn::grid::NodeParent);
    EXPECT_FALSE(IsTicked(c->tables.VSHDist, line));
}

TEST_F(Editing, ATargetsBoxInTheAngleTableFollowsItsObservations) {
    Grid& ha = c->tables.VSHA;
    int obs = ObservationRow(ha, control().TextMatrix(ControlRow("A", "C"), CtlObsNo));
    int target = ha.Outline().GetNodeRow(obs, vn::grid::NodeParent);
    ASSERT_GE(target, 1);
    // The click handler receives no position and works on the selected cell, so each click is
    // imitated by selecting first.
    ha.Selection().Select(target, 1);
    VSHA_Click_Handler(*c);
    EXPECT_TRUE(IsTicked(ha, target)) << "a click on a target has no lasting effect";
    // Clicking the observation is what changes the state. It is the target's only one in this
    // table, so the target's box and type follow it.
    ha.Selection().Select(obs, 1);
    VSHA_Click_Handler(*c);
    EXPECT_FALSE(IsTicked(ha, target));
    EXPECT_TRUE(IsRowItalic(ha, target));
}

TEST_F(Editing, OnlyTheCopyKeysCopy) {
    struct Case {
        int key, shift;
        bool copies;
    } cases[] = {{67, kCtrlState, true},  {88, kCtrlState, true},   {45, kCtrlState, true},
                 {86, kCtrlState, false}, {45, kShiftState, false}, {67, 0, false}};
    control().Selection().Select(1, CtlFrom, 2, CtlTo);
    // A full copy of the table, compared after the loop, so that a key which cut or pasted cells
    // would be noticed. The combinations show that the shift state counts as well as the key: 45
    // copies with Ctrl but not with Shift.
    const Grid before = control();
    for (const Case& k : cases) {
        std::string clip;
        EXPECT_EQ(CopyKeyClip(control(), k.key, k.shift, clip), k.copies) << k.key << "/" << k.shift;
        // Cells are parted by a tab and rows by a lone carriage return, with nothing after the
        // last row.
        if (k.copies) EXPECT_EQ(clip, "A\tB\rA\tC");
    }
    EXPECT_TRUE(control() == before) << "no key changes the table";
}

TEST_F(Editing, DoubleClickFindsTheControlRowOfObservationsOnly) {
    Grid& hdist = c->tables.VSHDist;
    // The last control row is the sight from B to A. Going from its observation number to the
    // distance table and back must end at this same row, while the group row above it belongs to
    // no single observation and gives -1.
    int last = control().Rows() - 1;
    int obs = ObservationRow(hdist, control().TextMatrix(last, CtlObsNo));
    hdist.Selection().Select(obs, 2);
    EXPECT_EQ(ControlRowOfObservation(*c, hdist), last);
    hdist.Selection().Select(hdist.Outline().GetNodeRow(obs, vn::grid::NodeParent), 2);
    EXPECT_EQ(ControlRowOfObservation(*c, hdist), -1);
}

TEST_F(Editing, ResetRemovesAssumedBearingsOnly) {
    // Both rows hold the same angle and differ only in the suffix, so the suffix alone must decide
    // which bearing the reset clears.
    control().SetTextMatrix(1, CtlBearing, "045.00'00\"(Assumed)");
    control().SetTextMatrix(2, CtlBearing, "045.00'00\"");
    c->run.bRawDataChanged = true;
    btnReset_Click_Handler(*c);
    EXPECT_EQ(control().TextMatrix(1, CtlBearing), "");
    EXPECT_EQ(control().TextMatrix(2, CtlBearing), "045.00'00\"");
    EXPECT_FALSE(c->run.bRawDataChanged);
}

TEST_F(Editing, UnSortThenReSortRestoresTheOrder) {
    // Makes the first row the largest distance, so the sort is certain to move it and the
    // restoring has something to undo.
    control().SetTextMatrix(1, CtlSD, "200");
    std::vector<std::string> before;
    for (int r = 1; r < control().Rows(); ++r) before.push_back(control().TextMatrix(r, CtlTo));
    int cols = control().Cols();
    // Despite its name, this call sorts the table by the given column, and ReSortGrid brings the
    // earlier order back. They work as a pair, and the column count must also be the same
    // afterwards.
    UnSortGrid(control(), CtlSD); // numeric: the first row goes last
    EXPECT_EQ(control().TextMatrix(control().Rows() - 1, CtlSD), "200");
    ReSortGrid(*c);
    EXPECT_EQ(control().Cols(), cols);
    for (int r = 1; r < control().Rows(); ++r) EXPECT_EQ(control().TextMatrix(r, CtlTo), before[r - 1]);
}

// The result has two kinds of nothing: an empty text for a place such as row 3, column 4, and no
// value at all for column 9 of the angle table. A caller must test for a value before reading it.
TEST(Tooltips, ByTableAndPlace) {
    EXPECT_EQ(*ObservationTooltip(ObservationTable::HA, 0, 5), "Observed Station(Round No:Face)");
    EXPECT_EQ(*ObservationTooltip(ObservationTable::VDist, 0, 6), "Observed Height Difference");
    EXPECT_EQ(*ObservationTooltip(ObservationTable::HDist, 0, 0),
              "Click button 1 to Expand/Collapse all the tree branches");
    EXPECT_EQ(*ObservationTooltip(ObservationTable::HDist, 3, 4), "");
    EXPECT_FALSE(ObservationTooltip(ObservationTable::HA, 0, 9));
}

} // namespace
} // namespace vn::compute
