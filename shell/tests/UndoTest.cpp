// The undo framework through the dispatcher: the undo list after undo and
// redo, commands that change no data, reset commands, undoing an older entry,
// and the drawing really going back.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"
#include "platform/cadengine/Document.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/undo/UndoRecorder.h"
#include "survey/OrlithGrid.h"
#include "survey/frmGrids.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/UnlistedCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using vn::UndoClass;
using vn::test::StartedProgram;

namespace {

class RecordingRecorder final : public UndoRecorder {
public:
    void StartUndoGroup(std::int32_t id) override { calls.push_back("start " + std::to_string(id)); }
    void Undo(std::int32_t id) override { calls.push_back("undo " + std::to_string(id)); }
    void Redo(std::int32_t id) override { calls.push_back("redo " + std::to_string(id)); }
    void ResetUndo() override { calls.push_back("reset"); }
    bool CannotUndo() override { return cannotUndo; }
    void SetRecording(bool on) override { calls.push_back(on ? "record on" : "record off"); }
    // Records nothing itself: says each group changed, as the recorder of an
    // edit the test makes, unless told otherwise.
    bool ChangedInGroup() override { return changesEveryGroup; }
    std::vector<std::string> calls;
    bool changesEveryGroup = true;
    bool cannotUndo = false;
};

// "A" visible, "a" hidden, newest first.
std::string ListOf(const CommandUndo& undo) {
    std::string list;
    for (const UndoEntry& e : undo.Entries()) list += (e.visible ? "+" : "-") + e.caption.substr(5) + " ";
    return list;
}

class UndoTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* k : {"edit1", "edit2", "edit3"})
            p.alpha().Keywords().Register(k, [](const std::string&) {});
        p.alpha().Undo().AddRecorder(&grid);
    }
    void TearDown() override { p.alpha().Undo().RemoveRecorder(&grid); }
    CommandUndo& undo() { return p.alpha().Undo(); }
    void script(const std::string& lines) {
        std::string path = p.write("u.scr", lines);
        p.alpha().RunScript(path);
    }
    StartedProgram p;
    RecordingRecorder grid;
};

// Two commands undone: the second undo drops the newer entry and redo brings
// back the older one with the groups its undo took (its own and the unlisted
// one after it).
TEST_F(UndoTest, TwoCommandsUndoUndoRedo) {
    script("edit1\r\nedit2\r\n");
    EXPECT_EQ(ListOf(undo()), "+edit2 +edit1 ");
    script("undo\r\n");
    EXPECT_EQ(ListOf(undo()), "-edit2 +edit1 ");
    EXPECT_TRUE(undo().UndoToolEnabled());
    EXPECT_TRUE(undo().RedoToolEnabled());
    script("ze\r\n"); // changes no data: no entry, redo still waits
    EXPECT_EQ(ListOf(undo()), "-edit2 +edit1 ");
    script("undo\r\n");
    EXPECT_EQ(ListOf(undo()), "-edit1 ");
    EXPECT_FALSE(undo().UndoToolEnabled());
    script("redo\r\n");
    EXPECT_EQ(ListOf(undo()), "+edit1 ");
    EXPECT_FALSE(undo().RedoToolEnabled());
    // Nothing undone twice, every group undone newest first, only the older
    // entry's groups redone.
    const auto& c = grid.calls;
    std::vector<std::string> undos;
    std::copy_if(
        std::find(c.begin(), c.end(), "undo 4"), c.end(), std::back_inserter(undos),
        [](const std::string& call) { return call.rfind("undo", 0) == 0 || call.rfind("redo", 0) == 0; });
    EXPECT_EQ(undos, (std::vector<std::string>{"undo 4", "undo 3", "undo 2", "undo 1", "redo 1", "redo 2"}));
}

