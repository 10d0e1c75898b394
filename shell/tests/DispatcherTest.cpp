// The command dispatcher: keyword and argument, the bypasses, counters, the
// command log, failures and "exit"; and the keyword table it reads.
#include "ShellFixture.h"
#include "core/Messages.h"
#include "core/SharedUtils.h"
#include "core/VnError.h"
#include "shell/frmStatus.h"
#include "shell/undo/CommandUndoBracket.h"
#include "testsupport/UnlistedCommands.h"

#include <gtest/gtest.h>
#include <stdexcept>

using vn::CommandKeywordTable;
using vn::UndoClass;
using vn::test::Occurrences;
using vn::test::StartedProgram;

namespace {

// Stands in for the program's undo bracket and writes opens and closes into one list, so a test
// can check the order of nested commands as well as their number. A test that installs one with
// SetUndoBracket puts nullptr back at its end: the recorder is declared after the program, so it
// is destroyed first, and the program would be left holding a dangling pointer.
class RecordingUndo final : public CommandUndoBracket {
public:
    void BeginCommandUndo(const std::string& k) override { calls.push_back("begin " + k); }
    void EndCommandUndo(const std::string& k) override { calls.push_back("end " + k); }
    std::vector<std::string> calls;
};

TEST(CommandKeywordTableTest, RefusesKeywordsTheDispatcherCouldNeverFind) {
    CommandKeywordTable table;
    // One call registers two keywords with the same handler.
    table.Register({"ze", "toolzoom"}, [](const std::string&) {});
    EXPECT_TRUE(table.Contains("toolzoom"));
    EXPECT_EQ(table.Find("ze")->undo, UndoClass::NoUndo);
    // Find compares case exactly. The dispatcher lower-cases what is typed before it looks a
    // keyword up, so an entry with a capital would be out of reach.
    EXPECT_EQ(table.Find("ZE"), nullptr);
    // In turn: an empty word, a capital, a blank inside (typed, it would split into keyword "z"
    // and argument "e"), and a word already registered above.
    for (const char* bad : {"", "Ze", "z e", "ze"})
        EXPECT_THROW(table.Register(bad, [](const std::string&) {}), std::invalid_argument) << bad;
    // The list comes back in alphabetical order, not in order of registration, and the four
    // refused words have left nothing in it.
    EXPECT_EQ(table.Keywords(), (std::vector<std::string>{"toolzoom", "ze"}));
}

// A keyword's undo class is its command table row's: registered or reserved it
// takes that, and it cannot be registered under another.
TEST(CommandKeywordTableTest, AKeywordTakesTheUndoClassOfItsRow) {
    CommandKeywordTable table;
    // The row of "comps" says Reset, so asking for Undoable throws. The refused attempt must leave
    // no entry behind, or the plain Register that follows would throw as a duplicate.
    EXPECT_THROW(vn::test::RegisterUnlisted(table, "comps", UndoClass::Undoable, [](const std::string&) {}),
                 std::invalid_argument);
    table.Register("comps", [](const std::string&) {});
    table.Reserve("zi");
    EXPECT_EQ(table.Find("comps")->undo, UndoClass::Reset);
    EXPECT_EQ(table.Find("zi")->undo, UndoClass::NoUndo);
}

TEST(CommandKeywordTableTest, ReservedKeywordIsKnownUntilItsSubsystemRegistersIt) {
    StartedProgram p;
    // Every keyword of the program has its handler now: a word reserved here
    // stands for one whose subsystem has not registered it yet.
    p.alpha().Keywords().Reserve("zzunbuilt");
    // Typed with a capital, yet the feedback checked next names the word in lower case: the
    // reservation is found by the lower-cased keyword.
    p.run("Zzunbuilt");
    EXPECT_NE(p.alpha().Status().FeedBack().find("zzunbuilt is not available yet"), std::string::npos);
    EXPECT_EQ(p.alpha().CommandsFailed, 1);
    EXPECT_EQ(p.alpha().Undo().ClassOf("zzunbuilt"), UndoClass::Undoable) << "a keyword without a row";
    int runs = 0;
    // A reservation gives way to the first real registration. Reset is accepted here, although the
    // reserved word counted as Undoable, because no row fixes its class.
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "zzunbuilt", vn::UndoClass::Reset,
                               [&](const std::string&) { ++runs; });
    p.run("zzunbuilt");
    EXPECT_EQ(runs, 1);
    // Still the one failure from the reserved run; the run with a handler added none.
    EXPECT_EQ(p.alpha().CommandsFailed, 1);
    // Only a reservation can be replaced: now that the word has a handler, a second registration
    // is refused as a duplicate.
    EXPECT_THROW(vn::test::RegisterUnlisted(p.alpha().Keywords(), "zzunbuilt", vn::UndoClass::Reset,
                                            [](const std::string&) {}),
                 std::invalid_argument);
}

