// Command scripts: comments, STOP, nesting and its limit, the flags around a
// run, and the start-up script that runs only when the user agrees.
#include "ShellFixture.h"
#include "core/Messages.h"
#include "core/VnError.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/Resources.h"
#include "shell/ScriptChain.h"
#include "shell/frmStatus.h"
#include "shell/ui/frmStatusView.h"
#include "survey/ui/usrText.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/UnlistedCommands.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using vn::UndoClass;
using vn::test::Occurrences;
using vn::test::StartedProgram;

namespace {

TEST(ScriptTest, CommentsAndStopAndWhatIsNotAComment) {
    StartedProgram p;
    std::string script =
        p.write("s.scr", "ZE\r\n bogus\r\n' comment\r\n\r\n 'not a comment\r\nstop\r\nze\nSTOP\r\nzi\r\n");
    p.alpha().RunScript(script);
    const std::string feedback = p.alpha().Status().FeedBack();
    EXPECT_NE(feedback.find(" bogus not recognized"), std::string::npos);
    EXPECT_NE(feedback.find(" 'not a comment not recognized"), std::string::npos);
    EXPECT_NE(feedback.find("stop not recognized"), std::string::npos);
    EXPECT_EQ(feedback.find("' comment"), std::string::npos);
    const std::string log = p.commandLog();
    EXPECT_EQ(Occurrences(log, "Command Executed : "), 5); // ze, "", "", stop, ze
    EXPECT_NE(log.rfind("Command Executed : ze\r\n"), std::string::npos);
    EXPECT_EQ(log.find("Command Executed : zi"), std::string::npos);
    EXPECT_FALSE(p.alpha().bInScript);
    EXPECT_TRUE(p.alpha().AutoSaveEnabled);
}

TEST(ScriptTest, FlagsAreSetWhileRunningAndPutBackWhenTheRunFails) {
    StartedProgram p;
    std::vector<std::pair<bool, bool>> seen; // bInScript, autosave
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "look", vn::UndoClass::NoUndo, [&](const std::string&) {
        seen.emplace_back(p.alpha().bInScript, p.alpha().AutoSaveEnabled);
    });
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "crash", vn::UndoClass::NoUndo,
                               [](const std::string&) { throw std::runtime_error("untrapped"); });
    std::string script = p.write("a.scr", "look\r\ncrash\r\nlook\r\n");
    vn::SetDebugFlag(true); // the failure passes through the dispatcher and the runner
    EXPECT_THROW(p.alpha().RunScript(script), std::runtime_error);
    vn::SetDebugFlag(false);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_FALSE(p.alpha().bInScript);
    EXPECT_TRUE(p.alpha().AutoSaveEnabled);

    std::string empty = p.write("empty.scr", "");
    p.alpha().RunScript(empty);
    EXPECT_FALSE(p.alpha().bInScript);
    std::string missing = p.folder.root() + "/none.scr";
    p.alpha().RunScript(missing);
    EXPECT_EQ(p.messages.messages.back().prompt.rfind("Error Opening " + missing, 0), 0u);
}

TEST(ScriptTest, RsInsideAScriptRunsTheNextScriptAndTheOuterGoesOn) {
    StartedProgram p;
    const std::string inner = p.write("inner.scr", "zi\r\n");
    std::string outer = p.write("outer.scr", "rs\r\nzo\r\n");
    vn::ui::SetHeadless(true);
    vn::ui::AnswerQueue::Instance().Set({inner});
    p.alpha().RunScript(outer);
    vn::ui::SetHeadless(false);
    const std::string log = p.commandLog();
    const auto at = [&](const char* k) { return log.find(std::string("Command Executed : ") + k + "\r\n"); };
    ASSERT_NE(at("zo"), std::string::npos);
    EXPECT_LT(at("rs"), at("zi"));
    EXPECT_LT(at("zi"), at("zo"));
}