// An edit outside any command has an entry and a group of its own, between the
// command's and the unlisted group after it; one that recorded nothing leaves
// no entry, and one that fails still closes its group.
TEST_F(UndoTest, AnEditOutsideACommandHasAnEntryOfItsOwn) {
    bool changes = true;
    struct ChangingRecorder final : public UndoRecorder {
        bool& changes;
        explicit ChangingRecorder(bool& c) : changes(c) {}
        void StartUndoGroup(std::int32_t) override {}
        void Undo(std::int32_t) override {}
        void Redo(std::int32_t) override {}
        void ResetUndo() override {}
        bool CannotUndo() override { return false; }
        void SetRecording(bool) override {}
        bool ChangedInGroup() override { return changes; }
    } changing(changes);
    grid.changesEveryGroup = false; // the changes are the recorder's above
    undo().AddRecorder(&changing);
    script("edit1\r\n");
    EXPECT_TRUE(undo().RecordEdit("Adjust Level", [] {}));
    EXPECT_EQ(ListOf(undo()), "+Adjust Level +edit1 ");
    changes = false;
    EXPECT_FALSE(undo().RecordEdit("Edit Point ID", [] {}));
    EXPECT_EQ(ListOf(undo()), "+Adjust Level +edit1 ");
    changes = true;
    EXPECT_THROW(undo().RecordEdit("Unerase", [] { throw std::runtime_error("failed"); }),
                 std::runtime_error);
    EXPECT_EQ(ListOf(undo()), "+Unerase +Adjust Level +edit1 ");
    undo().RemoveRecorder(&changing);
    // edit1's group (1) and the one after it (2), the edits' groups (3, 5, 7),
    // each followed by a fresh unlisted one.
    const auto& c = grid.calls;
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 8),
              (std::vector<std::string>{"start 1", "start 2", "start 3", "start 4", "start 5", "start 6",
                                        "start 7", "start 8"}));
    grid.calls.clear();
    undo().PerformUndo(undo().NewestUndoableId());
    undo().PerformUndo(undo().NewestUndoableId());
    undo().PerformRedo();
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"undo 8", "undo 7", "record off", "undo 6", "undo 5",
                                                    "undo 4", "undo 3", "record off", "redo 3", "redo 4",
                                                    "redo 5", "redo 6", "start 9"}));
    EXPECT_EQ(ListOf(undo()), "+Adjust Level +edit1 ");
}

// Nothing to undo or redo is the user's slip: a plain message, the command
// counted failed, no program-error box, and nothing undone or redone.
TEST_F(UndoTest, NothingToUndoOrRedoIsAPlainMessageNotAProgramError) {
    struct Case {
        const char* before; // the script that sets the history up
        const char* command;
        const char* told;
    } cases[] = {
        {"", "undo", "There is nothing to undo"},
        {"", "redo", "There is nothing to redo"},
        {"edit1\r\n", "redo", "There is nothing to redo"}, // the entry is applied already
        {"edit1\r\nundo\r\n", "undo", "There is nothing to undo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + c.command);
        undo().ResetAllUndo();
        script(c.before);
        const std::string listBefore = ListOf(undo());
        grid.calls.clear();
        p.messages.messages.clear();
        p.log.errorBoxes.clear();
        const int failedBefore = p.alpha().CommandsFailed;
        script(std::string(c.command) + "\r\n");
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1);
        ASSERT_EQ(p.messages.messages.size(), 1u);
        EXPECT_EQ(p.messages.messages[0].prompt, c.told);
        EXPECT_TRUE(p.log.errorBoxes.empty());
        EXPECT_EQ(ListOf(undo()), listBefore);
        for (const std::string& call : grid.calls) {
            EXPECT_FALSE(call.starts_with("undo ")) << call;
            EXPECT_FALSE(call.starts_with("redo ")) << call;
        }
    }
}

TEST_F(UndoTest, UnknownWordsAreNotListedAndResetCommandsClearTheHistory) {
    script("edit1\r\nbogsu\r\nze\r\n");
    EXPECT_EQ(ListOf(undo()), "+edit1 ");
    grid.calls.clear();
    // A word of its own, so that no subsystem's registration of a real one clashes.
    vn::test::RegisterUnlisted(p.alpha().Keywords(), "testreset", vn::UndoClass::Reset,
                               [&](const std::string&) { grid.calls.push_back("testreset runs"); });
    script("testreset\r\n");
    EXPECT_EQ(ListOf(undo()), "");
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"record off", "testreset runs", "record on", "reset"}));
    EXPECT_EQ(undo().ClassOf("titleblock"), UndoClass::Reset); // not registered: the standing list
    EXPECT_EQ(undo().ClassOf("Move Text"), UndoClass::Undoable);
}