TEST(DispatcherTest, KeywordIsLowerCasedAndTheArgumentKeptAsTyped) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    std::vector<std::string> seen;
    p.alpha().Keywords().Register("probe", [&](const std::string& a) { seen.push_back(a); });
    struct Case {
        const char* line;
        const char* argument; // nullptr: not recognized
    };
    // The keyword ends at the first blank. The argument loses the blanks around it but keeps its
    // capitals and inner blanks, so "Probe   12.5" gives "12.5" and "Job One" stays whole.
    const Case cases[] = {
        {"PROBE /Data/Job One.VN5  ", "/Data/Job One.VN5"},
        {"probe", ""},
        {"Probe   12.5", "12.5"},
        {" probe", nullptr},    // a leading blank gives an empty keyword
        {"stop", nullptr},      // only scripts know STOP
        {"Snap end", nullptr},  // only "snap" in lower case is the snap setting
        {"xyz:10,20", nullptr}, // only "XYZ:" is typed coordinates
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that an argument recorded by an earlier line cannot pass for
        // this one's.
        seen.clear();
        const int failedBefore = p.alpha().CommandsFailed;
        p.run(c.line);
        if (c.argument) {
            EXPECT_EQ(seen, std::vector<std::string>{c.argument}) << c.line;
        } else {
            EXPECT_TRUE(seen.empty()) << c.line;
            EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1) << c.line;
            // The message quotes the whole line as typed, not the lower-cased keyword: for "
            // probe" it holds the leading blank too.
            EXPECT_NE(p.alpha().Status().FeedBack().find(std::string(c.line) + " not recognized"),
                      std::string::npos)
                << c.line;
        }
    }
}

// Enter on an empty or blank command line runs nothing, says nothing and
// counts no failure.
TEST(DispatcherTest, AnEmptyLineDoesNothing) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    const std::string feedback = p.alpha().Status().FeedBack();
    const int failedBefore = p.alpha().CommandsFailed;
    // A line of blanks alone is no failure, unlike " probe" in the test above, where a word
    // follows the leading blank.
    for (const char* line : {"", "   "}) p.run(line);
    EXPECT_EQ(p.alpha().Status().FeedBack(), feedback);
    EXPECT_EQ(p.alpha().CommandsFailed, failedBefore);
}

// Words that run nothing (unknown, or reserved and not available yet) leave
// the undo list alone; a word that runs opens and closes its bracket.
TEST(DispatcherTest, WordsThatRunNothingTakeNoUndoEntry) {
    StartedProgram p;
    RecordingUndo undo;
    p.alpha().SetUndoBracket(&undo);
    p.alpha().Keywords().Reserve("zzunbuilt");
    for (const char* line : {"fooo", "fooo 12", "zzunbuilt"}) {
        const int failedBefore = p.alpha().CommandsFailed;
        p.run(line);
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1) << line;
    }
    EXPECT_TRUE(undo.calls.empty());
    p.run("ze");
    EXPECT_EQ(undo.calls, (std::vector<std::string>{"begin ze", "end ze"}));
    p.alpha().SetUndoBracket(nullptr);
}

TEST(DispatcherTest, BypassLinesSkipBracketHistoryLogAndCounters) {
    StartedProgram p;
    RecordingUndo undo;
    p.alpha().SetUndoBracket(&undo);
    std::vector<std::string> snaps, typed;
    // The snap hook is handed the whole line, lower-cased and trimmed, while the coordinate hook
    // gets only the text after "XYZ:".
    p.alpha().SetSnapMode = [&](const std::string& m) { snaps.push_back(m); };
    p.alpha().typedCoordinates = [&](const std::string& t) { typed.push_back(t); };
    p.run("snap END ");
    p.run("XYZ:10,20,3");
    EXPECT_EQ(snaps, std::vector<std::string>{"snap end"});
    EXPECT_EQ(typed, std::vector<std::string>{"10,20,3"});
    EXPECT_TRUE(undo.calls.empty());
    EXPECT_EQ(p.alpha().iTotalCommandsRun, 0);
    EXPECT_EQ(Occurrences(p.commandLog(), "Command Executed"), 0);
    // An ordinary command for contrast. Both counters stand at 1 after it, so the two bypass lines
    // added to neither, and the bracket is named by the lower-cased keyword without its argument.
    p.run("CLAYER KERBS");
    EXPECT_EQ(undo.calls, (std::vector<std::string>{"begin clayer", "end clayer"}));
    EXPECT_EQ(p.alpha().iTotalCommandsRun, 1);
    EXPECT_EQ(p.alpha().CommandsSinceAutoSave, 1);
    EXPECT_EQ(p.alpha().LastCommands.Caption(0), "clayer");
    p.alpha().SetUndoBracket(nullptr);
}

