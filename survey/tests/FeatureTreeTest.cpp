// The feature tree built from coded shots: strings, their marks and points, the
// closing rules, stations, and the attribute lines written for the points.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>

#include "RawGridFixture.h"
#include "core/ProgressSteps.h"
#include "core/VnError.h"
#include "core/hosts/ProgressPort.h"
#include "survey/AttributeLine.h"
#include "survey/FeatureTreeBuilder.h"

namespace vn::test {
namespace {

// Gives every test a small library, takes raw shots as rows of the raw grid, lets
// CreateFeatureGrid turn them into the feature tree, and reads the tree back as short text that
// one line can compare. The tree has three outline levels below the header in row 0: a feature
// group at 1, its strings at 2 and their points at 3. GoogleTest constructs the fixture anew for
// each test, so a library change in one test does not reach the next.
class FeatureTreeTest : public RawGridFixture {
protected:
    // The codes differ in how their strings close: CLG after one point, SG after two and FR after
    // four, as ClosingRules expects. Features given "0" come out with the mark P, those given "1"
    // as numbered strings. Column 5 of a code is its method; the 18 of GT is what the rail tests
    // depend on.
    FeatureTreeTest() {
        Feature("CL", "1", {{3, "1"}});
        Code("CL", "CL");
        Code("CL", "CLG", {{2, "2"}});
        Code("CL", "CLW", {{5, "2"}});
        Feature("TREE", "0", {{3, "1"}});
        Code("TREE", "TREE");
        Feature("FRAME", "1");
        Code("FRAME", "FR", {{5, "19"}});
        Feature("SIGN", "0");
        Code("SIGN", "SG", {{5, "10"}});
        Feature("RAIL", "1");
        Code("RAIL", "GT", {{5, "18"}});
        // The same "0" as TREE and SIGN have, so stations read "STATION|P|A,B, " and not as a
        // numbered string.
        lib.gridLib.SetTextMatrix(lib.Table().Find("STATION"), 2, "0");
        grids.rcol("6", true);
    }
    // The record name stays empty here, where set-ups and controls pass their own. The row number
    // returned lets a test select or mark the shot it has just added.
    int Shot(const std::string& id, const std::string& code, const std::string& height = "") {
        return Raw("", {{"5", id}, {"4", code}, {"6", height}});
    }
    // "<text>|<mark>|<points>" for every string row, in tree order.
    std::string Strings() {
        // An ended string 1 with three points reads "CL|1!|1,2,3, ": a comma follows each point
        // and a space each string, so expected texts end in both. In the mark, ! is an ended
        // string, * one still open, } a filled frame and P a point feature.
        std::string out;
        const OrlithGrid& f = grids.gridFeat;
        for (int row = 1; row < f.Rows(); ++row) {
            // Passes over the groups, and also over the points, which the inner loop has already
            // written under their string.
            if (f.RowOutlineLevel(row) != 2) continue;
            out += f.TextMatrix(row, 0) + "|" + f.TextMatrix(row, FieldOrder.FeatModel2) + "|";
            for (int p = row + 1; p < f.Rows() && f.RowOutlineLevel(p) == 3; ++p)
                out += f.TextMatrix(p, 0) + ",";
            out += " ";
        }
        return out;
    }
    // Gives the first match, so a shot that belongs to two strings is found in the earlier one,
    // and -1 when the shot has no point. Attr hands the result straight to TextMatrix, so call it
    // for shots that are in the tree.
    int PointRow(const std::string& id) {
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            if (grids.gridFeat.RowOutlineLevel(row) == 3 && grids.gridFeat.TextMatrix(row, 0) == id)
                return row;
        return -1;
    }
    std::string Attr(const std::string& id) {
        return grids.gridFeat.TextMatrix(PointRow(id), FieldOrder.FeatAttribute);
    }
};

TEST_F(FeatureTreeTest, StartContinueEnd) {
    Shot("1", "CL1+"), Shot("2", "CL1"), Shot("3", "CL1-");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "CL|1!|1,2,3, ");
    EXPECT_EQ(grids.gridFeat.TextMatrix(1, 0), "CL Features");
    // PointRow("2") is row 4, after the group, the string and point 1. With false the id carries
    // the number of the row's own string, with true the number after it.
    EXPECT_EQ(grids.mkStringId(PointRow("2"), false), "CL#1");
    EXPECT_EQ(grids.mkStringId(2, true), "CL#2");
    // A full build turns undo recording off once and on once, in that order.
    EXPECT_EQ(shell.undoSwitches, (std::vector<bool>{false, true}));
    // The time the build took is told with its unit.
    const std::regex timed("Features Created in [0-9.]+ seconds");
    EXPECT_TRUE(std::any_of(shell.feedback.begin(), shell.feedback.end(), [&](const std::string& line) {
        return std::regex_match(line, timed);
    })) << testing::PrintToString(shell.feedback);
}

// A code written on a shot that the library does not know (a merged or
// recoded shot, a library replaced) is given a section with the default styles
// and named: the shot stays a feature (the uncoded shot after it joins it, as
// after any code), in a full and in a selected build.
TEST_F(FeatureTreeTest, ShotsWithCodesTheLibraryDoesNotKnowAreKeptAndNamed) {
    Shot("1", "CL1"), Shot("2", "HEDGE"), Shot("3", "HEDGE"), Shot("4", "");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "CL|1*|1, HEDGE|P|2,3,4, ");
    EXPECT_NE(std::find(shell.feedback.begin(), shell.feedback.end(),
                        "Field codes not in the library, added to it with default styles: HEDGE"),
              shell.feedback.end())
        << testing::PrintToString(shell.feedback);