// A command that clears the history but is refused (a file that could not be
// imported) leaves the history and the waiting redo; one that runs clears them.
TEST_F(UndoTest, ARefusedResetCommandKeepsTheHistoryAndTheRedo) {
    script("edit1\r\nedit2\r\nundo\r\n");
    ASSERT_EQ(ListOf(undo()), "-edit2 +edit1 ");
    grid.calls.clear();
    vn::test::RegisterUnlisted(
        p.alpha().Keywords(), "testrefused", vn::UndoClass::Reset,
        [](const std::string&) { throw vn::CommandRefused(1, "no such file", "testrefused"); });
    script("testrefused\r\n");
    EXPECT_EQ(ListOf(undo()), "-edit2 +edit1 ");
    EXPECT_TRUE(undo().RedoToolEnabled());
    // The grids stay quiet: the redo that waits needs their rows as they are.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"record off"}));
    script("redo\r\n");
    EXPECT_EQ(ListOf(undo()), "+edit2 +edit1 ");
    // The import itself, of a file that is not there.
    script("undo\r\nimport " + p.folder.root() + "/missing.gsi\r\n");
    EXPECT_EQ(ListOf(undo()), "-edit2 +edit1 ");
    EXPECT_TRUE(undo().RedoToolEnabled());
}

// A new project, an open or a save that did nothing (Cancel at the save
// question, a file that is not a project, a file not there, a folder that
// cannot be written) fails and leaves the history and the count of changes as
// they were: the line drawn can still be undone, and closing asks no save
// question the line alone would not ask.
TEST_F(UndoTest, ANewOpenOrSaveThatDidNothingKeepsTheHistory) {
    p.alpha().Keywords().Register("drawline", [&](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    const std::string notAProject = p.write("notes.VN5", "this is not a project\r\n");
    const std::string lines[] = {"new", "open " + notAProject, "open " + p.folder.root() + "/missing.VN5",
                                 "saveas " + notAProject + "/inside.VN5"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        undo().ResetAllUndo();
        p.run("drawline");
        const int counted = p.alpha().iTotalCommandsRun;
        const int failedBefore = p.alpha().CommandsFailed;
        p.messages.answers = {vb::Cancel}; // "Do you want to Save ?"
        p.run(line);
        p.messages.answers.clear();
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1);
        EXPECT_EQ(ListOf(undo()), "+drawline ");
        EXPECT_TRUE(undo().UndoToolEnabled());
        EXPECT_EQ(p.alpha().iTotalCommandsRun, counted);
    }
}

// Any other refused command (a word it could not read) leaves no entry: what
// its group recorded goes back, and the older entries undo as before.
TEST_F(UndoTest, ARefusedCommandLeavesNoEntry) {
    p.alpha().Keywords().Register("testrefusededit", [](const std::string&) {
        throw vn::CommandRefused(1, "not a number", "testrefusededit");
    });
    for (const char* refused : {"testrefusededit", "triopts major=0,5"}) {
        SCOPED_TRACE(refused);
        undo().ResetAllUndo();
        script("edit1\r\n");
        grid.calls.clear();
        const int failedBefore = p.alpha().CommandsFailed;
        script(std::string(refused) + "\r\n");
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1);
        EXPECT_EQ(ListOf(undo()), "+edit1 ");
        ASSERT_GE(grid.calls.size(), 2u);
        EXPECT_EQ(grid.calls[1], "undo " + grid.calls[0].substr(6)); // its own group, undone
        script("undo\r\n");
        EXPECT_EQ(ListOf(undo()), "-edit1 ");
    }
}

