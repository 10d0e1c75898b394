#include "core/AppGlobals.h"
#include "core/ui/InputBox.h"
#include "core/ui/frmGeneralView.h"
#include "platform/headless/AnswerQueue.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

int argc = 1;
char programName[] = "vn_core_ui_tests";
char* argv[] = {programName, nullptr};

class GeneralDialogView : public ::testing::Test {
protected:
    QApplication app{argc, argv};
    bool cNumbers_ = (vn::KeepNumbersInCForm(), true); // as the program does: numbers in the C form
    vn::test::RecordingProgramLog log;
    std::string reply;
    frmGeneral logic{reply, frmGeneralView::LabelMeasure()};
    void SetUp() override { logic.Form_Load(); }
    void TearDown() override {
        vn::ui::SetHeadless(false);
        vn::ui::AnswerQueue::Instance().Clear();
        vn::App().pCAD = nullptr;
    }
    template <class W> static W* Child(QWidget& view, const char* name) {
        W* w = view.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(GeneralDialogView, AWidePromptWidensTheFrameAndTheButtonsFollow) {
    logic.Configure(0, std::string(90, 'W'), "12.5");
    frmGeneralView view(logic);
    view.show();
    const QGroupBox* frame = Child<QGroupBox>(view, "fraQuestion0");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(Child<QGroupBox>(view, "fraQuestion8")->isVisible());
    EXPECT_GT(frame->width(), 3375 / 15) << "widened for the prompt";
    EXPECT_EQ(frame->width(), logic.fraQuestion[0].Width / 15);
    const QPushButton* go = Child<QPushButton>(view, "btnGo");
    EXPECT_GE(go->x(), frame->geometry().right());
    EXPECT_EQ(Child<QPushButton>(view, "btnCancel")->x(), go->x());
    EXPECT_GE(view.width(), go->geometry().right());
    EXPECT_EQ(view.windowTitle(), "Varnel Office");
    EXPECT_EQ(Child<QLineEdit>(view, "txtReply")->selectedText(), "12.5");

    Child<QLineEdit>(view, "txtReply")->setText("7.25");
    Child<QPushButton>(view, "btnGo")->click();
    EXPECT_EQ(reply, "7.25");
    EXPECT_FALSE(view.isVisible());
}

TEST_F(GeneralDialogView, LevelFrameWidgetsFollowTheChoices) {
    logic.Configure(13, "", "");
    frmGeneralView view(logic);
    view.show();
    EXPECT_TRUE(Child<QRadioButton>(view, "optFix")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(view, "txtLevel")->text(), "0.000");
    Child<QCheckBox>(view, "chkPrompt")->click();
    EXPECT_FALSE(Child<QLineEdit>(view, "txtLevel")->isEnabled());
    Child<QRadioButton>(view, "optDTM")->click();
    EXPECT_FALSE(Child<QCheckBox>(view, "chkPrompt")->isEnabled());
    Child<QPushButton>(view, "btnGo")->click();
    EXPECT_EQ(reply, "DTM");
}

TEST_F(GeneralDialogView, TheStraightenScrollBarAnswersOnItsFirstMove) {
    logic.Configure(12, "", "35");
    frmGeneralView view(logic);
    view.show();
    QScrollBar* bar = Child<QScrollBar>(view, "HScrollStraigten");
    EXPECT_EQ(bar->value(), 35);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(reply, "");
    bar->setValue(40);
    EXPECT_EQ(reply, "40");
    EXPECT_FALSE(view.isVisible());
}

TEST_F(GeneralDialogView, FeatureListsOfferTheNonEmptyFields) {
    logic.Configure(9, ",A,,B", "");
    frmGeneralView view(logic);
    QComboBox* combo = Child<QComboBox>(view, "cboFeats");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "A");
    EXPECT_EQ(combo->itemText(1), "B");
    combo->setCurrentIndex(1);
    Child<QLineEdit>(view, "txtH")->setText("0.5");
    Child<QPushButton>(view, "btnGo")->click();
    EXPECT_EQ(reply, "B,0.5,");
}

TEST_F(GeneralDialogView, InputBoxOnScreenReturnsWhatWasTyped) {
    vn::test::ModalWatchdog unanswered; // a box left open fails the test within seconds
    const vn::test::ModalAnswer typed = vn::test::AnswerNext<frmGeneralView>([](frmGeneralView& dialog) {
        EXPECT_FALSE(dialog.findChild<QPushButton*>("btnMyRuler")->isVisible());
        dialog.findChild<QLineEdit*>("txtReply")->setText("KERB");
        dialog.findChild<QPushButton*>("btnGo")->click();
    });
    std::string def = "TREE";
    EXPECT_EQ(VN5::myInputBox("Code?", def, false), "KERB");
    EXPECT_TRUE(typed.Answered()) << "the input box was not shown";
}

// Headless, the answers come from the queue; the ruler measures through the CAD control.
TEST_F(GeneralDialogView, InputBoxHeadlessMeasuresWithTheRuler) {
    vn::ui::SetHeadless(true);
    vn::test::RecordingCADctrl cad;
    vn::App().pCAD = &cad;

    struct Case {
        const char* what;
        std::vector<std::string> answers;
        bool picked;
        const char* result;
        const char* defaultAfter;
    };
    const std::vector<Case> cases = {
        {"typed", {"12.5"}, false, "12.5", "1"},
        {"cancel after the ruler keeps the measured default", {"GETDIST", ""}, true, "", "5.000"},
        {"no answers left: the measured default", {"GETDIST"}, true, "5.000", "5.000"},
        {"abandoned pick keeps the default", {"GETDIST"}, false, "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vn::ui::AnswerQueue::Instance().Set(c.answers);
        cad.linePicks.clear();
        if (c.picked) cad.linePicks.push_back({{10, 20, 1}, {13, 24, 99}});
        std::string def = "1";
        EXPECT_EQ(VN5::myInputBox("Distance?", def, true), c.result);
        EXPECT_EQ(def, c.defaultAfter);
    }
    ASSERT_FALSE(cad.lineCalls.empty());
    EXPECT_EQ(cad.lineCalls[0].prompt, "Select 2pts");
    EXPECT_EQ(cad.lineCalls[0].rubberMode, 1);
    EXPECT_FALSE(cad.lineCalls[0].only2D);
    EXPECT_NE(log.entries.back().text.find("Distance?"), std::string::npos) << "the question is logged";
}

} // namespace