    const int added = Shot("5", "WALL7");
    // Selecting the new row alone limits the second build to shot 5. The feedback is cleared as
    // well, so the WALL7 message found below must come from that build.
    for (int row = 1; row < grids.gridRAW.Rows(); ++row) grids.gridRAW.SetIsSelected(row, row == added);
    shell.feedback.clear();
    grids.CreateFeatureGrid(false);
    EXPECT_GE(PointRow("5"), 0);
    EXPECT_NE(std::find(shell.feedback.begin(), shell.feedback.end(),
                        "Field codes not in the library, added to it with default styles: WALL7"),
              shell.feedback.end())
        << testing::PrintToString(shell.feedback);
}

TEST_F(FeatureTreeTest, LeadingSeparatorEndsTheStringAndUncodedShotsJoin) {
    Shot("1", "CL1"), Shot("2", ""), Shot("3", ",TREE");
    grids.CreateFeatureGrid(true);
    // Shot 3 lands in two strings. The empty part before the comma joins it to the open CL string
    // like an uncoded shot, the separator ends that string, and TREE then takes the same shot as
    // its own point.
    EXPECT_EQ(Strings(), "CL|1!|1,2,3, TREE|P|3, ");
}

TEST_F(FeatureTreeTest, AStartOnAnOpenNumberBeginsANewString) {
    Shot("1", "CL1"), Shot("2", "CL1"), Shot("3", "CL1+"), Shot("4", "CL1");
    grids.CreateFeatureGrid(true);
    // The + ends the first string at two points and opens another under the same number, so a
    // feature name and number together do not identify one string.
    EXPECT_EQ(Strings(), "CL|1!|1,2, CL|1*|3,4, ");
}

TEST_F(FeatureTreeTest, ClosingRules) {
    Shot("1", "CLG1"), Shot("2", "CL1");
    // Five frames run one past the limit and four signs fill theirs exactly: F0 to F3 close a
    // frame and F4 opens the next, while S0 to S3 give two full pairs. The differing side texts do
    // not split a frame.
    for (int i = 0; i < 5; ++i) Shot("F" + std::to_string(i), "FR1 side " + std::to_string(i));
    for (int i = 0; i < 4; ++i) Shot("S" + std::to_string(i), "SG");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "CL|1!|1, CL|1*|2, FRAME|1}|F0,F1,F2,F3, FRAME|1*|F4, SIGN|P|S0,S1, SIGN|P|S2,S3, ");
}