TEST_F(UndoTest, UndoingAnOlderEntryUndoesEveryNewerGroupFirst) {
    script("edit1\r\nedit2\r\nedit3\r\n");
    const std::int32_t first = undo().Entries().back().id;
    grid.calls.clear();
    undo().PerformUndo(first);
    EXPECT_EQ(ListOf(undo()), "-edit1 ");
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"undo 6", "undo 5", "undo 4", "undo 3", "undo 2",
                                                    "undo 1", "record off"}));
}

TEST_F(UndoTest, IdsAreUniqueAndEachCommandsGroupClosesWithIt) {
    script("edit1\r\nedit1\r\n");
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"start 1", "start 2", "start 3", "start 4"}));
    EXPECT_EQ(undo().Entries()[0].id, 3);
    EXPECT_EQ(undo().Entries()[1].id, 1);
    grid.cannotUndo = true; // a recorder that lost track clears the history at the next command
    script("ze\r\n");
    grid.cannotUndo = false;
    EXPECT_EQ(ListOf(undo()), "");
}

TEST_F(UndoTest, UndoableCommandAfterAnUndoDropsWhatCanNoLongerBeRedone) {
    script("edit1\r\nedit2\r\nundo\r\nedit3\r\n");
    EXPECT_EQ(ListOf(undo()), "+edit3 +edit1 ");
    EXPECT_FALSE(undo().RedoToolEnabled());
}

