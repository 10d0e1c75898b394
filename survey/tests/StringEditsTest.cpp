// String edits on the feature tree: join, extend, break, reverse, insert, delete
// and switch of feature.
#include <gtest/gtest.h>

#include <functional>

#include "SurveyEditFixture.h"

namespace vn::test {
namespace {

class StringEditsTest : public SurveyEditFixture {
protected:
    // KERB 1: 1-4, KERB 2: 5-7, CL 1: 8-9, TREE: 10.
    void Strings3() {
        // Shots are added in id order, so on a raw grid that holds only its header the id equals
        // the raw row: point 6 sits in raw row 6. Several tests use the two interchangeably, so a
        // shot added earlier would shift them.
        for (const char* id : {"1", "2", "3", "4"}) Shot(id, "KB1");
        for (const char* id : {"5", "6", "7"}) Shot(id, "KB2");
        Shot("8", "CL1"), Shot("9", "CL1"), Shot("10", "TR");
        Build();
        // The text gives feature, label and point ids for each string, in tree order. A failed
        // ASSERT returns from this helper only, so the calling test still runs on.
        ASSERT_EQ(Strings(), "KERB|1*|1,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, ");
    }
    // Replies are queued ahead, so this must be called before the edit that asks.
    void Answer(int answer) { messages.answers.push_back(answer); }
    // The feature grid records under undo id 7, as while a command runs.
    void Recording() { grids.gridFeat.History().StartUndoGroup(7); }
    // The edit moved rows of the tree, yet the history stands: one undo of its
    // group gives the tree back.
    void ExpectOneUndoGivesBack(const std::string& tree) {
        EXPECT_FALSE(grids.gridFeat.History().CannotUndo());
        // The id must match the one in Recording. Only the tree's history is undone here; the raw
        // rows keep the edit, so a Build afterwards would not show the old state.
        grids.gridFeat.History().Undo(7);
        EXPECT_EQ(Strings(), tree);
    }
};

TEST_F(StringEditsTest, JoinEndToStartKeepsTheFirstStringsRow) {
    Strings3();
    const std::string site = Strings();
    Recording();
    // A string's own row lies directly above its first point. It is taken before the join, to
    // check afterwards that the same row still stands with handle S1.
    int kerb1 = PointRow("1") - 1;
    Answer(vb::Yes);
    grids.StringEdits().JoinStrings(PointRow("4"), PointRow("5"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Join KERB#1 to KERB#2"});
    EXPECT_EQ(Strings(), "KERB|1*|1,2,3,4,5,6,7, CL|1*|8,9, TREE|P|10, ");
    EXPECT_EQ(grids.gridFeat.TextMatrix(kerb1, FieldOrder.FeatHandle), "S1");
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"RemoveGeneratedFeaturesOf S1",
                                                       "RemoveGeneratedFeaturesOf S5", "Reprocess 16"}));
    EXPECT_EQ(cad.surveyCalls,
              (std::vector<std::string>{"TempHideConstruction", "DeleteFeatureCAD S1", "DeleteFeatureCAD S5",
                                        "MatchFeatGridSelection", "TempRestoreConstruction"}));
    EXPECT_EQ(Selected(grids.gridRAW), "1,2,3,4,5,6,7,"); // string 1 selected for the reprocess
    ExpectOneUndoGivesBack(site);
}

// Two starts cannot meet unless one string turns round: 5,6,7 becomes 7,6,5 and goes in front, so
// 5 lies next to 1 while the first string keeps its direction.
TEST_F(StringEditsTest, JoinStartToStartPutsTheSecondStringReversedFirst) {
    Strings3();
    Answer(vb::Yes);
    grids.StringEdits().JoinStrings(PointRow("1"), PointRow("5"));
    EXPECT_EQ(Strings(), "KERB|1*|7,6,5,1,2,3,4, CL|1*|8,9, TREE|P|10, ");
}

TEST_F(StringEditsTest, RefusedJoinsChangeNothing) {
    Strings3();
    std::string before = Strings();
    // The rows cover the header (0), one point given twice, the single TREE point, and an inner
    // point on either side: 2 within 1-4 and 6 within 5-7. They are looked up once, which holds
    // because no case may change the tree.
    struct Case {
        int row1, row2;
        const char* message;
    } cases[] = {
        {0, PointRow("5"), "Invalid Selection"},
        {PointRow("4"), PointRow("4"), "Invalid Selection"},
        {PointRow("10"), PointRow("5"), "Point 1 was not a string"},
        {PointRow("2"), PointRow("5"), "Point 1 is not the Start/End of a string"},
        {PointRow("4"), PointRow("6"), "Point 2 is not the Start/End of a string"},
    };
    for (const Case& c : cases) {
        // Messages gather over the whole test, so without this each case would also see those of
        // the cases before it.
        messages.messages.clear();
        grids.StringEdits().JoinStrings(c.row1, c.row2);
        EXPECT_EQ(Prompts(), std::vector<std::string>{c.message}) << c.message;
        EXPECT_EQ(Strings(), before);
    }
    Answer(vb::No); // declined
    grids.StringEdits().JoinStrings(PointRow("4"), PointRow("5"));
    EXPECT_EQ(Strings(), before);
    // Checked once at the end, this covers the five refusals and the declined join together: none
    // of them may have reached the drawing or the CAD side.
    EXPECT_TRUE(drawing.calls.empty());
    EXPECT_TRUE(cad.surveyCalls.empty());
}

// Choosing both ends of one string is a request to close it, whichever end comes first: rows 1 and
// 4 are tried in both orders. The declined second try must leave the single recorded close option
// as it was.
TEST_F(StringEditsTest, BothEndsOfOneStringAskToCloseIt) {
    Strings3();
    Answer(vb::Yes);
    grids.StringEdits().JoinStrings(PointRow("1"), PointRow("4"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Close KERB#1"});
    EXPECT_EQ(shell.closeOptions, std::vector<int>{1});
    Answer(vb::No);
    grids.StringEdits().JoinStrings(PointRow("4"), PointRow("1"));
    EXPECT_EQ(shell.closeOptions, std::vector<int>{1});
}

// Point 10 goes in front of 1 because the start of the string was chosen. It was the only TREE
// point, so the string it leaves and the feature's heading must go as well, or the tree would keep
// an empty feature.
TEST_F(StringEditsTest, ExtendToTheOnlyPointOfAPointFeatureRemovesItsString) {
    Strings3();
    Answer(vb::Yes);
    grids.StringEdits().JoinStrings(PointRow("1"), PointRow("10"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{
                             "Point 2 was not a string! Do you want to extend string to this point"});
    EXPECT_EQ(Strings(), "KERB|1*|10,1,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, ");
    EXPECT_FALSE(FeatureRows::Find(grids.gridFeat, "TREE Features").has_value());
    EXPECT_EQ(cad.surveyCalls.at(2), "DeletePointCAD P10");
}

TEST_F(StringEditsTest, BreakMakesANewOpenStringDrawnByItsTemporaryHandle) {
    Strings3();
    const std::string site = Strings();
    Recording();
    std::vector<std::string> selectedAtReprocess;
    // The selection is noted at the moment of each reprocess, because the edit selects one half,
    // reprocesses, then selects the other. Looking afterwards could show only the last selection.
    drawing.onReprocess = [&] { selectedAtReprocess.push_back(Selected(grids.gridRAW)); };
    grids.StringEdits().BreakString(PointRow("2"));
    // The break falls after the given point: 1,2 keep the old row and number, while 3,4 form a
    // string without a number, placed after the last KERB string.
    EXPECT_EQ(Strings(), "KERB|1*|1,2, KERB|2*|5,6,7, KERB|*|3,4, CL|1*|8,9, TREE|P|10, ");
    int added = PointRow("3") - 1;
    EXPECT_EQ(grids.gridFeat.TextMatrix(added, FieldOrder.FeatHandle), "999");
    // With no number to name it by, the new string's id is built from its row in the tree, so the
    // id is good only while that row stays put.
    EXPECT_EQ(grids.mkStringId(added, false), "KERB#" + std::to_string(added));
    EXPECT_EQ(drawing.calls,
              (std::vector<std::string>{"RemoveGeneratedFeaturesOf S1", "Reprocess 528", "Reprocess 528"}));
    EXPECT_EQ(selectedAtReprocess, (std::vector<std::string>{"1,2,", "3,4,"}));
    ExpectOneUndoGivesBack(site);
}

// Nothing follows point 4, so there is nothing to split off and no message is given. The message
// list at the end proves this too, as it holds only the two from the point feature and from row 0.
TEST_F(StringEditsTest, BreakAtTheLastPointChangesNothing) {
    Strings3();
    grids.StringEdits().BreakString(PointRow("4"));
    EXPECT_EQ(Strings(), "KERB|1*|1,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, ");
    EXPECT_TRUE(drawing.calls.empty());
    grids.StringEdits().BreakString(PointRow("10"));
    grids.StringEdits().BreakString(0);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"not a string", "Invalid Selection"}));
}

// A string split off must not lose widths set further back. Breaking after 3 makes 4 the first
// point of the new string; it has none of its own, so it takes those set at 1, the nearest earlier
// point that has any.
TEST_F(StringEditsTest, BreakOfAWidthsStringLendsTheWidthsInForce) {
    Strings3();
    for (const char* id : {"1", "2", "3", "4"})
        grids.gridFeat.SetTextMatrix(PointRow(id), FieldOrder.FeatMethod, "16");
    grids.gridFeat.SetTextMatrix(PointRow("1"), FieldOrder.FeatAttribute, "WIDL:1.5 WIDR:2.5");
    grids.StringEdits().BreakString(PointRow("3")); // the break point is not looked at
    EXPECT_EQ(FeatCell("4", FieldOrder.FeatAttribute), " WIDL:1.5 WIDR:2.5");
    // The string is now 1,2,3 and its only widths are replaced by another attribute. That
    // attribute must not be lent to 2, which stays blank.
    grids.gridFeat.SetTextMatrix(PointRow("1"), FieldOrder.FeatAttribute, "THICK:0.3");
    grids.StringEdits().BreakString(PointRow("1")); // 2 follows and has no widths; nothing earlier has any
    EXPECT_EQ(FeatCell("2", FieldOrder.FeatAttribute), "");
}

// A curve code belongs to a stretch between points, so turning the string round cannot simply
// carry it along with its point. Before, 1 holds 2 and 2 holds 3; afterwards, read in the new
// order 4,3,2,1, the codes are 0,1,4,2, so 3 has gained one and the code at 2 has changed.
TEST_F(StringEditsTest, ReverseMovesCurveCodesToTheirSegments) {
    Strings3();
    const std::string site = Strings();
    Recording();
    grids.gridFeat.SetTextMatrix(PointRow("2"), FieldOrder.FeatCurve, "3");
    grids.gridFeat.SetTextMatrix(PointRow("1"), FieldOrder.FeatCurve, "2");
    grids.StringEdits().ReverseString(PointRow("2"));
    EXPECT_EQ(Strings(), "KERB|1*|4,3,2,1, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, ");
    std::string curves;
    for (const char* id : {"4", "3", "2", "1"}) curves += FeatCell(id, FieldOrder.FeatCurve) + ",";
    EXPECT_EQ(curves, "0,1,4,2,");
    EXPECT_EQ(drawing.calls, std::vector<std::string>{"Reprocess 528"});
    EXPECT_EQ(cad.surveyCalls.front(), "DeleteFeatureCAD S1");
    ExpectOneUndoGivesBack(site);
}

TEST_F(StringEditsTest, InsertBeforeOrAfterTheFirstPointAndUndo) {
    Strings3();
    Raw("INFO"); // the new shot's id is the count of rows below the header: 11
    // Counted after the INFO row is added and before recording starts, so the undo must come back
    // to exactly these numbers.
    int rawRows = grids.gridRAW.Rows(), featRows = grids.gridFeat.Rows();
    // An insertion adds a row to both grids, so both histories must record it, under the same
    // group id.
    grids.gridRAW.History().SetIsUndoEnabled(true), grids.gridFeat.History().SetIsUndoEnabled(true);
    grids.gridRAW.History().StartUndoGroup(7), grids.gridFeat.History().StartUndoGroup(7);
    int row = PointRow("1");
    Answer(vb::Yes);
    grids.StringEdits().insertSurveyStringNode(row, {5, 6, 7});
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Insert New Node At VERY Beginning of String"});
    // The call moves the caller's row along: the new point goes in above point 1 and pushes it
    // down, and the variable must still lead to point 1.
    EXPECT_EQ(row, PointRow("1"));
    EXPECT_EQ(Strings(), "KERB|1*|11,1,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, ");
    EXPECT_EQ(RawCell(12, "4"), "KB#1");
    EXPECT_EQ(XYZ(12), "5.000,6.000,7.000");
    // The INFO row makes id and raw row differ: the new shot has id 11 but stands in raw row 12,
    // and the tree must store the row, not the id.
    EXPECT_EQ(FeatCell("11", FieldOrder.FeatRaw), "12");
    EXPECT_EQ(FeatCell("11", FieldOrder.FeatHandle), "P1");
    EXPECT_EQ(drawing.calls, std::vector<std::string>{"FullReprocessSelected"});

    grids.gridFeat.History().Undo(7), grids.gridRAW.History().Undo(7);
    EXPECT_EQ(grids.gridRAW.Rows(), rawRows);
    EXPECT_EQ(grids.gridFeat.Rows(), featRows);
    EXPECT_EQ(Strings(), "KERB|1*|1,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, ");

    // The row was moved by the insertion that has just been undone, so it has to be looked up
    // again.
    row = PointRow("1");
    Answer(vb::No);
    grids.StringEdits().insertSurveyStringNode(row, {1, 1, 1});
    EXPECT_EQ(Strings(), "KERB|1*|1,11,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, ");
    Answer(vb::Cancel);
    grids.StringEdits().insertSurveyStringNode(row, {1, 1, 1});
    // The one extra row is from the insertion answered with No; Cancel must add none.
    EXPECT_EQ(grids.gridRAW.Rows(), rawRows + 1);
}

TEST_F(StringEditsTest, DeletePointMarksItDeletedAndRetriangulates) {
    Strings3();
    UseSurfaceModel();
    EXPECT_EQ(grids.StringEdits().deleteFeature("nothing", true), 0);
    EXPECT_EQ(grids.StringEdits().deleteFeature("S1", true), 0);  // a string, not a point
    EXPECT_EQ(grids.StringEdits().deleteFeature("P10", true), 0); // no string to select
    EXPECT_EQ(grids.StringEdits().deleteFeature("P2", true), 1);
    // Deleting keeps the point's row in both grids and marks it by italic text in the first
    // column, which is why PointRow can still find point 2 afterwards.
    EXPECT_TRUE(grids.gridRAW.Cell(vn::grid::CellSetting::FontItalic, 2, 0).AsBoolean());
    EXPECT_TRUE(grids.gridFeat.Cell(vn::grid::CellSetting::FontItalic, PointRow("2"), 0).AsBoolean());
    EXPECT_EQ(Selected(grids.gridRAW), "1,3,4,"); // the string, without its deleted point
    ASSERT_EQ(surface.pointSettings.size(), 2u);
    EXPECT_EQ(surface.pointSettings[1].value, "0");
    EXPECT_EQ(surface.triangulations.size(), 2u);
}

TEST_F(StringEditsTest, SwitchFeature) {
    Strings3();
    const std::string site = Strings();
    Recording();
    bool oldWasString = false, newIsString = false;
    std::string oldHandle, newHandle;
    // Into an existing feature: after the last point of a lower raw row.
    grids.StringEdits().SwitchFeature(PointRow("6"), "CL", oldWasString, newIsString, oldHandle, newHandle);
    EXPECT_EQ(Strings(), "KERB|1*|1,2,3,4, KERB|2*|5,7, CL|1*|6,8,9, TREE|P|10, ");
    EXPECT_TRUE(oldWasString && newIsString);
    EXPECT_EQ(oldHandle, "S5");
    EXPECT_EQ(newHandle, "S8");
    // The only point of a feature to a feature the tree lacks: three rows go.
    int rows = grids.gridFeat.Rows();
    grids.StringEdits().SwitchFeature(PointRow("10"), "WALL", oldWasString, newIsString, oldHandle,
                                      newHandle);
    EXPECT_FALSE(FeatureRows::Find(grids.gridFeat, "TREE Features").has_value());
    EXPECT_EQ(grids.gridFeat.Rows(), rows); // three gone, three added
    EXPECT_NE(Strings().find("WALL|"), std::string::npos);
    EXPECT_FALSE(oldWasString);
    // For a point feature the old handle is that of the point itself, not of a string.
    EXPECT_EQ(oldHandle, "P10");
    // Both switches were recorded under the one group, so a single undo must reverse them
    // together.
    ExpectOneUndoGivesBack(site);
    // A feature the library lacks.
    std::string before = Strings();
    // The feature is looked up before any row is moved: the message is shown, the exception leaves
    // the call, and the tree is as before.
    EXPECT_THROW(grids.StringEdits().SwitchFeature(PointRow("1"), "NOPE", oldWasString, newIsString,
                                                   oldHandle, newHandle),
                 VnError);
    EXPECT_EQ(Prompts().back(), "No Lib Info Found");
    EXPECT_EQ(Strings(), before);
}

// Each edit is kept through a build of the tree from the raw rows (a
// reprocess), the strings' marks and the curve codes a reversal turned too; a
// second build changes nothing more.
TEST_F(StringEditsTest, EveryStringEditSurvivesABuildFromTheRawRows) {
    struct Case {
        const char* name;
        // Held as a function because the edit may run only after its own case has laid out the
        // strings; rows looked up while the table is built would belong to no tree yet.
        std::function<void()> edit;
        const char* tree;
    } cases[] = {
        {"join end to start",
         [this] {
             Answer(vb::Yes);
             grids.StringEdits().JoinStrings(PointRow("4"), PointRow("5"));
         },
         "KERB|1*|1,2,3,4,5,6,7, CL|1*|8,9, TREE|P|10, "},
        {"join start to start",
         [this] {
             Answer(vb::Yes);
             grids.StringEdits().JoinStrings(PointRow("1"), PointRow("5"));
         },
         "KERB|1*|7,6,5,1,2,3,4, CL|1*|8,9, TREE|P|10, "},
        {"extend to a point of a point feature",
         [this] {
             Answer(vb::Yes);
             grids.StringEdits().JoinStrings(PointRow("1"), PointRow("10"));
         },
         "KERB|1*|10,1,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, "},
        {"break", [this] { grids.StringEdits().BreakString(PointRow("2")); },
         "KERB|1*|1,2, KERB|2*|5,6,7, KERB|*|3,4, CL|1*|8,9, TREE|P|10, "},
        {"reverse",
         [this] {
             // The code gives the reversal something to turn, so the comparison after the build
             // has a curve code that could be lost.
             grids.gridFeat.SetTextMatrix(PointRow("2"), FieldOrder.FeatCurve, "3");
             grids.StringEdits().ReverseString(PointRow("2"));
         },
         "KERB|1*|4,3,2,1, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, "},
        {"insert a point",
         [this] {
             Raw("INFO"); // the new shot's id is the count of rows below the header: 11
             int row = PointRow("1");
             Answer(vb::No);
             grids.StringEdits().insertSurveyStringNode(row, {1, 1, 1});
         },
         "KERB|1*|1,11,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the header is left, so the next case's shots again start at raw row 1 and no marks
        // from the case before can reach its build.
        grids.gridRAW.SetRows(1);
        Strings3();
        c.edit();
        ASSERT_EQ(Strings(), c.tree);
        // Read by point id rather than in string order, so the same four cells are compared before
        // and after the build, wherever the edit put the points.
        std::string curves;
        for (const char* id : {"1", "2", "3", "4"}) curves += FeatCell(id, FieldOrder.FeatCurve) + ",";
        Build();
        EXPECT_EQ(Strings(), c.tree);
        std::string rebuilt;
        for (const char* id : {"1", "2", "3", "4"}) rebuilt += FeatCell(id, FieldOrder.FeatCurve) + ",";
        EXPECT_EQ(rebuilt, curves);
        Build();
        EXPECT_EQ(Strings(), c.tree);
    }
}

// A shot coded for an edited string after the edit joins it after the edited
// points; a point whose code now names another feature leaves its edited
// string; an undo of the edit takes its marks back with it.
TEST_F(StringEditsTest, AnEditedStringFollowsLaterShotsCodeChangesAndUndo) {
    Strings3();
    grids.gridRAW.History().SetIsUndoEnabled(true), grids.gridFeat.History().SetIsUndoEnabled(true);
    grids.gridRAW.History().StartUndoGroup(7), grids.gridFeat.History().StartUndoGroup(7);
    Answer(vb::Yes);
    grids.StringEdits().JoinStrings(PointRow("1"), PointRow("5"));
    // A group of its own keeps the later shot and code change apart from the join, so the two can
    // be taken back in turn, newest first.
    grids.gridRAW.History().StartUndoGroup(8);
    Shot("11", "KB1");
    // Only the raw code changes; the tree learns of it at the next Build, which takes 6 out of the
    // joined run 7,6,5 and leaves 7,5.
    grids.gridRAW.SetTextMatrix(6, grids.rcol("4", false), "WL1"); // point 6
    Build();
    EXPECT_EQ(Strings(), "KERB|1*|7,5,1,2,3,4,11, WALL|1*|6, CL|1*|8,9, TREE|P|10, ");

    grids.gridRAW.History().Undo(8);
    grids.gridRAW.History().Undo(7);
    // The tree's history is not undone. The old strings come back from the raw rows alone, which
    // shows that the join's marks were kept there and went with the undo.
    Build();
    EXPECT_EQ(Strings(), "KERB|1*|1,2,3,4, KERB|2*|5,6,7, CL|1*|8,9, TREE|P|10, ");
}

TEST_F(StringEditsTest, InsertionLocationSkipsEmptyStrings) {
    Strings3();
    OrlithNode group = *FeatureRows::Find(grids.gridFeat, "KERB Features");
    group.AddNode(vn::grid::NodeLastChild, "KERB", ""); // a string without points
    // The search runs over all strings of the group: the last point with a raw row below 6 is 5,
    // in the second string. For raw row 1 there is no lower one, so no place is returned.
    EXPECT_EQ(grids.StringEdits().FindInsertionLocation(group, 6)->text(), "5");
    EXPECT_FALSE(grids.StringEdits().FindInsertionLocation(group, 1).has_value());
}

} // namespace
} // namespace vn::test

