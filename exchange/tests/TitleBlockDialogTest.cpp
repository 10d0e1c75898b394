// The title-block print dialog: its lists, the stored last title block, the
// plot scale chosen by Start, the array test, and the window driven by
// synthetic clicks and keys, each change sending its reason to the pick.
#include "ImportFixture.h"
#include "exchange/frmPrint.h"
#include "exchange/ui/frmPrintView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vn::exchange::frmPrint;

// Sets up an empty title-block folder and a list of scales, and gathers the reasons the dialogs
// send. All dialogs of one test write to the same reasons list, in the order of sending.
class TitleBlockDialogTest : public vn::test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        blocks = folder.root() + "/TitleBlocks";
        std::filesystem::create_directories(blocks);
        // Both settings have to stand before Form_Load runs, which fills the lists from them.
        vn::App().UserSettings.strTitleBlocksFolder = blocks;
        // The empty entry ends the list: the scales expected below stop at 1:500, and 1000 is not
        // offered.
        vn::Core().strDefaultPrintScales = "100,200,500,,1000";
    }
    // Two title blocks that differ in the case of name and extension, and a text file that must
    // not be listed.
    void AddBlocks() {
        for (const char* name : {"A3 Frame.VN5", "a1.vn5", "notes.txt"})
            folder.write("TitleBlocks/" + std::string(name), "x");
    }
    frmPrint Loaded() {
        frmPrint dialog;
        // Connected before Form_Load, so that a reason sent while loading would be noticed. The
        // lambda holds the fixture and not the dialog, so it stays valid when the dialog is
        // returned.
        dialog.interrupt = [this](const std::string& reason) { reasons.push_back(reason); };
        dialog.Form_Load();
        return dialog;
    }

    std::string blocks;
    std::vector<std::string> reasons;
};

TEST_F(TitleBlockDialogTest, ListsHoldTheTitleBlocksScalesAndArrays) {
    AddBlocks();
    frmPrint dialog = Loaded();
    // The order ignores case; by plain character codes "A3 Frame" would come before "a1".
    EXPECT_EQ(dialog.cboTB.entries, (std::vector<std::string>{"a1", "A3 Frame"}));
    EXPECT_EQ(dialog.cboScale.entries, (std::vector<std::string>{"1:100", "1:200", "1:500"}));
    EXPECT_EQ(dialog.cboArray.entries, (std::vector<std::string>{"1x1", "2x2", "5x5", "10x10"}));
    EXPECT_EQ(dialog.cboArray.text, "1x1");
    EXPECT_EQ(dialog.cboScale.index, -1);
    EXPECT_FALSE(dialog.cboScale.enabled);
    EXPECT_EQ(dialog.Height, frmPrint::kSingleHeight);
    EXPECT_EQ(dialog.TitleBlockFile(), blocks + "/a1.VN5");
    EXPECT_TRUE(reasons.empty());
}

TEST_F(TitleBlockDialogTest, StoredLastTitleBlockBeyondTheListSelectsTheFirst) {
    AddBlocks();
    struct Case {
        // With two title blocks the valid indices are 0 and 1, so 2 is the first one beyond the
        // list. Negative and empty values fall back to 0 as well.
        const char* stored;
        int index;
    } cases[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"7", 0}, {"-3", 0}, {"", 0}};
    for (const Case& c : cases) {
        VN5::VN5SetINI("PRINT", "LastTB", c.stored, VN5::SystemLevel);
        EXPECT_EQ(Loaded().cboTB.index, c.index) << c.stored;
    }
    // Choosing one stores its index.
    frmPrint dialog = Loaded();
    dialog.cboTB_Click(1);
    EXPECT_EQ(VN5::VN5GetINI("PRINT", "LastTB"), "1");
    // Seven dialogs were loaded in this test and one reason arrived, so restoring the stored index
    // sends nothing; choosing a block does.
    EXPECT_EQ(reasons, (std::vector<std::string>{"RELOADTB"}));
}

TEST_F(TitleBlockDialogTest, AnEmptyFolderGivesNoTitleBlock) {
    frmPrint dialog = Loaded();
    EXPECT_TRUE(dialog.cboTB.entries.empty());
    // Without entries there is no first block to fall back to, so the index is -1 and the file
    // name stays empty.
    EXPECT_EQ(dialog.cboTB.index, -1);
    EXPECT_EQ(dialog.TitleBlockFile(), "");
}

