// Every command of the command table run on the day's project (the survey
// reprocessed, its surface made) with no picks and empty answers: each pick
// finds none, each input box and file dialog gets nothing, each message box
// takes its default button. A command given nothing fails, says what was
// missing, and the project as a save keeps it is byte for byte what it was;
// or its row says why it succeeds with nothing (a view, a window, a toggle, a
// report, a step over the whole project), and it succeeds. The commands come
// from the command table, so one added later is covered; a second test gives
// commands what leaves them nothing to do (an empty spot, a refused pick, an
// answer not in a list, nothing selected).
#include "ShellFixture.h"
#include "core/AppGlobals.h"
#include "core/CommandTable.h"
#include "core/ProjectFileNames.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "platform/profile/FileContents.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/CommandLog.h"
#include "shell/CompositionRoot.h"
#include "shell/ProjectLifecycle.h"
#include "shell/ui/VN51Program.h"
#include "survey/frmGrids.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using vn::test::StartedProgram;

// The work folder's files as a save packs them (every file directly in it and
// those of its ".$$$" folders), but the command log, which grows with every
// command.
using SavedProject = std::map<std::string, std::string>;

std::string ChangedFiles(const SavedProject& got, const SavedProject& wanted) {
    std::string names;
    for (const auto& [name, bytes] : got)
        if (!wanted.count(name) || wanted.at(name) != bytes) names += " " + name;
    for (const auto& [name, bytes] : wanted)
        if (!got.count(name)) names += " " + name + "(gone)";
    return names;
}

// Each question answered with an empty text (a message box takes its default
// button): more than any command asks.
constexpr std::size_t kEmptyAnswers = 30;

class CommandGivenNothing : public testing::Test {
protected:
    static void SetUpTestSuite() {
        vn::ui::SetHeadless(true);
        day_ = std::make_unique<StartedProgram>();
        vn::ui::InstallMessageRoutine(); // messages take the answers, as a script's do
        const vn::test::ProgramRun run =
            vn::test::MakeTheDaysProject(day_->folder, {"day/import", "day/reprocess", "day/surface"});
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        fs::copy_file(day_->folder.root() + "/Day.VN5", day_->folder.root() + "/Pristine.VN5");
    }
    static void TearDownTestSuite() {
        day_.reset();
        vn::ui::SetHeadless(false);
    }
    void SetUp() override { ASSERT_TRUE(day_) << "the day's project was not made"; }
    void TearDown() override { Queue({}, {}); }

    StartedProgram& p() { return *day_; }
    static void Queue(std::vector<std::string> answers, std::vector<vn::ui::Pick> picks) {
        vn::ui::AnswerQueue::Instance().Set(std::move(answers));
        vn::ui::PickQueue::Instance().Set(std::move(picks));
    }

    // The day's project as the day left it (a command before may have saved over Day.VN5).
    bool Open() {
        const std::string day = p().folder.root() + "/Day.VN5";
        fs::copy_file(p().folder.root() + "/Pristine.VN5", day, fs::copy_options::overwrite_existing);
        Queue({"No"}, {}); // the changes of the command before are not saved
        const int failed = p().alpha().CommandsFailed;
        p().run("open " + day);
        Queue({}, {});
        return p().alpha().CommandsFailed == failed;
    }

    SavedProject Saved() {
        p().program->Root().Project().SaveDataDown();
        SavedProject files;
        const fs::path work = vn::App().strWorkFolder;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work)) {
            if (!entry.is_regular_file()) continue;
            const fs::path name = fs::relative(entry.path(), work);
            const bool packed = name.parent_path().empty() ||
                                (++name.begin() == --name.end() && name.begin()->string().ends_with(".$$$"));
            if (!packed || name == vn::project::kCommandLogFile) continue;
            files[name.generic_string()] = vn::files::ReadWholeFile(entry.path().string()).value();
        }
        return files;
    }

    // What the command said: the feedback it added and its message boxes.
    struct Said {
        std::string feedback;
        std::string messages;
    };
    Said Run(const std::string& line) {
        Said said;
        p().alpha().Status().echo = [&said](const std::string& fed) { said.feedback += fed + "\n"; };
        p().messages.messages.clear();
        p().run(line);
        p().alpha().Status().echo = nullptr;
        for (const auto& message : p().messages.messages) said.messages += message.prompt + "\n";
        return said;
    }

    static std::unique_ptr<StartedProgram> day_;
};