TEST_F(FeatureTreeTest, StationsOnceAndTheirShots) {
    Raw("SETUP", {{"5", "A"}});
    // Station A comes in twice, as set-up and as control, but gives one point.
    Raw("CONTROL", {{"5", "A"}});
    Raw("CONTROL", {{"5", "B"}});
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(Strings(), "STATION|P|A,B, ");
}

TEST_F(FeatureTreeTest, HighTargetHeightsLeaveTheSurfaceModel) {
    // Heights 1.5, 99, blank and 2 give 1, 0, 0 and 1. The blank height of shot 3 goes with the 99
    // before it, not with the low heights, and the 2 of shot 4 brings the points back into the
    // model.
    Shot("1", "CL1", "1.5"), Shot("2", "CL1", "99"), Shot("3", "CL1"), Shot("4", "CL1", "2");
    grids.CreateFeatureGrid(true);
    std::string models;
    for (const char* id : {"1", "2", "3", "4"})
        models += grids.gridFeat.TextMatrix(PointRow(id), FieldOrder.FeatModel);
    EXPECT_EQ(models, "1001");
}

TEST_F(FeatureTreeTest, NoLiveShotsGiveTheHeaderOnly) {
    // A row without shot data makes no point, yet the header row must survive, hence a count of 1
    // and not 0.
    Raw("DATA", {});
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(grids.gridFeat.Rows(), 1);
}

TEST_F(FeatureTreeTest, AttributeLines) {
    Shot("1", "CL1 L0.5"), Shot("2", "CLW2 2 0.5"), Shot("3", "CL3");
    grids.rcol("91", true);
    // Raw row 0 is the header, so row 3 is shot 3.
    grids.gridRAW.SetTextMatrix(3, grids.rcol("91", false), "a b");
    grids.CreateFeatureGrid(true);
    // An offset to the left is written as a negative ADJLR.
    EXPECT_EQ(Attr("1"), "ADJLR:-0.5");
    // The typed order is not the written order: the first dimension, 2, becomes SPR and the
    // second, 0.5, becomes GIR, which stands first in the line.
    EXPECT_EQ(Attr("2"), "GIR:0.5 SPR:2");
    // The quotes hold a value with a space together as one token.
    EXPECT_EQ(Attr("3"), "DIM1:'a b'");
}

// The rail rows of a method-18 shot are removed after the walk, and every raw
// reference still names its own shot.
TEST_F(FeatureTreeTest, RailRowsAreRemovedWithTheReferencesShifted) {
    // The rails take raw rows 3 and 4. Once they are gone shot 9 moves from row 5 to row 3, so the
    // reference in its point has to drop by two, and the header with three shots makes four rows.
    Shot("1", "CL1"), Shot("7", "GT1"), Shot("7LRAIL", "CL1"), Shot("7RRAIL", "CL1"), Shot("9", "CL1");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(grids.gridRAW.Rows(), 4);
    for (int row = 1; row < grids.gridFeat.Rows(); ++row) {
        if (grids.gridFeat.RowOutlineLevel(row) != 3) continue;
        int raw = std::stoi(grids.gridFeat.TextMatrix(row, FieldOrder.FeatRaw));
        EXPECT_EQ(RawCell(raw, "5"), grids.gridFeat.TextMatrix(row, 0));
    }
}

// A full build that fails part-way (an adjusted shot recoordinated under a
// set-up whose scale is no number) still turns undo recording back on.
TEST_F(FeatureTreeTest, AFailedBuildTurnsUndoRecordingBackOn) {
    Raw("SETUP", {{"373839", "0,0,0"}, {"HA+", "abc"}});
    Shot("1", "CL1"), Shot("2", "CL1");
    // The set-up is row 1, so row 3 is shot 2. The "1" marks it as adjusted, which sends the build
    // to the set-up's "abc".
    grids.gridRAW.SetTextMatrix(3, grids.rcol("72", true), "1");
    grids.rcol("73", true);
    EXPECT_THROW(grids.CreateFeatureGrid(true), VnError);
    EXPECT_EQ(shell.undoSwitches, (std::vector<bool>{false, true}));
    // A selected rebuild never touches the switch.
    shell.undoSwitches.clear();
    // Takes away the cause of the exception, so that the rebuild runs through and the check below
    // is about the switch alone.
    grids.gridRAW.SetTextMatrix(3, grids.rcol("72", false), "");
    grids.gridRAW.SetIsSelected(2, true);
    grids.CreateFeatureGrid(false);
    EXPECT_TRUE(shell.undoSwitches.empty());
}

} // namespace
} // namespace vn::test

