// The tools' ways into the shared windows: reports in the report window and
// the main window's pop-up list (the feature pop-up of the room setting-out
// pane's code box).
#include "shell/ui/ToolsHookWiring.h"
#include "core/VnError.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/frmNotepad.h"
#include "shell/ui/PopupList.h"
#include "shell/ui/frmNotepadView.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using vn::test::TempAppFolder;

// Sets the headless switch for a test and puts it back.
struct HeadlessAs {
    explicit HeadlessAs(bool on) : was(vn::ui::IsHeadless()) { vn::ui::SetHeadless(on); }
    ~HeadlessAs() { vn::ui::SetHeadless(was); }
    bool was;
};

std::string ReadFixture(const std::string& relativePath) {
    return TempAppFolder::read(vn::test::TestDataPath(relativePath));
}

// A volume report as the surface control writes it: title block, the report's
// lines, the footer block, the "Display" button shown.
TEST(ToolReports, AVolumeReportOpensInTheReportWindowWithItsFooter) {
    TempAppFolder folder;
    frmNotepad notepad;
    int shown = 0;
    notepad.show = [&] { ++shown; };
    const std::string report = ReadFixture("surface/volume.rpt");
    ASSERT_NE(report, "<missing>");
    const std::string footer = "Volume";
    ASSERT_TRUE(vn::shell::ShowToolReport(notepad, folder.write("SURFACE1.RPT", report),
                                          "Job - Volume To 11.000m", &footer));
    EXPECT_EQ(notepad.Text.rfind("   Job - Volume To 11.000m\r\n   =======================\r\n\r\n", 0), 0u);
    const size_t firstLine = report.find("\r\n");
    EXPECT_NE(notepad.Text.find(report.substr(0, firstLine)), std::string::npos) << notepad.Text;
    EXPECT_NE(notepad.Text.find("Volume Report From Varnel 5 by Orlith"), std::string::npos);
    EXPECT_TRUE(notepad.Visible);
    EXPECT_TRUE(notepad.DisplayVisible);
    EXPECT_EQ(shown, 1);

    frmNotepadView view(notepad);
    view.show();
    QApplication::processEvents();
    view.grab().save(VN_TEST_OUTPUT_DIR "/report-window-volume.png");
}

// No footer (the sections' end-area report); a report that cannot be read
// is not shown.
TEST(ToolReports, NoFooterAndAnUnreadableReport) {
    TempAppFolder folder;
    vn::test::RecordingMessageRoutine messages;
    frmNotepad notepad;
    int shown = 0;
    notepad.show = [&] { ++shown; };
    ASSERT_TRUE(vn::shell::ShowToolReport(
        notepad, folder.write("volume.txt", "Volume between surfaces 1-2\r\n"), "", nullptr));
    EXPECT_EQ(notepad.Text, "Volume between surfaces 1-2\r\n");
    EXPECT_FALSE(vn::shell::ShowToolReport(notepad, folder.root() + "/missing.txt", "Lost", nullptr));
    EXPECT_EQ(shown, 1);
}

// The as-built table's texts for the plan: the report window shows the text,
// with no title, and keeps the place "Add To Plan" puts it; a text with no
// place clears the one before.
TEST(ToolReports, PlanTextsOpenTheReportWindowWithTheirPlace) {
    frmNotepad notepad;
    int shown = 0;
    notepad.show = [&] { ++shown; };
    vn::shell::ShowPlanText(notepad, "Pt:101K#1\r\ndE:0.010\r\ndN:-0.004\r\ndZ:0.002",
                            "100.000,200.000,30.000");
    EXPECT_EQ(notepad.Text, "Pt:101K#1\r\ndE:0.010\r\ndN:-0.004\r\ndZ:0.002");
    EXPECT_EQ(notepad.Tag, "100.000,200.000,30.000");
    EXPECT_TRUE(notepad.Visible);
    vn::shell::ShowPlanText(notepad, "101       K#1       \r\n", "");
    EXPECT_EQ(notepad.Text, "101       K#1       \r\n");
    EXPECT_EQ(notepad.Tag, "");
    EXPECT_EQ(shown, 2);
}

// Headless the next answer names the entry or its number; an empty list says
// "No Matches".
TEST(PopupList, HeadlessAnswersTheEntryOrItsNumber) {
    const HeadlessAs headless(true);
    vn::test::RecordingMessageRoutine messages;
    auto tell = [](const std::string&) {}; // a feedback line, which the refusal's failure line takes
    const struct {
        const char* answer;
        const char* chosen;
        bool refused; // an answer not in the list refuses the command naming it
    } cases[] = {{"2", "KERB", false}, {"WALL", "WALL", false}, {"4", "", true}, {"FENCE", "", true},
                 {"", "", false},      {"2,5", "", true},       {"2m", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        vn::ui::AnswerQueue::Instance().Set({c.answer});
        std::string chosen, refusal;
        try {
            chosen = vn::shell::ChooseFromPopup("GND,KERB,WALL,", "Select Feature", nullptr, tell);
        } catch (const vn::CommandRefused& refused) {
            refusal = refused.description();
        }
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(refusal, c.refused ? "Select Feature: \"" + std::string(c.answer) +
                                           "\" is not in the list; nothing changed"
                                     : "");
    }
    EXPECT_TRUE(messages.messages.empty()) << "a line to tell it on: no message box";
    // Without a line to tell it on, the user hears it in a message.
    vn::ui::AnswerQueue::Instance().Set({"2.5"});
    EXPECT_THROW(vn::shell::ChooseFromPopup("GND,KERB,WALL,", "Select Material", nullptr, {}),
                 vn::CommandRefused);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "Select Material: \"2.5\" is not in the list; nothing changed");
    messages.messages.clear();
    EXPECT_EQ(vn::shell::ChooseFromPopup("", "Select Feature", nullptr, tell), "");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "No Matches");
    vn::ui::AnswerQueue::Instance().Clear();
}

// On screen: a menu at the cursor; the second entry chosen with the keys.
TEST(PopupList, OnScreenTheMenuOffersTheFeatures) {
    const HeadlessAs onScreen(false);
    QWidget window;
    window.resize(300, 200);
    window.show();
    const vn::test::ModalAnswer answer = vn::test::AnswerNext<QMenu>([](QMenu& menu) {
        EXPECT_EQ(menu.actions().size(), 4);
        menu.grab().save(VN_TEST_OUTPUT_DIR "/feature-popup.png");
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(vn::shell::ChooseFromPopup("GND,KERB,WALL,FENCE,", "Select Feature", &window, {}), "KERB");
    EXPECT_TRUE(answer.Answered()) << "no menu was shown";
}

} // namespace