std::unique_ptr<StartedProgram> CommandGivenNothing::day_;

TEST_F(CommandGivenNothing, EveryCommandFailsSayingWhatWasMissingOrItsRowSaysWhyItSucceeds) {
    ASSERT_TRUE(Open());
    SavedProject before = Saved();
    int tried = 0;
    for (const vn::CommandRow& row : vn::CommandRows()) {
        if (row.keyword == "exit") continue; // the program's end: tried in a program of its own below
        const std::string keyword(row.keyword);
        SCOPED_TRACE(keyword);
        const auto started = std::chrono::steady_clock::now();
        Queue(std::vector<std::string>(kEmptyAnswers, ""), {});
        p().log.errorBoxes.clear();
        const int failed = p().alpha().CommandsFailed;
        const Said said = Run(keyword);
        const bool succeeded = p().alpha().CommandsFailed == failed;
        ++tried;
        // "err" raises the program's own error on purpose, to try the error box.
        if (keyword != "err")
            EXPECT_TRUE(p().log.errorBoxes.empty()) << keyword << ": " << p().log.errorBoxes.front();
        const SavedProject after = Saved();
        const std::string changed = ChangedFiles(after, before);
        std::printf("%-20s %s%s %.2f s\n", keyword.c_str(), succeeded ? "succeeded" : "failed",
                    changed.empty() ? "" : (" changing" + changed).c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!row.succeedsWithNothing.empty()) {
            EXPECT_TRUE(succeeded) << keyword << " failed, though its row says \"" << row.succeedsWithNothing
                                   << "\": " << said.feedback << said.messages;
        } else if (succeeded) {
            ADD_FAILURE() << keyword << " was given nothing, yet succeeded"
                          << (changed.empty() ? "" : ", changing") << changed << ": " << said.feedback
                          << said.messages;
        } else {
            EXPECT_FALSE(said.feedback.empty() && said.messages.empty())
                << keyword << " failed without saying what was missing";
            EXPECT_TRUE(changed.empty()) << keyword << " failed, yet changed" << changed;
        }
        if (changed.empty()) continue;
        // The next command starts from the day's project again: a view or a
        // setting is kept, an undoable change undone, anything else opened afresh.
        if (row.undo == vn::UndoClass::NoUndo) {
            before = after;
            continue;
        }
        if (row.undo == vn::UndoClass::Undoable && Run("undo").feedback.find("failed") == std::string::npos &&
            Saved() == before) {
            // As the project opened afresh: nothing left for a redo to do again.
            p().alpha().Undo().ResetAllUndo();
            continue;
        }
        ASSERT_TRUE(Open()) << "the day's project was not opened again after " << keyword;
        before = Saved();
    }
    EXPECT_GT(tried, 300);
}