namespace vn::test {
namespace {

TEST(AttributeLineTest, SetAttributeValue) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
        const char* result;
    };
    // A key already in the line gets its new value in place, and a missing key is appended after a
    // space. In the third case the quoted value is replaced whole although it contains a space,
    // and the new value is quoted too.
    const Case cases[] = {
        {"WIDL:1 WIDR:2", "WIDL:", "3", "WIDL:3 WIDR:2"},
        {"WIDR:2 WIDL:1", "WIDL:", "3", "WIDR:2 WIDL:3"}, // the last token is replaced too
        {"TXT:\"a b\" X:1", "TXT:", "c", "TXT:\"c\" X:1"},
        {"X:1", "WIDL:", "3", "X:1 WIDL:3"},
    };
    for (const Case& c : cases) {
        // A copy is needed because SetAttributeValue edits the line it is given.
        std::string line = c.line;
        AttributeLine::SetAttributeValue(line, c.key, c.value);
        EXPECT_EQ(line, c.result) << c.line;
    }
}

// Adds nothing to the fixture; the class gives these tests a suite name of their own.
class FeatureTreeLookupTest : public FeatureTreeTest {};

TEST_F(FeatureTreeLookupTest, RowsStringsAndHandles) {
    Shot("1", "CL1"), Shot("2", "CL1"), Shot("3", "CL1"), Shot("9", "CL2");
    grids.CreateFeatureGrid(true);
    OrlithGrid& f = grids.gridFeat;
    // Row 1 is the group, row 2 string CL1, rows 3 to 5 its points, row 6 string CL2 and row 7
    // point 9.
    int group = 1, string = 2, first = PointRow("1"), middle = PointRow("2"), last = PointRow("3");
    f.SetTextMatrix(string, FieldOrder.FeatHandle, "1A");
    f.SetTextMatrix(middle, FieldOrder.FeatHandle, "ff");
    EXPECT_EQ(grids.GetRowsFeatureName(group), "CL");
    EXPECT_EQ(grids.GetRowsFeatureName(middle), "CL");
    EXPECT_EQ(grids.GetRowsFeatureName(0), "");
    // Asked for a point, this gives the handle of the string above it, 1A, and not the point's own
    // ff.
    EXPECT_EQ(grids.GetRowsFeatureHandle(middle), "1A");
    EXPECT_EQ(grids.GetNodeDescription(middle), "2:CL");
    // The index tells the place among the points of a string: 1 for the first, 0 for one in
    // between, -1 for the last.
    EXPECT_EQ(grids.GetSpecialSiblingIndex(first), "1");
    EXPECT_EQ(grids.GetSpecialSiblingIndex(middle), "0");
    EXPECT_EQ(grids.GetSpecialSiblingIndex(last), "-1");
    // Handles match whatever their case: ff is found as FF here, and 2B as 2b below.
    EXPECT_EQ(grids.GetSurveyNode("FF")->Row(), middle);
    EXPECT_FALSE(grids.GetSurveyNode("77").has_value());
    EXPECT_EQ(shell.feedback.back(), "handle:77 not found");

    grids.gridDepends.SetCols(2);
    // The tab splits the item into two cells, the parent's handle and the child's. The lookup by
    // child goes from 2B to 1A and from there to the string row that carries 1A.
    grids.gridDepends.AddItem("1A\t2B");
    EXPECT_EQ(grids.GetSurveyHandle("2b"), "1A");
    EXPECT_EQ(grids.GetFeatNodeByAnyChildHandle("2B")->Row(), string);
    EXPECT_FALSE(grids.GetFeatNodeByAnyChildHandle("3C").has_value());
    EXPECT_EQ(shell.feedback.back(), "childhandle:3C not found");

    // A selected string counts along with its own points, so the three rows share one parent.
    // Point 9 belongs to CL2, and adding it leaves no single parent.
    f.SetIsSelected(first, true), f.SetIsSelected(string, true), f.SetIsSelected(last, true);
    EXPECT_EQ(grids.Selection().GetSingleParentNode()->Row(), string);
    f.SetIsSelected(PointRow("9"), true);
    EXPECT_FALSE(grids.Selection().GetSingleParentNode().has_value());

    // Rewrites the hexadecimal handles as decimal text: 1A is 1 * 16 + 10 = 26, ff is 255 and a
    // blank becomes 0. It comes last because the lookups above search for the hexadecimal form.
    grids.handlestolongs();
    EXPECT_EQ(f.TextMatrix(string, FieldOrder.FeatHandle), "26");
    EXPECT_EQ(f.TextMatrix(middle, FieldOrder.FeatHandle), "255");
    EXPECT_EQ(f.TextMatrix(group, FieldOrder.FeatHandle), "0");
}

