/*
 * Drives frmGeneral without a window: a test configures the dialog for a frame number, sets
 * control fields as a user would, calls the handlers directly and reads the reply string. That
 * string is handed to the constructor and written by the dialog, so several dialogs in one test
 * share the same reply. The frame number decides what the two texts given to Configure mean and
 * how the answer is put together.
 */
#include "core/frmGeneral.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

namespace {

class GeneralDialog : public ::testing::Test {
protected:
    // Must be declared before dlg, whose constructor takes it. It starts non-empty so that an
    // empty reply proves it was cleared.
    std::string reply = "left over";
    vn::test::RecordingProgramLog log;
    frmGeneral dlg{reply};
    void SetUp() override { dlg.Form_Load(); }
};

// The wide prompt needs 6300 twips, more than 3375 - 90 = 3285, so frames 0 and 8 grow to 6300 +
// 180 = 6480 and the buttons move to 6480 + 90 = 6570. Frame 9 takes the same text as a feature
// list, not as a prompt, and keeps its 3375.
TEST_F(GeneralDialog, ButtonsAndDialogFollowTheFrameWidth) {
    struct Case {
        int frame;
        std::string prompt;
        int frameWidth;
    };
    const std::string wide(60, 'W'); // 60 x 105 = 6300 twips, wider than the frame less 90
    const Case cases[] = {
        {0, "Offset?", 3375}, {0, wide, 6300 + 180}, {8, wide, 6300 + 180}, {9, wide, 3375}};
    for (const Case& c : cases) {
        frmGeneral d(reply);
        d.Form_Load();
        d.Configure(c.frame, c.prompt, "");
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(d.fraQuestion[c.frame].Width, c.frameWidth);
        EXPECT_EQ(d.btnGo.Left, c.frameWidth + 90);
        EXPECT_EQ(d.btnCancel.Left, d.btnGo.Left);
        EXPECT_EQ(d.Width, d.btnCancel.Left + d.btnCancel.Width + 150);
        EXPECT_EQ(d.Height, d.fraQuestion[c.frame].Height + 600);
        EXPECT_EQ(d.fraQuestion[c.frame].Left, d.fraQuestion[0].Left);
        EXPECT_EQ(d.fraQuestion[c.frame].Top, d.fraQuestion[0].Top);
        EXPECT_EQ(d.HelpContextID, frmGeneral::kDesignedHelpContext + c.frame);
    }
}

TEST_F(GeneralDialog, AcceptAnswersByFrame) {
    dlg.Configure(0, "Height?", "12.5");
    EXPECT_EQ(reply, "") << "configuring empties the reply";
    EXPECT_EQ(dlg.lblPrompt.Caption, "Height?");
    EXPECT_TRUE(dlg.txtReply.AllSelected);
    dlg.btnGo_Click();
    EXPECT_EQ(reply, "12.5");
    EXPECT_TRUE(dlg.Unloaded);

    frmGeneral d8(reply);
    d8.Configure(8, "Enter New Field Code", "KERB");
    d8.chkFollowThrough.Value = 1;
    // Called by hand because no window is shown here; the view calls it from its show event.
    d8.Form_Activate();
    EXPECT_TRUE(d8.ReplyTakesFocus);
    d8.btnGo_Click();
    EXPECT_EQ(reply, "KERB|1");

    frmGeneral d9(reply);
    // In frame 9 the first text is a comma-separated list, and its empty entries are dropped:
    // ",A,,B" offers A and B.
    d9.Configure(9, ",A,,B", "ignored");
    EXPECT_EQ(d9.cboFeats.List, (std::vector<std::string>{"A", "B"}));
    d9.cboFeats.Text = "B";
    d9.txtH.Text = "1.5";
    d9.txtV.Text = "-2";
    d9.btnGo_Click();
    EXPECT_EQ(reply, "B,1.5,-2");

    frmGeneral d10(reply);
    // Frame 10 takes the choices first and the prompt second, the reverse of frame 0, where the
    // prompt comes first.
    d10.Configure(10, "KERB,FENCE", "Pick one");
    EXPECT_EQ(d10.Label27.Caption, "Pick one");
    d10.cboFeats2.Text = "FENCE";
    d10.btnGo_Click();
    EXPECT_EQ(reply, "FENCE");
}

// Cancel must not let the default "5" through as an answer. The ruler replies with a fixed word
// instead of a number, which leaves the measuring to the caller.
TEST_F(GeneralDialog, CancelLeavesTheReplyEmptyAndTheRulerAsksForADistance) {
    dlg.Configure(0, "Distance?", "5");
    dlg.btnCancel_Click();
    EXPECT_EQ(reply, "");
    EXPECT_TRUE(dlg.Unloaded);

    frmGeneral d(reply);
    d.Configure(0, "Distance?", "5");
    d.btnMyRuler_Click();
    EXPECT_EQ(reply, "GETDIST");
}

TEST_F(GeneralDialog, StraightenScrollBarAnswersOnTheFirstMoveOnly) {
    dlg.Configure(12, "", "35");
    EXPECT_EQ(dlg.HScrollStraigten.Value, 35);
    EXPECT_TRUE(dlg.HScrollStraigten.Enabled);
    EXPECT_FALSE(dlg.Unloaded);
    EXPECT_EQ(reply, "");

    // The value is set before the handler runs, as the view does when it copies its widgets.
    // Setting 35 through Configure gave no answer; the move to 36 answers and closes.
    dlg.HScrollStraigten.Value = 36;
    dlg.HScrollStraigten_Change();
    EXPECT_TRUE(dlg.Unloaded);
    EXPECT_EQ(reply, "36");
}

TEST_F(GeneralDialog, LevelFrameEnablesItsControlsByChoice) {
    struct Case {
        const char* level;
        bool fix, prompt;
        const char* text;
    };
    const Case cases[] = {{"", true, false, "0.000"},
                          {"DTM", false, false, "0.000"},
                          {"PROMPT", true, true, "0.000"},
                          {"12.345", true, false, "12.345"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // One dialog is reconfigured for each row, so the rows also prove that nothing lingers:
        // the row after PROMPT must find the check box cleared again.
        dlg.Configure(13, c.level, "");
        EXPECT_EQ(dlg.optFix.Value, c.fix);
        EXPECT_EQ(dlg.optDTM.Value, !c.fix);
        EXPECT_EQ(dlg.chkPrompt.Value, c.prompt ? 1 : 0);
        EXPECT_EQ(dlg.txtLevel.Text, c.text);
        EXPECT_EQ(dlg.GetLevelReply(), c.fix ? (c.prompt ? "PROMPT" : c.text) : "DTM");
    }

    dlg.Configure(13, "", "");
    EXPECT_TRUE(dlg.chkPrompt.Enabled && dlg.txtLevel.Enabled && dlg.lblLevel.Enabled);
    dlg.chkPrompt.Value = 1;
    // Ticking the box locks the level field and its label but not the box itself, so the user can
    // still untick it.
    dlg.chkPrompt_Click();
    EXPECT_TRUE(dlg.chkPrompt.Enabled);
    EXPECT_FALSE(dlg.txtLevel.Enabled || dlg.lblLevel.Enabled);
    dlg.optDTM_Click();
    EXPECT_FALSE(dlg.chkPrompt.Enabled || dlg.txtLevel.Enabled);
    dlg.btnGo_Click();
    EXPECT_EQ(reply, "DTM");
}

// The alignment is a callback that starts unset. Accept then reports an error and keeps the dialog
// open, so the same dialog can succeed once the callback is there. The reply stays empty because
// the work is done by the callback.
TEST_F(GeneralDialog, AlignFrameRunsTheToolsAlignment) {
    dlg.Configure(4, "KERB", "");
    dlg.btnGo_Click();
    EXPECT_FALSE(dlg.Unloaded) << "without the tools window the error is shown and the dialog stays";
    ASSERT_EQ(log.errorBoxes.size(), 1u);
    EXPECT_EQ(log.entries.back().text, "btnGo_Click");

    std::string aligned;
    dlg.AlignSelectedpointsToString = [&](const std::string& feature) { aligned = feature; };
    dlg.btnGo_Click();
    EXPECT_EQ(aligned, "KERB");
    EXPECT_TRUE(dlg.Unloaded);
    EXPECT_EQ(reply, "");
}

TEST_F(GeneralDialog, ConfigureFailsWithItsNumber) {
    try {
        dlg.Configure(20, "", "");
        FAIL();
    } catch (const vn::VnError& e) {
        EXPECT_EQ(e.number(), 138);
    }
    // Catching the exception does not reset the shared error state, so it is cleared here for the
    // tests that follow.
    vn::Err().Clear();
}

} // namespace