// An empty script runs nothing and succeeds, run by "rs" or as the program's
// own script; a script that is not there still fails the run naming it.
TEST(ScriptTest, AnEmptyScriptRunsNothingAndSucceeds) {
    struct Case {
        const char* name;
        const char* script; // the program's script
        int status;
        const char* said; // on standard output or error
    };
    const Case cases[] = {
        {"rs of an empty script", "rs e.scr\r\nze\r\n", 0, "The script e.scr is empty: nothing ran"},
        {"the program's own script empty", "", 0, ""},
        {"rs of a missing script", "rs none.scr\r\nze\r\n", 1, "Error Opening none.scr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vn::test::TempAppFolder folder;
        vn::test::WriteMasterLibrarySettings(folder);
        folder.write("e.scr", "");
        folder.write("main.scr", c.script);
        const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script main.scr");
        EXPECT_EQ(run.status, c.status) << run.output << run.errors;
        EXPECT_NE((run.output + run.errors).find(c.said), std::string::npos) << run.output << run.errors;
        if (c.status == 0) EXPECT_EQ(run.errors.find("Error Opening"), std::string::npos) << run.errors;
    }
}

// Each script's first line runs at every level the chain reaches; the script
// past the limit runs none of its lines, and no script of the chain runs
// another line after it: "zi" never runs, and a script that runs itself twice
// is not started again from every level (2^16 runs).
std::string Chain(int depth, const std::vector<std::string>& cycle) {
    std::string chain;
    for (int i = 0; i <= depth; ++i)
        chain += (i ? " > " : "") + cycle[static_cast<std::size_t>(i) % cycle.size()];
    return chain;
}

TEST(ScriptTest, ScriptsRunningThemselvesStopAtTheStatedDepthNamingTheChain) {
    constexpr int kDepth = static_cast<int>(vn::shell::ScriptChain::kMaxDepth);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> scripts; // the first runs headless
        std::vector<std::string> cycle;                           // the chain's names in turn
    } const cases[] = {
        {"itself", {{"loop.scr", "ze\r\nrs loop.scr\r\nzi\r\n"}}, {"loop.scr"}},
        {"each other",
         {{"a.scr", "ze\r\nrs b.scr\r\nzi\r\n"}, {"b.scr", "ze\r\nrs a.scr\r\nzi\r\n"}},
         {"a.scr", "b.scr"}},
        {"itself twice", {{"twice.scr", "ze\r\nrs twice.scr\r\nrs twice.scr\r\nzi\r\n"}}, {"twice.scr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vn::test::TempAppFolder folder;
        vn::test::WriteMasterLibrarySettings(folder);
        for (const auto& [name, text] : c.scripts) folder.write(name, text);
        const vn::test::ProgramRun run = vn::test::RunProgram(
            folder, "--headless --script " + c.scripts.front().first, vn::test::BoundedLauncher());
        EXPECT_EQ(run.status, 1) << "ended by its bounds, not by the limit\n" << run.errors;
        EXPECT_EQ(Occurrences(run.output, "\nze\n"), kDepth) << run.output;
        EXPECT_EQ(Occurrences(run.output, "\nzi\n"), 0);
        const std::string refusal = "Scripts are run inside each other at most " + std::to_string(kDepth) +
                                    " deep; the script " + c.cycle[kDepth % c.cycle.size()] +
                                    " was not run: " + Chain(kDepth, c.cycle) + ".";
        EXPECT_EQ(Occurrences(run.output, " failed: " + refusal), 1) << run.output;
        EXPECT_EQ(Occurrences(run.output, " failed: "), 1) << "the chain stops: no other rs runs";
        EXPECT_EQ((run.output + run.errors).find("Varnel Error"), std::string::npos)
            << "no program-error box";
    }
}

// Typed on screen, as a user would: the same refusal, the program goes on.
TEST(ScriptTest, AScriptTypedOnScreenThatRunsItselfIsRefusedAtTheStatedDepth) {
    StartedProgram p(true);
    ASSERT_NE(p.ShowWindow(900, 600), nullptr);
    const std::string loop = p.write("loop.scr", "ze\r\nrs " + p.folder.root() + "/loop.scr\r\nzi\r\n");
    QLineEdit* line = p.program->StatusPane()->utxtStatus().txtbox();
    line->setFocus();
    QTest::keyClicks(line, QString::fromStdString("rs " + loop));
    QTest::keyClick(line, Qt::Key_Return);
    const std::string log = p.commandLog();
    EXPECT_EQ(Occurrences(log, "Command Executed : ze\r\n"), int(vn::shell::ScriptChain::kMaxDepth));
    EXPECT_EQ(Occurrences(log, "Command Executed : zi\r\n"), 0);
    EXPECT_EQ(p.alpha().CommandsFailed, 1);
    ASSERT_FALSE(p.messages.messages.empty());
    EXPECT_EQ(p.messages.messages.back().prompt.rfind("Scripts are run inside each other at most 16 deep", 0),
              0u)
        << p.messages.messages.back().prompt;
    EXPECT_FALSE(p.alpha().bInScript);
    // The chain is over: the next script runs whole.
    const std::string once = p.write("once.scr", "zi\r\n");
    p.run("rs " + once);
    EXPECT_EQ(Occurrences(p.commandLog(), "Command Executed : zi\r\n"), 1);
}

TEST(ScriptTest, StartupScriptRunsOnlyWhenTheUserSaysYes) {
    StartedProgram p;
    p.write("Jobs/Site.SCR", "clayer KERBS\r\n");
    const std::string project = p.folder.root() + "/Jobs/Site.VN5";
    struct Case {
        int answer;
        int commands;
    };
    for (const Case& c : {Case{vb::No, 0}, Case{vb::Yes, 1}}) {
        const int before = p.alpha().iTotalCommandsRun;
        p.messages.answers = {c.answer};
        p.alpha().RunAnyScript(project);
        EXPECT_NE(p.messages.messages.back().prompt.find("Site.SCR"), std::string::npos);
        EXPECT_EQ(p.messages.messages.back().buttons & vb::DefaultButton2,
                  vb::DefaultButton2); // No by default
        EXPECT_EQ(p.alpha().iTotalCommandsRun - before, c.commands);
    }
    const std::size_t asked = p.messages.messages.size();
    p.alpha().RunAnyScript(p.folder.root() + "/Jobs/NoScriptHere.VN5");
    EXPECT_EQ(p.messages.messages.size(), asked); // nothing to run, nothing asked
}

TEST(ScriptTest, QuotedCommandLinePathOpensWithoutQuotesAndLooksForItsScript) {
    struct Case {
        const char* commandLine;
        const char* expectedTail;
    };
    const Case cases[] = {
        {"\"/Jobs/My Site.VN5\"", "/Jobs/My Site.VN5"},
        {"\"/Jobs/My Site.VN5", "/Jobs/My Site.VN5"}, // no closing quote: the last character stays
        {"/Jobs/Plain.VN5", "/Jobs/Plain.VN5"},
    };
    for (const Case& c : cases) {
        StartedProgram p;
        p.alpha().ProgramCommandLine = c.commandLine;
        p.alpha().TimerGeneral_Timer();
        ASSERT_FALSE(p.messages.messages.empty()) << c.commandLine;
        // The stand-in project open names the path it could not find.
        EXPECT_NE(p.messages.messages.front().prompt.find(c.expectedTail), std::string::npos)
            << c.commandLine;
        EXPECT_EQ(p.messages.messages.front().prompt.find('"'), std::string::npos) << c.commandLine;
    }
}

} // namespace