TEST_F(FeatureTreeLookupTest, FirstInstancesAndRectangles) {
    Shot("1", "CL1"), Shot("2", "CL1"), Shot("1", "CL1");
    // Raw rows 1 and 3 both hold shot 1. A hidden row does not count, so hiding row 1 makes row 3
    // the first instance.
    EXPECT_TRUE(grids.isfirstInstrance("1", 1));
    EXPECT_FALSE(grids.isfirstInstrance("1", 3));
    grids.gridRAW.SetRowHidden(1, true);
    EXPECT_TRUE(grids.isfirstInstrance("1", 3));
    // The edges belong to the rectangle: x = 10 is inside and 10.001 is not.
    EXPECT_TRUE(SelectionSync::isbetween({10, 5}, {0, 0}, {10, 10}));
    EXPECT_FALSE(SelectionSync::isbetween({10.001, 5}, {0, 0}, {10, 10}));
}

} // namespace
} // namespace vn::test

namespace vn::test {
namespace {

// On generated code sequences the full build (assembled aside, written once)
// gives exactly the grid of the walk that adds each point in place.
class FeatureTreePropertyTest : public FeatureTreeTest {};

TEST_F(FeatureTreePropertyTest, FullBuildEqualsThePointByPointWalk) {
    // None of these codes has method 18. Such a shot would take its rail rows out of the raw grid
    // in the first build, and the two builds would then read different rows.
    const char* codes[] = {"CL1",  "CL1+",  "CL1-", "CL2",  "CL2+",       "",           ",TREE",
                           "CLG1", "FR1 x", "SG",   "TREE", "CL1 L0.5",   "CLW3 2 0.5", "TREE 1.5",
                           "CL",   "-",     "+",    "SG 2", "CL3 a b c d"};
    // The C++ standard fixes the output of mt19937 for a seed, so a sequence number in a failure
    // message can be run again. Adding, dropping or moving a draw changes the sequences that
    // follow.
    std::mt19937 random(17);
    for (int sequence = 0; sequence < 60; ++sequence) {
        grids.NewGrids();
        grids.rcol("6", true);
        // Gives 10 to 49 rows. With 30 possible ids, repeated shot ids are common, and they are
        // part of what is tested.
        int rows = 10 + static_cast<int>(random() % 40);
        for (int r = 0; r < rows; ++r) {
            // Picks 0 to 18 index the codes and 19 to 24 make stations, so the limit below must
            // follow the length of the list.
            int pick = static_cast<int>(random() % 25);
            std::string id = std::to_string(random() % 30);
            if (pick < 19) {
                int row = Shot(id, codes[pick], random() % 12 == 0 ? "99" : random() % 6 == 0 ? "1.5" : "");
                if (random() % 15 == 0) GridRows::SetItalic(grids.gridRAW, row, true);
            } else {
                Raw(pick % 2 ? "SETUP" : "CONTROL", {{"5", "S" + std::to_string(random() % 3)}});
            }
        }
        grids.CreateFeatureGrid(true);
        // Copied before the tree is cut back to its header. With every raw row then selected, the
        // second build starts from nothing and takes in the same rows.
        vn::grid::Grid full = grids.gridFeat.VSFlexgrid();
        grids.gridFeat.SetRows(1);
        for (int row = 1; row < grids.gridRAW.Rows(); ++row) grids.gridRAW.SetIsSelected(row, true);
        grids.CreateFeatureGrid(false);
        ASSERT_EQ(grids.gridFeat.VSFlexgrid(), full) << "sequence " << sequence;
    }
}

// A selected rebuild over the tree the grid already holds (the rows selected
// come in again, as an import appended to a project does): assembled aside from
// that tree, it gives exactly the grid of the walk that adds each point in
// place, keeps the rows the grid held (their identity too), and is undone in one
// step back to the tree before.
TEST_F(FeatureTreePropertyTest, SelectedRebuildOverATreeEqualsThePointByPointWalk) {
    const char* codes[] = {"CL1",  "CL1+",  "CL1-", "CL2",  "CL2+",     "",           ",TREE",
                           "CLG1", "FR1 x", "SG",   "TREE", "CL1 L0.5", "CLW3 2 0.5", "CL3 a b c d"};
    std::mt19937 random(29);
    // Runs the builder directly, to choose between the two ways: true adds the points in place and
    // gives the reference, false assembles the tree aside.
    auto rebuild = [&](bool inPlace) {
        FeatureTreeBuilder builder(grids.gridRAW, grids.gridFeat, lib, &shell,
                                   [](int, const std::string&) {});
        builder.SetSelectedBuildInPlace(inPlace);
        builder.Build(false, false);
    };
    for (int sequence = 0; sequence < 40; ++sequence) {
        grids.NewGrids();
        grids.rcol("6", true);
        const int rows = 10 + static_cast<int>(random() % 40);
        for (int r = 0; r < rows; ++r) {
            int pick = static_cast<int>(random() % 16);
            std::string id = std::to_string(random() % 30);
            if (pick < 14)
                Shot(id, codes[pick], random() % 6 == 0 ? "1.5" : "");
            else
                Raw(pick % 2 ? "SETUP" : "CONTROL", {{"5", "S" + std::to_string(random() % 3)}});
        }
        grids.CreateFeatureGrid(true);
        // About half the rows come in again, so rebuilt shots meet points that the tree already
        // holds.
        for (int row = 1; row < grids.gridRAW.Rows(); ++row)
            grids.gridRAW.SetIsSelected(row, random() % 2 == 0);
        const vn::grid::Grid before = grids.gridFeat.VSFlexgrid();
        // 0 stands for a tree with nothing below its header; the identity check further down is
        // then skipped.
        const std::uint32_t firstRowId = before.Rows() > 1 ? before.RowAt(1).id : 0;
        rebuild(true);
        const vn::grid::Grid inPlace = grids.gridFeat.VSFlexgrid();
        // Both rebuilds must start from the same tree, so the result of the first is replaced by
        // the copy.
        grids.gridFeat.VSFlexgrid() = before;
        grids.gridFeat.History().ResetUndo(); // the walk's own records
        // Opened after the reset, group 7 holds the changes of the second rebuild, and undoing it
        // once has to restore the whole tree.
        grids.gridFeat.History().StartUndoGroup(7);
        rebuild(false);
        ASSERT_EQ(grids.gridFeat.VSFlexgrid(), inPlace) << "sequence " << sequence;
        if (firstRowId != 0) {
            EXPECT_GE(grids.gridFeat.VSFlexgrid().RowOfId(firstRowId, 1), 1);
        }
        grids.gridFeat.History().Undo(7);
        ASSERT_EQ(grids.gridFeat.VSFlexgrid(), before) << "sequence " << sequence;
    }
}

} // namespace
} // namespace vn::test

