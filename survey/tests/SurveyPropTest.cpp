// The survey properties pane: filling from the feature grid, the raw
// observation and attribute commits, the suppression boxes and a change of feature.
#include <gtest/gtest.h>

#include "SurveyEditFixture.h"
#include "survey/SurveyEdits.h"
#include "survey/frmSurveyProp.h"

namespace vn::test {
namespace {

// Drives the pane's logic by hand: a test stores shots, builds the tree and shows a point, then
// sets a control's text and tag and calls its handler. Results are read from the raw and feature
// cells, the recorded drawing calls and the messages.
class SurveyPropTest : public SurveyEditFixture {
protected:
    SurveyPropTest() {
        for (const char* key : {"7", "8", "9"}) grids.rcol(key, true);
        // Set again because the columns 7, 8 and 9 were added after the base fixture was made.
        grids.SetFieldorder();
    }
    // Shows the point of the id.
    void ShowPoint(const std::string& id) {
        // PointRow gives -1 for an id the tree lacks, so Build() has to come first; init() then
        // fills the pane from this current row.
        grids.gridFeat.SetRow(PointRow(id));
        pane.init();
    }

    // Declared before the pane, which is constructed with it and destroyed first.
    survey::SurveyEdits edits{grids};
    frmSurveyProp pane{grids, edits};
};

TEST_F(SurveyPropTest, InitFillsThePaneAndTwoSelectedRawRowsDisableIt) {
    Shot("1", "KB", 10, 20);
    int b = Shot("2", "KB", 11, 21);
    Shot("3", "TR");
    Build();
    // Lower case on purpose: the symbol box must be ticked for "sym:no" as well as for the
    // "SYM:NO" the pane itself writes.
    grids.gridFeat.SetTextMatrix(PointRow("2"), FieldOrder.FeatAttribute, "DIM1:0.5 sym:no");
    ShowPoint("2");
    EXPECT_TRUE(pane.Enabled);
    EXPECT_TRUE(pane.controlsEnabled);
    EXPECT_EQ(pane.txtID.text, "2");
    EXPECT_EQ(pane.txtXYZ.text, XYZ(b));
    ASSERT_GE(pane.cboFeats.index, 0);
    EXPECT_EQ(pane.cboFeats.items[pane.cboFeats.index], "KERB");
    EXPECT_TRUE(pane.chkSuppSym);
    EXPECT_FALSE(pane.chkSuppAnno);
    for (const auto& item : pane.cboFeats.items) EXPECT_NE(item, "Global Settings");

    // With two raw rows selected the pane itself stays enabled; only its controls are switched
    // off.
    grids.gridRAW.SetIsSelected(1, true);
    grids.gridRAW.SetIsSelected(2, true);
    pane.init();
    EXPECT_TRUE(pane.Enabled);
    EXPECT_FALSE(pane.controlsEnabled);

    // No current row: the pane stays disabled and keeps its texts.
    grids.gridFeat.SetRow(0);
    pane.init();
    EXPECT_FALSE(pane.Enabled);
    EXPECT_EQ(pane.txtID.text, "2");
    // Unlike the texts, the box does not survive: it was ticked for point 2 and is cleared here.
    EXPECT_FALSE(pane.chkSuppSym);
}

TEST_F(SurveyPropTest, RawObservationWithRunsOfBlanksFillsItsThreeColumns) {
    Raw("SETUP", {{"5", "S1"}, {"373839", "0.000,0.000,0.000"}});
    int a = Raw("", {{"5", "1"}, {"4", "TR"}, {"7", "0.0000"}, {"8", "90.0000"}, {"9", "5"}});
    bool selectedOnly = false;
    grids.Shots().CoordinateShotsNow(0, selectedOnly);
    Build();
    ShowPoint("1");
    EXPECT_EQ(pane.txtRaw.text, "0.0000 90.0000 5");
    pane.Label3_Click();
    EXPECT_TRUE(pane.txtRaw.visible);
    EXPECT_FALSE(pane.txtXYZ.visible);
    pane.txtRaw.text = "123.4  45.5   10.2";
    // Leaving the box commits only when its tag is "*", so the new text alone must not reach the
    // cells.
    pane.txtRaw_LostFocus(); // no change mark: nothing is written
    EXPECT_EQ(RawCell(a, "9"), "5");
    pane.txtRaw.tag = "*";
    pane.txtRaw_LostFocus();
    EXPECT_EQ(RawCell(a, "7"), "123.4");
    EXPECT_EQ(RawCell(a, "8"), "45.5");
    EXPECT_EQ(RawCell(a, "9"), "10.2");
    // A single entry for both calls of the handler: the unmarked one must not redraw, and the
    // marked one redraws once although it writes three cells.
    EXPECT_EQ(drawing.calls,
              (std::vector<std::string>{"FullReprocessSingle " + std::to_string(PointRow("1"))}));
}

TEST_F(SurveyPropTest, XYZBoxWritesTwoOrThreeNumbersAndRefusesAnythingElse) {
    int a = Shot("1", "TR", 10, 20);
    grids.gridRAW.SetTextMatrix(a, grids.rcol("373839", true), "10,20,7.5");
    Build();
    const std::string frow = std::to_string(PointRow("1"));
    struct Case {
        const char* typed;
        const char* cell; // nullptr: refused
    };
    // A refusal covers a wrong count, an empty part, a wrong separator, trailing letters and
    // values that are not finite: 1e999 is beyond the range of a double.
    const Case cases[] = {
        {"11.5,21.25,8", "11.5,21.25,8"},
        {" 12 , 22 ", "12,22,7.5"}, // two numbers: the level stays
        {"", nullptr},
        {"13", nullptr},
        {"1,2,3,4", nullptr},
        {"1,,3", nullptr},
        {"1;2;3", nullptr},
        {"1 2 3", nullptr},
        {"x,2,3", nullptr},
        {"1,2,3m", nullptr},
        {"1,2,nan", nullptr},
        {"1e999,2", nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from the same cell, refilled box and empty recordings, so an accepted
        // value cannot leak into the next case.
        grids.gridRAW.SetTextMatrix(a, grids.rcol("373839", true), "10,20,7.5");
        ShowPoint("1");
        drawing.calls.clear();
        messages.messages.clear();
        pane.txtXYZ.text = c.typed;
        pane.txtXYZ.tag = "*";
        pane.txtXYZ_LostFocus();
        if (c.cell) {
            EXPECT_EQ(RawCell(a, "373839"), c.cell) << c.typed;
            EXPECT_EQ(drawing.calls, (std::vector<std::string>{"FullReprocessSingle " + frow})) << c.typed;
            EXPECT_TRUE(messages.messages.empty()) << c.typed;
        } else {
            EXPECT_EQ(RawCell(a, "373839"), "10,20,7.5") << c.typed;
            EXPECT_TRUE(drawing.calls.empty()) << c.typed;
            // ASSERT rather than EXPECT, since the next lines index the first message; a failure
            // here also ends the remaining cases.
            ASSERT_EQ(messages.messages.size(), 1u) << c.typed;
            EXPECT_NE(messages.messages[0].prompt.find("XYZ box"), std::string::npos) << c.typed;
            EXPECT_NE(messages.messages[0].prompt.find("nothing changed"), std::string::npos) << c.typed;
            EXPECT_EQ(pane.txtXYZ.text, "10,20,7.5") << c.typed; // the box shows the point again
        }
    }
}

TEST_F(SurveyPropTest, SuppressionBoxesAddAndRemoveTheirMarkers) {
    Shot("1", "TR");
    Build();
    grids.gridFeat.SetTextMatrix(PointRow("1"), FieldOrder.FeatAttribute, "DIM1:0.5");
    std::vector<std::string> toggles;
    // Build() gave point 1 the handle "P1", which is what the hook is expected to receive.
    pane.hooks.toggleVisLayer = [&](const std::string& handle, const std::string& types, bool visible) {
        toggles.push_back(handle + " " + types + (visible ? " on" : " off"));
    };
    ShowPoint("1");
    pane.chkSuppSym = true;
    pane.chkSuppSym_Click();
    EXPECT_EQ(FeatCell("1", FieldOrder.FeatAttribute), "DIM1:0.5 SYM:NO");
    pane.chkSuppSym = false;
    pane.chkSuppSym_Click();
    // Unticking removes the marker but keeps the blank put before it: "DIM1:0.5 SYM:NO" becomes
    // "DIM1:0.5 ".
    EXPECT_EQ(FeatCell("1", FieldOrder.FeatAttribute), "DIM1:0.5 ");
    pane.chkSuppAnno = true;
    pane.chkSuppAnno_Click();
    pane.chkSuppAnno = false;
    pane.chkSuppAnno_Click();
    // Ticking and unticking the other box also drops that left-over blank.
    EXPECT_EQ(FeatCell("1", FieldOrder.FeatAttribute), "DIM1:0.5");
    // The boxes suppress, so the layer flag is the opposite of the tick: ticked is off, unticked
    // is on.
    EXPECT_EQ(toggles, (std::vector<std::string>{"P1 SYM off", "P1 SYM on", "P1 TEXT off", "P1 TEXT on"}));

    // The template is appended to the box's text and the tag set to "*", which marks the box as
    // changed.
    pane.mnuAttrTemplate_Click(8);
    EXPECT_EQ(pane.txtATTR.text, "DIM1:0.5 ADJIO:0 ADJLR:0");
    EXPECT_EQ(pane.txtATTR.tag, "*");
}

TEST_F(SurveyPropTest, TargetHeightIsWrittenOnlyWhenItChangesAndHiddenWithoutItsColumn) {
    Raw("SETUP", {{"5", "S1"}, {"373839", "0.000,0.000,10.000"}});
    int a = Raw("", {{"5", "1"}, {"4", "TR"}, {"6", "1.5"}, {"7", "0.0000"}, {"8", "90.0000"}, {"9", "5"}});
    Build();
    ShowPoint("1");
    EXPECT_EQ(pane.txtTh.text, "1.5");
    pane.txtTh_LostFocus(); // unchanged
    EXPECT_EQ(RawCell(a, "6"), "1.5");
    // No "*" is set here: this box's tag holds the height itself, "2" after the commit, so a
    // differing text is enough to write.
    pane.txtTh.text = "2";
    pane.txtTh_LostFocus();
    EXPECT_EQ(RawCell(a, "6"), "2");
    EXPECT_EQ(pane.txtTh.tag, "2");

    frmLib otherLib;
    frmGrids bare(otherLib);
    bare.NewGrids();
    // Two raw columns leave no column "6", the case in which the height box and its label are
    // hidden.
    bare.gridRAW.SetCols(2);
    bare.SetFieldorder();
    frmSurveyProp hidden(bare, edits);
    bare.gridFeat.AddItem("1");
    // Level 3 makes the added row a point row, so init() has a point to show.
    bare.gridFeat.SetRowOutlineLevel(1, 3);
    bare.gridFeat.SetRow(1);
    hidden.init();
    EXPECT_FALSE(hidden.txtTh.visible);
    EXPECT_FALSE(hidden.lblThVisible);
    // The field order was last set from the bare grids, so it is set again from the fixture's own.
    grids.SetFieldorder();
}

TEST_F(SurveyPropTest, ChoosingTheSameFeatureChangesNothingAndAnotherMovesThePoint) {
    Shot("1", "KB", 0, 0);
    Shot("2", "KB", 1, 0);
    Shot("3", "KB", 2, 0);
    Build();
    ShowPoint("2");
    const std::string before = Strings();
    pane.cboFeats.tag = "*";
    // The tag says changed, but the choice is still the point's own feature, so neither the tree
    // nor the drawing may be touched.
    pane.cboFeats_LostFocus(); // KERB again
    EXPECT_EQ(Strings(), before);
    EXPECT_TRUE(drawing.calls.empty());

    // The lower-case name must still find WALL.
    pane.cboFeats.index = frmSurveyProp::FindInCombo(pane.cboFeats, "wall");
    pane.cboFeats.tag = "*";
    pane.cboFeats_LostFocus();
    EXPECT_NE(Strings(), before);
    // The point now sits in another row, and the pane's current feature row has to follow it
    // there.
    EXPECT_EQ(grids.GetRowsFeatureName(pane.CurrentFeatureRow()), "WALL");
    EXPECT_EQ(grids.gridFeat.TextMatrix(pane.CurrentFeatureRow(), 0), "2");
    EXPECT_FALSE(drawing.calls.empty());
}

} // namespace
} // namespace vn::test