TEST(DispatcherTest, CommandLogGetsOneLinePerCommandAppended) {
    StartedProgram p;
    p.run("zi");
    p.run("bogus arg");
    const std::string log = p.commandLog();
    // Three entries: the new project, "zi" and "bogus". An unknown word is logged as well, by its
    // keyword without the argument.
    EXPECT_EQ(Occurrences(log, "\r\n"), 3); // the new project's line first
    EXPECT_NE(log.find("   :   New Project Created by "), std::string::npos);
    EXPECT_NE(log.find("   :   Command Executed : zi\r\n"), std::string::npos);
    EXPECT_NE(log.find("   :   Command Executed : bogus\r\n"), std::string::npos);
    VN5::QA("$$$NEW");
    EXPECT_EQ(p.commandLog(), "<missing>");
}

// The texts after "<date time>   :   " of each log line, in order.
std::vector<std::string> LogEntries(const std::string& log) {
    std::vector<std::string> entries;
    // Steps from one line end to the next; text after the last "\r\n" is not returned, so an entry
    // cut short would be missing from the result.
    for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::size_t text = log.find("   :   ", start);
        // The separator is 7 characters long. For "D   :   ze\r\n" it starts at 1 and the line
        // ends at 10, so 2 characters are taken from 8: "ze". A separator found only in a later
        // line, or not at all (npos), is not below end.
        entries.push_back(text < end ? log.substr(text + 7, end - text - 7) : "<no separator>");
    }
    return entries;
}

// A script's log entries are written in blocks, yet the log is whole once the
// script ends, however it ends, and whole for anything reading it mid-script.
TEST(DispatcherTest, ScriptLogIsWholeAfterTheScriptHoweverItEnds) {
    struct Case {
        const char* name;
        int zooms;         // "ze" lines before the failing command
        bool debugRethrow; // the failure escapes the script instead of being reported
    };
    // With the debug flag off the script goes on after "boom", so "zi" is logged too: the second
    // case expects 5 entries. With it on the failure leaves RunScript and "zi" is not reached,
    // which makes 4.
    for (const Case c : {Case{"many blocks", 3000, false}, Case{"failing command", 2, false},
                         Case{"failure escapes the script", 2, true}}) {
        StartedProgram p;
        vn::test::RegisterUnlisted(p.alpha().Keywords(), "boom", vn::UndoClass::NoUndo,
                                   [](const std::string&) { throw vn::VnError(9, "disk on fire"); });
        std::string script;
        std::vector<std::string> expected{"New Project Created by " + VN5::userID()};
        for (int i = 0; i < c.zooms; ++i) {
            script += "ze\r\n";
            expected.push_back("Command Executed : ze");
        }
        script += "boom\r\nzi\r\n";
        expected.push_back("Command Executed : boom");
        if (!c.debugRethrow) expected.push_back("Command Executed : zi");
        std::string path = p.write("log.scr", script);
        vn::SetDebugFlag(c.debugRethrow);
        try {
            p.alpha().RunScript(path);
        } catch (const vn::VnError&) {
        }
        // Placed after the catch so that the flag is cleared whether RunScript returned or threw a
        // VnError; left set, it would change how later cases and tests handle failures.
        vn::SetDebugFlag(false);
        EXPECT_EQ(LogEntries(p.commandLog()), expected) << c.name;
        // The script state must be cleared even when an exception carried control out of
        // RunScript.
        EXPECT_FALSE(p.alpha().bInScript) << c.name;
    }
}