TEST_F(TitleBlockDialogTest, StartSelectsTheWholePartOfThePlotScale) {
    frmPrint dialog = Loaded();
    // The fraction is cut off, not rounded: 500.7 finds 1:500, while 501 would find nothing.
    dialog.Start(500.7);
    EXPECT_EQ(dialog.cboScale.Chosen(), "1:500");
    EXPECT_TRUE(dialog.cboScale.enabled);
    frmPrint other = Loaded();
    other.Start(250);
    // 250 is not among the scales, so nothing is selected, but the box is enabled all the same.
    EXPECT_EQ(other.cboScale.index, -1);
    EXPECT_TRUE(other.cboScale.enabled);
    EXPECT_EQ(frmPrint::FindInCbo(other.cboScale, "1:200"), 1);
    // The whole text has to match; "1:20" is merely the beginning of "1:200".
    EXPECT_EQ(frmPrint::FindInCbo(other.cboScale, "1:20"), -1);
    // A scale chosen before Start sends nothing; after it, its number.
    frmPrint clicks = Loaded();
    clicks.cboScale_Click(1);
    clicks.Start(100);
    clicks.cboScale_Click(2);
    // The click on index 1 came before Start and is silent, and Start itself sends nothing. Index
    // 2 is 1:500, which gives the one reason.
    EXPECT_EQ(reasons, (std::vector<std::string>{"SCALE,500"}));
}

TEST_F(TitleBlockDialogTest, ArrayOfSheetsNeedsTwoNumbersAboveZeroAndNotOneByOne) {
    struct Case {
        const char* text;
        bool single;
        bool valid;
    } cases[] = {{"2x2", false, true},  {"3x1", false, true}, {"1x1", false, false},
                 {"0x2", false, false}, {"2x", false, false}, {"2x2x2", false, false},
                 {"22", false, false},  {"2x2", true, false}, {"10x10", false, true}};
    // The two fields are set directly, without Form_Load, since isValidMatrix depends on the tick
    // and the text. A good text such as 2x2 is still refused while "Single" is ticked.
    for (const Case& c : cases) {
        frmPrint dialog;
        dialog.chkSingle = c.single;
        dialog.cboArray.text = c.text;
        EXPECT_EQ(dialog.isValidMatrix(), c.valid) << c.text << (c.single ? " single" : "");
    }
}

TEST_F(TitleBlockDialogTest, WindowSendsAReasonForEachChange) {
    AddBlocks();
    std::unique_ptr<cad::TitleBlockDialog> owned;
    QWidget owner;
    owned = vn::exchange::OpenTitleBlockDialog(&owner);
    // Start(200) selects 1:200 without a reason, so the list checked at the end begins with the
    // click on "Single".
    owned->interrupt = [this](const std::string& reason) { reasons.push_back(reason); };
    owned->Start(200);
    auto* view = owner.findChild<vn::exchange::frmPrintView*>();
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(view->windowTitle(), "Title Block");
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view->height(), frmPrint::kSingleHeight / 15);
    EXPECT_FALSE(view->cboArray()->isVisible());
    EXPECT_EQ(view->cboScale()->currentText(), "1:200");

    // "Single" unticked: the array rows show and the sheet reloads.
    QTest::mouseClick(view->chkSingle(), Qt::LeftButton);
    EXPECT_EQ(view->height(), frmPrint::kArrayHeight / 15);
    EXPECT_TRUE(view->cboArray()->isVisible());
    EXPECT_FALSE(owned->Single());
    // Another scale by keyboard.
    QTest::keyClick(view->cboScale(), Qt::Key_Down);
    // Leaving the array box without typing sends nothing; after typing, one reload.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(view->cboArray()->lineEdit(), &out);
    view->cboArray()->lineEdit()->selectAll();
    QTest::keyClicks(view->cboArray()->lineEdit(), "3x2");
    QApplication::sendEvent(view->cboArray()->lineEdit(), &out);
    EXPECT_EQ(owned->ArrayText(), "3x2");
    EXPECT_TRUE(owned->isValidMatrix());
    // The overlap likewise.
    view->txtOverlap()->selectAll();
    // The old text is selected first, so the typed digits replace it instead of joining it.
    QTest::keyClicks(view->txtOverlap(), "25");
    QApplication::sendEvent(view->txtOverlap(), &out);
    EXPECT_EQ(owned->Overlap(), 25.0);
    QTest::keyClicks(view->Text1(), "2");
    EXPECT_EQ(owned->LayoutName(), "Varnel2");
    view->grab().save("title-block-window.png");

    // In order: the "Single" click, one step down from 1:200 to 1:500, the array and the overlap.
    // Typing the layout name sends nothing.
    EXPECT_EQ(reasons, (std::vector<std::string>{"RELOADTB", "SCALE,500", "RELOADTB", "RELOADTB"}));
    owned->Close();
    QApplication::processEvents();
    EXPECT_EQ(reasons.back(), "CANCEL");
    // The dialog is declared before its owner and would be destroyed after it, when the owner's
    // child widgets are already gone. Releasing it here keeps the owner alive during its
    // destruction.
    owned.reset();
}

} // namespace