namespace vn::test {
namespace {

using FeatureTreeRebuildTest = FeatureTreeTest;

// A selected rebuild of a method-18 shot removes its rail rows; the other points
// of the tree still name their own shots.
TEST_F(FeatureTreeRebuildTest, RailRowsInASelectedRebuild) {
    Shot("1", "CL1"), Shot("7", "TREE"), Shot("7LRAIL", "TREE"), Shot("7RRAIL", "TREE"), Shot("9", "CL1");
    grids.CreateFeatureGrid(true);
    // Coded as TREE, the rails went through the full build as ordinary points. Their group is
    // removed before their raw rows go. Point 9 stays, is not selected, and still has to follow
    // its shot from row 5 to row 3.
    FeatureRows::Find(grids.gridFeat, "TREE Features")->RemoveNode();
    grids.gridRAW.SetTextMatrix(2, grids.rcol("4", false), "GT1");
    grids.gridRAW.SetIsSelected(2, true);
    grids.CreateFeatureGrid(false);
    EXPECT_EQ(grids.gridRAW.Rows(), 4);
    // Without a count, a tree that had lost its points would pass the loop unnoticed.
    int checked = 0;
    for (int row = 1; row < grids.gridFeat.Rows(); ++row) {
        if (grids.gridFeat.RowOutlineLevel(row) != 3) continue;
        int raw = std::stoi(grids.gridFeat.TextMatrix(row, FieldOrder.FeatRaw));
        EXPECT_EQ(RawCell(raw, "5"), grids.gridFeat.TextMatrix(row, 0));
        ++checked;
    }
    EXPECT_EQ(checked, 3); // 1 and 9 of CL, 7 of RAIL
}

// The program's progress bar, its calls written down while the test lives.
class RecordingProgress final : public ProgressPort {
public:
    // The program holds a bare pointer to this object, so the destructor withdraws it before the
    // object is gone.
    RecordingProgress() { vn::SetProgressBar(this); }
    ~RecordingProgress() override { vn::SetProgressBar(nullptr); }
    void Start(const std::string& caption, double items) override {
        // The count is cut to a whole number, so that a call compares as plain text.
        calls.push_back(caption + " of " + std::to_string(static_cast<int>(items)));
    }
    void Step(double item) override { calls.push_back(std::to_string(static_cast<int>(item))); }
    void Finish() override { calls.push_back("finished"); }
    std::vector<std::string> calls;
};

TEST_F(FeatureTreeRebuildTest, ProgressAndAdjustedRecords) {
    RecordingProgress bar;
    Raw("SETUP", {{"373839", "0,0,0"}});
    // The header, one set-up and 1001 shots make 1003 rows, enough for a single progress report,
    // at 1001. Shot 0, in row 2, carries the offset O1.
    for (int i = 0; i < 1001; ++i) Shot(std::to_string(i), i == 0 ? "CL1 O1" : "CL1");
    grids.rcol("7", true), grids.rcol("8", true), grids.rcol("9", true);
    // A level sight of length 10 at angle 0 from a set-up at 0,0,0. The offset of 1 lengthens it,
    // so reprocessing gives 10 + 1 = 11 in the second coordinate.
    grids.gridRAW.SetTextMatrix(2, grids.rcol("7", false), "0.0000");
    grids.gridRAW.SetTextMatrix(2, grids.rcol("8", false), "90.0000");
    grids.gridRAW.SetTextMatrix(2, grids.rcol("9", false), "10");
    grids.CreateFeatureGrid(true);
    EXPECT_EQ(shell.commandLines, (std::vector<std::string>{"Sorting 1001/1003", ""}))
        << "the count is cleared when the build ends";
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"Creating Features of 1003", "1001", "finished"}));
    EXPECT_EQ(Attr("0"), "ADJIO:1");
    EXPECT_EQ(XYZ(2), ""); // no raw offset columns: the build leaves the shot to the reprocess
    grids.Shots().ReCoordinateAdjustedRecords();
    EXPECT_EQ(XYZ(2), "0.000,11.000,0.000");
}

} // namespace
} // namespace vn::test