TEST(DispatcherTest, LogReadMidScriptHoldsEveryEarlierEntry) {
    StartedProgram p;
    std::string path = p.write("qa.scr", "ze\r\nzi\r\nqa\r\nze\r\n");
    p.alpha().RunScript(path);
    // QA.TXT holds the log as it stood when "qa" ran: its own entry is in it, the "ze" after it is
    // not.
    const std::vector<std::string> shown =
        LogEntries(vn::test::TempAppFolder::read(vn::App().strWorkFolder + "/QA.TXT"));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"New Project Created by " + VN5::userID(), "Command Executed : ze",
                                        "Command Executed : zi", "Command Executed : qa"}));
    // The project's entry and the four commands of the script.
    EXPECT_EQ(LogEntries(p.commandLog()).size(), 5u);
}

TEST(DispatcherTest, FailingCommandIsReportedAndDepthAndBracketRestored) {
    StartedProgram p;
    RecordingUndo undo;
    p.alpha().SetUndoBracket(&undo);
    std::int16_t depthInside = 0;
    p.alpha().Keywords().Register("nested",
                                  [&](const std::string&) { depthInside = p.alpha().CommandDepth; });
    p.alpha().Keywords().Register("boom", [&](const std::string&) {
        // Runs a command from inside a handler, so "nested" sees depth 2: one for "boom" and one
        // for itself.
        p.run("nested");
        throw vn::VnError(9, "disk on fire");
    });
    p.run("boom");
    EXPECT_EQ(depthInside, 2);
    EXPECT_EQ(p.alpha().CommandDepth, 0);
    // The inner bracket closes before the outer one, and "end boom" is recorded although its
    // handler threw.
    EXPECT_EQ(undo.calls, (std::vector<std::string>{"begin boom", "begin nested", "end nested", "end boom"}));
    EXPECT_EQ(p.log.errorBoxes, std::vector<std::string>{"The CommandLine Processor encountered an error."});
    EXPECT_NE(p.alpha().Status().FeedBack().find("boom failed: disk on fire"), std::string::npos);
    EXPECT_EQ(p.alpha().CommandsFailed, 1);
    p.alpha().SetUndoBracket(nullptr);
}

// A menu or toolbar item runs its keyword followed by a blank; what the
// command's failure says names it without that blank.
TEST(DispatcherTest, AMenuItemsFailureNamesItsCommandWithoutTheTrailingBlank) {
    StartedProgram p;
    vn::test::RegisterUnlisted(
        p.alpha().Keywords(), "refuses", vn::UndoClass::NoUndo, [](const std::string&) {
            throw vn::CommandRefused(vn::kInputRefused, "no file was chosen", "Export");
        });
    // Passed to RunCommand directly, with the blank a menu item adds.
    p.alpha().RunCommand("refuses ");
    const std::string& feedback = p.alpha().Status().FeedBack();
    // The newline in the searched text ties the keyword to the start of a line, and the single
    // blank before "failed" shows that the trailing one was dropped.
    EXPECT_NE(feedback.find("\nrefuses failed: no file was chosen"), std::string::npos) << feedback;
}

TEST(DispatcherTest, ExitRefusedWhileAPickWaitsLeavesTheProgramRunning) {
    StartedProgram p;
    // Plays a pick that is still waiting for its answer; the lambda set further down ends it, and
    // the same "exit" then goes through.
    p.alpha().drawingCommandActive = [] { return true; };
    p.run("ze");
    p.run("exit");
    EXPECT_FALSE(p.alpha().bClosing);
    EXPECT_EQ(p.alpha().CommandDepth, 0);
    EXPECT_NE(p.alpha().Status().FeedBack().find("command still active!"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(vn::App().strWorkFolder));

    p.alpha().drawingCommandActive = [] { return false; };
    // Copied before the exit, so the check afterwards does not rely on what App() holds once the
    // program has closed.
    const std::string workFolder = vn::App().strWorkFolder;
    p.run("exit");
    EXPECT_TRUE(p.alpha().bClosing);
    EXPECT_FALSE(std::filesystem::exists(workFolder));
}

TEST(DispatcherTest, LastCommandItemRunsItsCommandAgain) {
    StartedProgram p;
    int runs = 0;
    p.alpha().Keywords().Register("again", [&](const std::string&) { ++runs; });
    p.run("again");
    // A second command pushes "again" from place 0 to place 1, the index clicked below. Running it
    // from there raises the count to 2 and brings it back to place 0.
    p.run("zi");
    EXPECT_EQ(p.alpha().LastCommands.Caption(1), "again");
    p.alpha().mnuLastCommand_Click(1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(p.alpha().LastCommands.Caption(0), "again");
}

} // namespace