namespace vn::test {
namespace {

// Each edited string takes the number one above the highest any raw row's
// mark names, read from every row's marks here: after edits, an undo that
// takes the highest back, marks cleared and shots added.
TEST_F(StringEditsTest, AnEditedStringTakesTheNumberAboveEveryMarkAfterUndoAndNewShots) {
    Strings3();
    const int idCol = grids.rcol("5", false);
    const auto rawOf = [&](const std::string& id) {
        for (int row = 1; row < grids.gridRAW.Rows(); ++row)
            if (grids.gridRAW.TextMatrix(row, idCol) == id) return row;
        return -1;
    };
    // Reads the number at the front of the cell's data, where atoi stops at the first character
    // that is not a digit. The pointer is not checked, so this may be asked only for a point whose
    // string has been edited.
    const auto numberOf = [&](const std::string& id) {
        const int raw = rawOf(id);
        return std::atoi(grids.gridRAW.VSFlexgrid().CellPropsAt(raw, idCol)->data.Text().c_str());
    };
    const auto highest = [&] {
        int most = 0;
        for (int row = 1; row < grids.gridRAW.Rows(); ++row) {
            const auto* props = grids.gridRAW.VSFlexgrid().CellPropsAt(row, idCol);
            const std::string marks = props ? props->data.Text() : std::string();
            // Marks are parted by semicolons and each starts with its number, ended by a comma.
            // With "3,a;12,b" the first pass reads 3 and the second 12, so 12 is the highest. A
            // row without marks adds nothing, and a grid without any gives 0, making the first
            // number 1.
            for (std::string_view rest = marks; !rest.empty();) {
                most = std::max(most, std::atoi(std::string(rest.substr(0, rest.find(','))).c_str()));
                const std::size_t end = rest.find(';');
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            }
        }
        return most;
    };
    GridUndoHistory& history = grids.gridRAW.History();
    history.SetIsUndoEnabled(true);
    struct Step {
        const char* name;
        std::function<void()> change; // before the edit
        const char* point;            // the first point of the string reversed
    };
    const std::vector<Step> steps = {
        {"a first edit", [] {}, "1"},
        {"a second", [] {}, "5"},
        {"a third", [] {}, "8"},
        {"after the last two undone", [&] { history.Undo(3), history.Undo(2); }, "2"},
        {"after marks cleared",
         [&] {
             grids.gridRAW.SetCell(vn::grid::CellSetting::Data, rawOf("1"), idCol, rawOf("4"), idCol,
                                   vn::grid::GridValue());
         },
         "8"},
        {"after a shot added", [&] { Shot("11", "TR"); }, "6"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        steps[i].change();
        // Worked out after the step's change but before the edit, as the edit writes the very
        // number being checked.
        const int above = highest() + 1;
        history.StartUndoGroup(static_cast<std::int32_t>(i + 1));
        grids.StringEdits().ReverseString(PointRow(steps[i].point));
        EXPECT_EQ(numberOf(steps[i].point), above);
    }
}

} // namespace
} // namespace vn::test