// Given what leaves it nothing to do (a pick on an empty spot or one the
// program refuses, an answer it cannot use, nothing selected), each command
// fails naming what was missing and the project keeps its bytes.
TEST_F(CommandGivenNothing, GivenWhatLeavesItNothingToDoItFailsSayingSo) {
    const vn::ui::Pick tree{5055.0, 8035.0, 0}, emptySpot{4900.0, 7900.0, 0}, refused{1e15, 8010.0, 0};
    // The middle of the first segment of KB#1, its middle point 1003, the start of KB#2.
    const vn::ui::Pick kerbSegment{5020.997, 8020.95, 0}, kerbMiddle{5038.998, 8023.364, 0},
        kerbStart{5015.997, 8026.998, 0};
    const std::string selectTree = "select JUSTWINDOW 5054.9,8034.9,-1000,5055.1,8035.1,1000";
    const std::string design = p().folder.root() + "/Pristine.VN5";
    const struct {
        std::string prepare, line;
        std::vector<std::string> answers;
        std::vector<vn::ui::Pick> picks;
        const char* told;
    } cases[] = {
        // The tree 1039 is a point with neither symbol nor text of its own.
        {"", "togsym", {}, {tree}, "found nothing to change"},
        {"", "togtext 2", {}, {tree}, "found nothing to change"},
        {"", "surveypt", {"NOSUCH"}, {}, "\"NOSUCH\" is not in the list"},
        {"", "fr", {"NOSUCH"}, {}, "The survey has no feature NOSUCH"},
        {"", "text", {"Hello"}, {refused}, "No text was given or placed"},
        {"", "rect", {}, {refused}, "corners were not picked"},
        {"", "poly", {}, {refused}, "Fewer than two polyline points were picked"},
        {"", "cir", {}, {refused}, "The circle's points were not picked"},
        {"", "trieach", {}, {refused}, "No triangle was picked"},
        {"", "tripoly", {}, {emptySpot}, "No closed string was picked"},
        {"", "hvol", {}, {emptySpot}, "No spoil heap boundary was picked"},
        {"", "reverse", {}, {emptySpot}, "Nothing to pick at 4900.000,7900.000"},
        {"", "break", {}, {emptySpot}, "Nothing to pick at"},
        {"", "join", {}, {emptySpot}, "Nothing to pick at"},
        {"", "nodtm", {}, {emptySpot}, "Nothing to pick at"},
        {"", "togglecurve", {}, {emptySpot}, "Nothing to pick at"},
        {"", "cadmove", {}, {}, "Nothing Selected!"},
        {"", "rclick Erase", {}, {}, "Nothing is selected; nothing was erased"},
        {selectTree, "rclick Move", {}, {}, "No point was picked to move to"},
        {selectTree, "rclick Adjust Level", {""}, {}, "No level adjustment was given"},
        // A pick a string edit refuses, a question answered No (last: a
        // refused pick leaves the point it found picked).
        {"", "break", {}, {kerbSegment}, "was refused: not a string; nothing changed"},
        {"", "reverse", {}, {tree}, "was refused: not a string; nothing changed"},
        {"",
         "join",
         {},
         {kerbMiddle, kerbStart},
         "The pick at 5038.998,8023.364,0.000 was refused: Point 1 is not the Start/End of a string"},
        {"", "join", {"No"}, {{5075.0, 8022.394, 0}, kerbStart}, "was answered No"},
        {"", "ptbetween CROSS KB#1", {"No"}, {}, "declined; no symbol was placed"},
        // Without windows, the automatic total station has no instrument but its simulation.
        {"", "startats", {}, {}, "ATS: 0 points recorded: no instrument is linked"},
        {selectTree, "erase", {}, {}, "use the right-click Erase or the Delete key; nothing was erased"},
        // A row or a format out of its range.
        {"",
         "asbuilt design=" + design + " id compare error=99 close",
         {},
         {},
         "names no row of the comparison"},
        {"", "xsectexport 3", {}, {}, "is no format: 1 (P,Ch,El) or 2 (P,E,N,Ch,El)"},
    };
    ASSERT_TRUE(Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (!c.prepare.empty()) ASSERT_EQ(Run(c.prepare).feedback.find("failed"), std::string::npos);
        const SavedProject before = Saved();
        Queue(c.answers, c.picks);
        p().log.errorBoxes.clear();
        const int failed = p().alpha().CommandsFailed;
        const Said said = Run(c.line);
        EXPECT_EQ(p().alpha().CommandsFailed, failed + 1) << said.feedback;
        EXPECT_NE(said.feedback.find(c.line + " failed: "), std::string::npos) << said.feedback;
        EXPECT_NE(said.feedback.find(c.told), std::string::npos) << said.feedback;
        EXPECT_TRUE(p().log.errorBoxes.empty()) << p().log.errorBoxes.front();
        const std::string changed = ChangedFiles(Saved(), before);
        EXPECT_TRUE(changed.empty()) << "changed" << changed;
        if (!c.prepare.empty()) Run("cadselectclr");
    }
}

// "exit" given nothing ends the program, and the run succeeds.
TEST_F(CommandGivenNothing, ExitEndsTheProgram) {
    const vn::CommandRow* row = vn::FindCommandRow("exit");
    ASSERT_TRUE(row && !row->succeedsWithNothing.empty());
    p().folder.write("exit.scr", "exit\r\n");
    const vn::test::ProgramRun run =
        vn::test::RunProgram(p().folder, "--headless --script exit.scr Pristine.VN5");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
}

} // namespace