TEST_F(UndoTest, DrawingGoesBackAndForthWithTheList) {
    cadengine::Document& drawing = p.program->CAD().Drawing();
    p.alpha().Keywords().Register("drawline", [&](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    script("drawline\r\nze\r\ndrawline\r\n");
    EXPECT_EQ(drawing.Model().entities.Count(), 2u);
    script("undo\r\n");
    EXPECT_EQ(drawing.Model().entities.Count(), 1u);
    undo().PerformUndo(undo().Entries().back().id);
    EXPECT_EQ(drawing.Model().entities.Count(), 0u);
    undo().PerformRedo();
    EXPECT_EQ(drawing.Model().entities.Count(), 1u);
}

// A command cancelled at its prompt, or refused for its reply, before it
// changed anything leaves no undo entry: Undo then undoes the command before
// it. One that changed the drawing all the same keeps its entry.
TEST_F(UndoTest, ACancelledOrRefusedCommandLeavesNoEntry) {
    cadengine::Document& drawing = p.program->CAD().Drawing();
    p.alpha().Keywords().Register("drawline", [&](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    p.alpha().Keywords().Register("drawcancelled", [&](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {5, 5}, "0", 1);
        undo().CommandCancelled();
    });
    grid.changesEveryGroup = false;
    vn::ui::SetHeadless(true); // the prompts take the queued answers
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes};
    script("import " + std::string(VN_SOURCE_TREE) + "/testdata/surface/ground.csv\r\ntri\r\n");
    p.messages.answers.clear();
    ASSERT_TRUE(Qivutils::FileHasData(vn::App().strSurfaceFile)) << p.alpha().Status().FeedBack();
    struct Case {
        const char* command;
        std::vector<std::string> answers;
        const char* list; // the undo list after it
    } cases[] = {
        {"vol", {""}, "+drawline "},                        // the datum prompt cancelled
        {"vol", {"43,5"}, "+drawline "},                    // refused: not a number
        {"drawcancelled", {}, "+drawcancelled +drawline "}, // cancelled after a change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.answers.empty() ? "" : c.answers[0]));
        undo().ResetAllUndo();
        script("drawline\r\n");
        const std::size_t lines = drawing.Model().entities.Count();
        vn::ui::AnswerQueue::Instance().Set(c.answers);
        script(std::string(c.command) + "\r\n");
        vn::ui::AnswerQueue::Instance().Clear();
        EXPECT_EQ(ListOf(undo()), c.list);
        if (std::string(c.list) != "+drawline ") continue;
        script("undo\r\n");
        EXPECT_EQ(drawing.Model().entities.Count(), lines - 1) << "the line drawn before is undone";
    }
    vn::ui::SetHeadless(false);
}

// A command that ran to its end but changed nothing in the drawing, the
// grids or the surface model leaves no entry (a report, a selection that
// moved only the grid's current row, a window opened, cells written with the
// texts they had): one Undo then undoes the last real change. The day's
// undoable reports and windows among them.
TEST_F(UndoTest, ACommandThatChangedNothingLeavesNoEntry) {
    grid.changesEveryGroup = false;
    cadengine::Document& drawing = p.program->CAD().Drawing();
    OrlithGrid& raw = p.program->Grids().gridRAW;
    p.alpha().Keywords().Register("drawline", [&](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    p.alpha().Keywords().Register("nochange", [](const std::string&) {});
    p.alpha().Keywords().Register("currentrow", [&](const std::string&) { raw.SetRow(1); });
    p.alpha().Keywords().Register("sametext",
                                  [&](const std::string&) { raw.SetTextMatrix(1, 1, raw.TextMatrix(1, 1)); });
    p.alpha().Keywords().Register("newtext", [&](const std::string&) { raw.SetTextMatrix(1, 1, "changed"); });
    vn::ui::SetHeadless(true);
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes};
    script("import " + std::string(VN_SOURCE_TREE) + "/testdata/surface/ground.csv\r\ntri\r\n");
    p.messages.answers.clear();
    ASSERT_GT(raw.Rows(), 2) << p.alpha().Status().FeedBack();
    const struct {
        const char* command;
        const char* list; // the undo list after drawline and the command
    } cases[] = {
        {"nochange", "+drawline "},
        {"currentrow", "+drawline "},
        {"sametext", "+drawline "},
        {"vol 0", "+drawline "},            // the volume report; the model shown in bands is no change
        {"sands", "+drawline "},            // a window opened (none here: refused)
        {"newtext", "+newtext +drawline "}, // a change keeps its entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        undo().ResetAllUndo();
        script("drawline\r\n");
        const std::size_t lines = drawing.Model().entities.Count();
        script(std::string(c.command) + "\r\n");
        EXPECT_EQ(ListOf(undo()), c.list);
        if (std::string(c.list) != "+drawline ") continue;
        script("undo\r\n");
        EXPECT_EQ(drawing.Model().entities.Count(), lines - 1) << "one undo undoes the line drawn before";
    }
    vn::ui::SetHeadless(false);
}

// The surface model's files go back with the command that changed them and
// forward again with its redo; a model made where there was none (in a folder
// of its own) goes with the undo of the command that made it.
TEST_F(UndoTest, SurfaceModelFilesFollowTheUndoList) {
    std::string& model = vn::App().ProjectSettings.ModelSettings.strModelFile;
    const std::string saved = model;
    model = p.write("model/SURFACE1.TRI", "triangles 1");
    p.write("model/SURFACE1.BXY", "points 1");
    const std::string points = p.folder.root() + "/model/SURFACE1.BXY";
    p.alpha().Keywords().Register("retri", [&](const std::string&) {
        p.write("model/SURFACE1.TRI", "triangles 2, fewer");
        p.write("model/SURFACE1.BXY", "points 2, one erased");
    });
    p.alpha().Keywords().Register("newmodel",
                                  [&](const std::string&) { p.write("second/SURFACE2.TRI", "made"); });
    script("edit1\r\nretri\r\n");
    EXPECT_EQ(vn::test::TempAppFolder::read(points), "points 2, one erased");
    script("undo\r\n");
    EXPECT_EQ(vn::test::TempAppFolder::read(model), "triangles 1");
    EXPECT_EQ(vn::test::TempAppFolder::read(points), "points 1");
    script("redo\r\n");
    EXPECT_EQ(vn::test::TempAppFolder::read(model), "triangles 2, fewer");
    EXPECT_EQ(vn::test::TempAppFolder::read(points), "points 2, one erased");
    script("undo\r\n");
    EXPECT_EQ(vn::test::TempAppFolder::read(points), "points 1");

    model = p.folder.root() + "/second/SURFACE2.TRI";
    script("newmodel\r\n");
    EXPECT_EQ(vn::test::TempAppFolder::read(model), "made");
    script("undo\r\n");
    EXPECT_FALSE(std::filesystem::exists(model)) << "the model made stayed after the undo";
    script("redo\r\n");
    EXPECT_EQ(vn::test::TempAppFolder::read(model), "made");
    model = saved;
}

// A command that made a surface model where there was none has an entry whose
// undo takes the model away; a command that changed the model it found has
// one whose undo puts it back.
TEST_F(UndoTest, AModelMadeWhereThereWasNoneGoesWithItsUndo) {
    grid.changesEveryGroup = false; // only the model's files tell
    std::string& model = vn::App().ProjectSettings.ModelSettings.strModelFile;
    const std::string saved = model;
    model = p.folder.root() + "/made/SURFACE3.TRI";
    p.alpha().Keywords().Register("makemodel", [&](const std::string&) {
        p.write("made/SURFACE3.TRI", "triangles 1");
        p.write("made/SURFACE3.BXY", "points 1");
    });
    p.alpha().Keywords().Register("changemodel",
                                  [&](const std::string&) { p.write("made/SURFACE3.TRI", "triangles 2"); });
    undo().ResetAllUndo();
    script("makemodel\r\n");
    EXPECT_EQ(ListOf(undo()), "+makemodel ");
    script("changemodel\r\n");
    EXPECT_EQ(ListOf(undo()), "+changemodel +makemodel ");
    script("undo\r\n");
    EXPECT_EQ(vn::test::TempAppFolder::read(model), "triangles 1");
    script("undo\r\n");
    EXPECT_FALSE(std::filesystem::exists(model));
    EXPECT_FALSE(std::filesystem::exists(p.folder.root() + "/made/SURFACE3.BXY"));
    model = saved;
}

// The trees of the layer's drawing (symbols and points) at a position, over
// the morning's project of the day: drawn once each while it stands.
std::size_t TreesDrawnAt(const cadengine::Document& drawing, double x, double y) {
    std::size_t drawn = 0;
    for (const auto& entity : drawing.Model().entities) {
        const cadengine::Box box = entity->Bounds(&drawing);
        const bool here =
            std::abs((box.lo.x + box.hi.x) / 2 - x) < 0.01 && std::abs((box.lo.y + box.hi.y) / 2 - y) < 0.01;
        drawn += here && (entity->layer == "TREE" || entity->layer == "POINTS");
    }
    return drawn;
}

// A tree erased in the drawing, the erase undone and the tree erased again:
// the drawing then holds what the first erase left (the other trees' symbols
// and points once each, the erased tree's gone), as the rows' handles and the
// symbols' depends rows went back with the drawing.
TEST(UndoDayTest, ATreeErasedAgainAfterAnUndoGoesAndNothingIsDrawnTwice) {
    StartedProgram p;
    for (const char* name : {"control.stn", "site.gsi"})
        std::filesystem::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/day/" + name,
                                   p.folder.root() + "/" + name);
    const vn::test::ProgramRun morning = vn::test::RunScenario(p.folder, "day/import");
    ASSERT_EQ(morning.status, 0) << morning.output << morning.errors;
    p.run("open " + p.folder.root() + "/Day.VN5");
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    const cadengine::Document& drawing = p.program->CAD().Drawing();
    const auto erase = [&] {
        p.run("select JUSTWINDOW 5054.9,8034.9,-1000,5055.1,8035.1,1000"); // tree 1039
        p.run("rclick Erase");
    };
    ASSERT_EQ(TreesDrawnAt(drawing, 5055, 8035), 2u) << "its symbol and its point";
    ASSERT_EQ(TreesDrawnAt(drawing, 5030, 8040), 2u) << "tree 1038";
    const std::size_t whole = drawing.Model().entities.Count();
    erase();
    const std::size_t erased = drawing.Model().entities.Count();
    EXPECT_EQ(TreesDrawnAt(drawing, 5055, 8035), 0u);
    p.run("undo");
    EXPECT_EQ(drawing.Model().entities.Count(), whole);
    erase();
    EXPECT_EQ(TreesDrawnAt(drawing, 5055, 8035), 0u);
    EXPECT_EQ(TreesDrawnAt(drawing, 5030, 8040), 2u);
    EXPECT_EQ(drawing.Model().entities.Count(), erased);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

} // namespace
