// The main window on the offscreen screen: a command typed into the command
// line runs and its feedback shows; a screenshot of the started window is
// written beside the test output.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "platform/ui/Cp1252.h"
#include "shell/ui/frmAlphaView.h"
#include "shell/ui/frmStatusView.h"
#include "survey/ui/usrText.h"
#include "testsupport/UnlistedCommands.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using vn::test::StartedProgram;

namespace {

TEST(MainWindowTest, TypedCommandRunsAndItsFeedbackShows) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    frmAlphaView* shown = p.ShowWindow(1024, 700);
    ASSERT_NE(shown, nullptr);
    frmAlphaView& window = *shown;
    ASSERT_TRUE(p.CommandLineFocused()) << "the start-up's timer did not focus the command line";
    QLineEdit* line = p.program->StatusPane()->utxtStatus().txtbox();
    QTest::keyClicks(line, "bogus 1");
    QTest::keyClick(line, Qt::Key_Return);
    const QString feedback = p.program->StatusPane()->txtFeedBack().toPlainText();
    EXPECT_TRUE(feedback.endsWith("bogus 1 not recognized")) << feedback.toStdString();
    EXPECT_TRUE(feedback.startsWith("Orlith Varnel 5.1 Build "));
    QTest::keyClicks(line, "zi");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(p.alpha().iTotalCommandsRun, 0) << "neither a word not recognized nor a zoom is a change";
    EXPECT_EQ(p.alpha().LastCommands.Caption(0), "zi");
    p.alpha().UpdateFormCaption();
    EXPECT_EQ(window.windowTitle(), "NEW.VN5 - Varnel 5.1"); // the new project of the start
    p.run("tb barStatus");                                   // a pane's band hides and shows its window
    QApplication::processEvents();
    EXPECT_FALSE(window.barStatus()->isVisible());
    p.run("tb barStatus");
    QApplication::processEvents(); // the menus follow the undo list after the event
    EXPECT_TRUE(window.barStatus()->isVisible());
    QAction* undoTool = window.Toolbar("barMain")->findChild<QAction*>("undo");
    ASSERT_NE(undoTool, nullptr);
    EXPECT_FALSE(undoTool->isEnabled()); // neither "bogus 1" (not recognized) nor "zi" is listed for undo
    window.grab().save(VN_TEST_OUTPUT_DIR "/VN51-main-window.png");
}

TEST(MainWindowTest, PromptWaitsInTheCommandLineWhileTheWindowStaysAlive) {
    StartedProgram p(true);
    frmAlphaView& window = *p.program->Window();
    window.show();
    // The prompt's selected default survives only while the line keeps its focus:
    // let the window become active and the general timer focus the line first, so
    // a late activation on a loaded machine cannot take the focus (and the
    // selection) away in the middle of a case.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* line = p.program->StatusPane()->utxtStatus().txtbox();
    for (int waited = 0; !line->hasFocus() && waited < 20000; waited += 20) QTest::qWait(20);
    ASSERT_TRUE(line->hasFocus());
    std::vector<std::pair<bool, std::string>> answers;
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "ask", vn::UndoClass::NoUndo, [&](const std::string&) {
        std::string value = "1.0";
        const bool given = p.alpha().Status().UserResponce("Scale factor", value);
        answers.emplace_back(given, value);
    });
    struct Case {
        const char* typed; // replaces the selected default
        int key;
    };
    const Case cases[] = {{"2.5", Qt::Key_Return}, {"ignored", Qt::Key_Escape}};
    for (const Case& c : cases) {
        // Types once the prompt waits, in its own wait, however long a loaded
        // machine takes to get there; a prompt the typing left waiting fails
        // the test naming it.
        vn::test::PromptAnswers typist(p.alpha().Status());
        typist.Then([&](const std::string&) {
            EXPECT_EQ(line->text(), "Scale factor:1.0");
            EXPECT_EQ(line->selectedText(), "1.0") << "the default selected, to be typed over";
            QTest::keyClicks(line, c.typed);
            QTest::keyClick(line, Qt::Key(c.key));
        });
        p.run("ask");
        EXPECT_TRUE(typist.Done());
    }
    EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, "2.5"}, {false, "1.0"}}));
}

// A prompt nobody answers, or one the answer leaves waiting, fails the test
// naming the prompt and is ended, as Escape ends it: never a hung test.
TEST(MainWindowTest, APromptLeftWaitingFailsItsTestNamingItAndIsEnded) {
    StartedProgram p(true);
    p.program->Window()->show();
    std::vector<bool> given;
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "ask", vn::UndoClass::NoUndo, [&](const std::string&) {
        std::string value = "1.0";
        given.push_back(p.alpha().Status().UserResponce("Scale factor", value));
    });
    for (const bool answered : {false, true}) {
        EXPECT_NONFATAL_FAILURE(
            {
                vn::test::PromptAnswers answers(p.alpha().Status(), 100);
                if (answered) answers.Then([](const std::string&) {}); // types nothing
                p.run("ask");
            },
            "the prompt \"Scale factor\" waited 0.1 s with nothing ending it: ended");
    }
    EXPECT_EQ(given, (std::vector<bool>{false, false}));
}

TEST(MainWindowTest, CloseBoxShutsDownUnlessAPickIsWaiting) {
    StartedProgram p(true);
    frmAlphaView& window = *p.program->Window();
    window.show();
    p.alpha().drawingCommandActive = [] { return true; };
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    p.alpha().drawingCommandActive = [] { return false; };
    const std::string workFolder = vn::App().strWorkFolder;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(std::filesystem::exists(workFolder));
}

} // namespace
