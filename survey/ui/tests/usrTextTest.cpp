#include "survey/ui/usrText.h"
#include "core/AppGlobals.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingRecentCommandsMenu.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

int textArgc = 1;
char textProgram[] = "vn_survey_ui_tests";
char* textArgv[] = {textProgram, nullptr};

class CommandBoxTest : public ::testing::Test {
protected:
    QApplication app{textArgc, textArgv};
    bool cNumbers_ = (vn::KeepNumbersInCForm(), true); // as the program does: numbers in the C form
    vn::test::RecordingRecentCommandsMenu menu;
    vn::test::RecordingProgramLog programLog;
    usrText box;
    std::vector<std::string> hits;

    void SetUp() override {
        box.SetLastCommandMenu(&menu);
        box.enterHit = [this] { hits.push_back("enter " + box.text()); };
        box.escHit = [this] { hits.push_back("esc"); };
        box.show();
    }
    void TearDown() override { vn::ResetAppState(); }
    QLineEdit& txt() { return *box.txtbox(); }
    void Run(const char* command) {
        txt().clear();
        QTest::keyClicks(&txt(), command);
        QTest::keyClick(&txt(), Qt::Key_Return);
    }
};

} // namespace

TEST_F(CommandBoxTest, TypingCompletesFromTheNewestMatchingCommand) {
    Run("ze");
    Run("zi");
    EXPECT_EQ(box.History(), ",zi,,ze,");
    txt().clear();
    QTest::keyClicks(&txt(), "z");
    EXPECT_EQ(box.text(), "zi");
    EXPECT_EQ(txt().selectedText(), "i");
    QTest::keyClicks(&txt(), "e");
    EXPECT_EQ(box.text(), "ze");
    EXPECT_EQ(txt().selectedText(), "");

    QTest::keyClick(&txt(), Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "z") << "Backspace never completes";
    txt().clear();
    QTest::keyClicks(&txt(), "x,z");
    EXPECT_EQ(box.text(), "x,z") << "a text with a comma never completes";
    txt().clear();
    QTest::keyClicks(&txt(), "Z");
    EXPECT_EQ(box.text(), "Z") << "completion is case-sensitive";
}

TEST_F(CommandBoxTest, ABlankRecallsTheNewestCommandOnlyWhenThereIsOne) {
    QTest::keyClicks(&txt(), " ");
    EXPECT_EQ(box.text(), " ") << "no history: nothing happens";
    Run("zoom");
    Run("pan");
    txt().clear();
    QTest::keyClicks(&txt(), " ");
    EXPECT_EQ(box.text(), "pan");
    EXPECT_EQ(txt().cursorPosition(), 3);
    EXPECT_FALSE(txt().hasSelectedText());
}

TEST_F(CommandBoxTest, EnterRecordsTheCommandOnceAndEscTellsTheHost) {
    Run("line");
    Run("arc");
    Run("line");
    QTest::keyClick(&txt(), Qt::Key_Escape);
    EXPECT_EQ(hits, (std::vector<std::string>{"enter line", "enter arc", "enter line", "esc"}));
    EXPECT_EQ(box.History(), ",line,,arc,");
    EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"line", "arc"}));
}

TEST_F(CommandBoxTest, TheMenuShowsAtMostSevenDistinctCommandsNewestFirst) {
    for (const char* command : {"a", "b", "c", "d", "e", "f", "g", "h", "c"}) box.UpdateHistory(command);
    EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"c", "h", "g", "f", "e", "d", "b"}));
    box.UpdateHistory("b");
    EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"b", "c", "h", "g", "f", "e", "d"}))
        << "a command found only in the last item moves up from there";
    box.ForgetHistory("g");
    EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"b", "c", "h", "f", "e", "d"}))
        << "a forgotten command leaves the menu, the items after it move up";
    EXPECT_EQ(box.History().find(",g,"), std::string::npos);
}

TEST_F(CommandBoxTest, ShellTextCompletesUnlessTheLastKeyWasBackspace) {
    box.UpdateHistory("trim");
    box.setText("t");
    EXPECT_EQ(box.text(), "t") << "no key pressed yet";
    QTest::keyClicks(&txt(), "x");
    box.setText("t");
    EXPECT_EQ(box.text(), "trim");
    QTest::keyClick(&txt(), Qt::Key_Backspace);
    box.setText("t");
    EXPECT_EQ(box.text(), "t");
}

TEST_F(CommandBoxTest, AppendAndOverwriteSelectWhatTypingReplaces) {
    box.setText("offset: 2.5");
    box.SetAsAppend();
    EXPECT_EQ(txt().selectedText(), " 2.5");
    box.setText("offset");
    box.SetAsAppend();
    EXPECT_FALSE(txt().hasSelectedText());
    EXPECT_EQ(txt().cursorPosition(), 6);
    box.SetAsOverWrite();
    EXPECT_EQ(txt().selectedText(), "offset");
}

TEST_F(CommandBoxTest, FocusShowsTheFocusColourAndSetsTheGlobalFlag) {
    QWidget other;
    other.show();
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&txt(), &in);
    EXPECT_TRUE(vn::App().bCommandLineFocus);
    EXPECT_EQ(txt().palette().color(QPalette::Base), QColor(220, 255, 255));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&txt(), &out);
    EXPECT_FALSE(vn::App().bCommandLineFocus);
    EXPECT_EQ(txt().palette().color(QPalette::Base), QColor(Qt::white));
    box.resize(300, 24);
    EXPECT_EQ(txt().geometry(), QRect(2, 1, 297, 22));
}

// A long command keeps the window alive, so keys typed meanwhile reach the box
// while it runs. They are held until the command is done and has cleared the
// line, then typed in order: a held Enter runs the next command whole. A
// command waiting for a typed answer takes its keys at once.
TEST_F(CommandBoxTest, KeysTypedWhileACommandRunsWaitForItAndKeepTheirOrder) {
    bool prompting = false;
    box.acceptsTyping = [&] { return prompting; };
    box.enterHit = [&] {
        const std::string line = box.text();
        hits.push_back("enter " + line);
        if (line == "exportxyz gui2.xyz") {
            // The user types on while the command works.
            QTest::keyClicks(&txt(), "saveas GuiDay4.dxf");
            QTest::keyClick(&txt(), Qt::Key_Return);
            QTest::keyClicks(&txt(), "zo");
        }
        if (line == "vol") {
            prompting = true; // the command asks in the box
            txt().setText("Datum:");
            QTest::keyClicks(&txt(), "43.5");
            hits.push_back("answered " + box.text());
            prompting = false;
        }
        box.setText(""); // the host clears the line of the command it ran
    };
    Run("exportxyz gui2.xyz");
    EXPECT_EQ(hits, (std::vector<std::string>{"enter exportxyz gui2.xyz", "enter saveas GuiDay4.dxf"}));
    EXPECT_EQ(box.text(), "zo") << "typed after the second Enter, kept for the next command";
    hits.clear();
    Run("vol");
    EXPECT_EQ(hits, (std::vector<std::string>{"enter vol", "answered Datum:43.5"}));
}
