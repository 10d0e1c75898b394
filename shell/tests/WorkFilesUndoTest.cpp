// The undo of the project's files on a folder of its own: what a group made,
// changed and removed goes back with its undo and comes again with its redo,
// in the work folder, its ".$$$" folders and a model's folder elsewhere; what
// counts as a change of the project; the memory bound; a change made while a
// redo waits. Each case runs with the kernel's watch and with the listing
// that stands in for it.
#include "shell/undo/WorkFilesUndo.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using vn::test::FolderContents;
using vn::test::ReadFile;
using vn::test::TempFolder;
using vn::test::WriteFile;

class WorkFilesUndoTest : public testing::TestWithParam<bool> {
protected:
    TempFolder work, elsewhere;
    std::string model;
    std::vector<std::string> restored;
    std::unique_ptr<WorkFilesUndoRecorder> recorder;

    void Make(std::size_t bound = WorkFilesUndoRecorder::kDefaultBound) {
        recorder = std::make_unique<WorkFilesUndoRecorder>(
            WorkFilesUndoRecorder::Sources{[this] { return work.path().string(); }, [this] { return model; },
                                           GetParam()},
            [this](const std::vector<std::string>& written) {
                restored.insert(restored.end(), written.begin(), written.end());
            },
            bound);
        recorder->ResetUndo();
        ASSERT_EQ(recorder->Watched(), GetParam());
    }
    void Write(const std::string& relative, const std::string& bytes) {
        WriteFile(work.path() / relative, bytes);
    }
    // Rewrites a file in place, keeping its size (a record written over).
    void Overwrite(const std::string& relative, const std::string& bytes) {
        std::fstream file(work.path() / relative, std::ios::in | std::ios::out | std::ios::binary);
        file.write(bytes.data(), std::streamsize(bytes.size()));
    }
};

// A surface model's triangles rewritten in place, its report written afresh,
// a road made in a new ".$$$" folder and a listing removed, in one group;
// files a save writes from the grids and the command log are not touched.
TEST_P(WorkFilesUndoTest, AGroupsFilesGoBackWithItsUndoAndComeAgainWithItsRedo) {
    Write("SURFACE1.TRI", "triangles one");
    Write("SURFACE1.RPT", "report one");
    Write("PointList.TXT", "1 2 3");
    Write("RAW.GRD", "grid one");
    Write("RawData.$$$/site.gsi", "raw");
    Make();
    const auto before = FolderContents(work.path());
    recorder->StartUndoGroup(7);
    Overwrite("SURFACE1.TRI", "TRIANGLES TWO");
    Write("SURFACE1.RPT", "report two, longer");
    Write("ROADS.$$$/HRZ.GRD", "horizontal");
    Write("ROADS.$$$/MANUAL.FRG", "road");
    fs::remove(work.path() / "PointList.TXT");
    Write("RAW.GRD", "grid two"); // the grids' own undo puts it back
    Write("QivWSPH.BIN", "Command Executed : roads");
    Write("SURFACE1~bak.TRI", "a backup");
    EXPECT_TRUE(recorder->ChangedInGroup());
    recorder->StartUndoGroup(8); // the time after the command
    const auto after = FolderContents(work.path());

    recorder->Undo(8);
    recorder->Undo(7);
    auto undone = FolderContents(work.path());
    EXPECT_EQ(undone.at("RAW.GRD"), "grid two");
    EXPECT_EQ(undone.at("QivWSPH.BIN"), "Command Executed : roads");
    EXPECT_EQ(undone.at("SURFACE1~bak.TRI"), "a backup");
    for (const char* apart : {"RAW.GRD", "QivWSPH.BIN", "SURFACE1~bak.TRI"}) undone.erase(apart);
    auto wanted = before;
    wanted.erase("RAW.GRD");
    EXPECT_EQ(undone, wanted);
    EXPECT_EQ(restored.size(), 5u) << "the five files the group changed";

    recorder->Redo(7);
    recorder->Redo(8);
    EXPECT_EQ(FolderContents(work.path()), after);
}

// A model written twice by one command (looked at between the writes) and
// then again by the next: each undo puts back what its group found, the
// first version however many changes followed, and each redo what its group
// left.
TEST_P(WorkFilesUndoTest, AGroupKeepsTheFileAsItFoundItThroughEveryLaterChange) {
    Write("SURFACE1.TRI", "version one");
    Make();
    recorder->StartUndoGroup(1);
    Write("SURFACE1.TRI", "version two, half written");
    EXPECT_TRUE(recorder->ChangedInGroup());
    Write("SURFACE1.TRI", "version two");
    EXPECT_TRUE(recorder->ChangedInGroup());
    recorder->StartUndoGroup(2);
    Write("SURFACE1.TRI", "version three");
    EXPECT_TRUE(recorder->ChangedInGroup());
    recorder->StartUndoGroup(3);

    recorder->Undo(3);
    recorder->Undo(2);
    EXPECT_EQ(ReadFile(work.path() / "SURFACE1.TRI"), "version two");
    recorder->Undo(1);
    EXPECT_EQ(ReadFile(work.path() / "SURFACE1.TRI"), "version one");
    recorder->Redo(1);
    EXPECT_EQ(ReadFile(work.path() / "SURFACE1.TRI"), "version two");
    recorder->Redo(2);
    EXPECT_EQ(ReadFile(work.path() / "SURFACE1.TRI"), "version three");
}

// A table of single changes and whether each makes an entry of its own: a
// model's files and a ".$$$" folder's do; a report, the settings, a listing
// and the files a save writes do not.
TEST_P(WorkFilesUndoTest, OnlyModelsAndPackedFoldersCountAsAChangeOfTheProject) {
    const struct {
        const char* file;
        bool counts;
    } cases[] = {{"SURFACE1.TRI", true},
                 {"SURFACE2.BXY", true},
                 {"SURFACEISO.FTR", true},
                 {"GROUND.PTN", true},
                 {"ROADS.$$$/VRT.GRD", true},
                 {"ROADS.$$$/sub/x.txt", true},
                 {"SURFACE1.RPT", false},
                 {"varnel.ini", false},
                 {"StationList.TXT", false},
                 {"DRAWING.VDF", false},
                 {"FEAT.GRD", false},
                 {"x~BAK.TRI", false},
                 {"RawData.$$$/site.gsi", false},
                 {"rawgrid.grd", false}};
    model = (work.path() / "GROUND.TRI").string(); // a model of another name, in the work folder
    Make();
    std::int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        recorder->StartUndoGroup(++id);
        Write(c.file, "bytes of " + std::string(c.file));
        EXPECT_EQ(recorder->ChangedInGroup(), c.counts);
    }
}

// The model in use kept outside the work folder: its files (of its name, one
// extension) go back; the folder's other files are not the project's.
TEST_P(WorkFilesUndoTest, AModelElsewhereGoesBackWithItsUndo) {
    WriteFile(elsewhere.path() / "HILL.TRI", "hill one");
    WriteFile(elsewhere.path() / "HILL.PTN", "points one");
    WriteFile(elsewhere.path() / "notes.txt", "notes one");
    model = (elsewhere.path() / "HILL.TRI").string();
    Make();
    recorder->StartUndoGroup(3);
    WriteFile(elsewhere.path() / "HILL.TRI", "hill two");
    WriteFile(elsewhere.path() / "HILL.FTR", "features");
    WriteFile(elsewhere.path() / "notes.txt", "notes two");
    EXPECT_TRUE(recorder->ChangedInGroup());
    recorder->Undo(3);
    EXPECT_EQ(ReadFile(elsewhere.path() / "HILL.TRI"), "hill one");
    EXPECT_FALSE(fs::exists(elsewhere.path() / "HILL.FTR"));
    EXPECT_EQ(ReadFile(elsewhere.path() / "notes.txt"), "notes two");
}

// Six versions of a 3 KB model file within a 10 KB bound: the copies held stay
// within it, the oldest groups go (Forgotten names the newest of them), and
// the newest change is still undone. A file the bound cannot hold is not
// kept: a command that makes or changes one leaves nothing older to undo.
TEST_P(WorkFilesUndoTest, TheCopiesHeldStayWithinTheBound) {
    const std::size_t bound = 10 * 1024;
    Write("SURFACE1.TRI", std::string(3000, 'a'));
    Make(bound);
    for (int id = 1; id <= 6; ++id) {
        recorder->StartUndoGroup(id);
        Write("SURFACE1.TRI", std::string(3000, char('a' + id)));
        EXPECT_TRUE(recorder->ChangedInGroup());
        EXPECT_LE(recorder->HeldBytes(), bound) << "after group " << id;
    }
    EXPECT_GE(recorder->Forgotten(), 3);
    EXPECT_LT(recorder->Forgotten(), 6);
    EXPECT_FALSE(recorder->CannotUndo());
    recorder->Undo(6);
    EXPECT_TRUE(ReadFile(work.path() / "SURFACE1.TRI") == std::string(3000, 'f')) << "group 6 not undone";

    recorder->StartUndoGroup(7);
    Write("SURFACE2.TRI", std::string(bound + 1, 'z'));
    recorder->ChangedInGroup();
    EXPECT_LE(recorder->HeldBytes(), bound);
    EXPECT_TRUE(recorder->CannotUndo()) << "a file not held was taken as undoable";
    recorder->ResetUndo();
    EXPECT_FALSE(recorder->CannotUndo());
    EXPECT_EQ(recorder->Forgotten(), 0);
}

// A large file is held packed: the copies take far less than the file, the
// copy after a change of a few bytes shares all but the pieces around them
// with the copy before it, and the undo and redo put it back byte for byte.
TEST_P(WorkFilesUndoTest, ALargeFileIsHeldPackedAndPutBackWhole) {
    std::string points;
    for (int i = 0; i < 20000; ++i)
        points += std::to_string(1000 + i) + ",5000." + std::to_string(i % 997) + ",8000.25,43.1\r\n";
    Write("SURFACE1.SRT", points);
    Make();
    const std::size_t first = recorder->HeldBytes();
    recorder->StartUndoGroup(1);
    std::string changed = points;
    changed.replace(changed.size() / 2, 4, "9999");
    Write("SURFACE1.SRT", changed);
    EXPECT_TRUE(recorder->ChangedInGroup());
    EXPECT_LT(recorder->HeldBytes(), points.size())
        << "two copies of " << points.size() << " bytes held unpacked";
    EXPECT_LT(recorder->HeldBytes() - first, first / 3) << "the changed copy packed whole again";
    recorder->Undo(1);
    EXPECT_TRUE(ReadFile(work.path() / "SURFACE1.SRT") == points) << "not put back whole";
    recorder->Redo(1);
    EXPECT_TRUE(ReadFile(work.path() / "SURFACE1.SRT") == changed) << "not redone whole";
}

// While a redo waits nothing is recorded: a file of the undone group changed
// then would be written over by the redo, so the redo no longer fits; a file
// of no waiting group leaves it.
TEST_P(WorkFilesUndoTest, AChangeWhileARedoWaitsEndsItOnlyWhereTheyMeet) {
    Write("SURFACE1.TRI", "one");
    Write("SURFACE1.RPT", "report");
    Make();
    recorder->StartUndoGroup(5);
    Write("SURFACE1.TRI", "two");
    recorder->StartUndoGroup(6);
    recorder->Undo(6);
    recorder->Undo(5);
    recorder->SetRecording(false);
    Write("SURFACE1.RPT", "report of a query");
    EXPECT_TRUE(recorder->RedoStillFits(5));
    Write("SURFACE1.TRI", "three");
    EXPECT_FALSE(recorder->RedoStillFits(5));
}

// A file written while no listed group is open (by a command that changes no
// data, as the list of linked files is) is no group's: the undo of the
// command before it takes back that command's files and leaves it.
TEST_P(WorkFilesUndoTest, AFileOfACommandThatChangesNoDataIsNoGroupsToTakeBack) {
    Write("SURFACE1.TRI", "one");
    Make();
    recorder->StartUndoGroup(7);
    Write("SURFACE1.TRI", "two");
    recorder->StartUndoGroup(8, false);
    Write("LINKFILES.GRD", "Other.VN5");
    recorder->StartUndoGroup(9, false); // the time after it
    recorder->Undo(9);
    recorder->Undo(8);
    recorder->Undo(7);
    EXPECT_EQ(ReadFile(work.path() / "SURFACE1.TRI"), "one");
    EXPECT_EQ(ReadFile(work.path() / "LINKFILES.GRD"), "Other.VN5");
}

// The work folder removed and made again under its name (a project closed and
// the next one begun): its files are looked at again, and watched again.
TEST_P(WorkFilesUndoTest, AWorkFolderMadeAgainUnderItsNameIsLookedAtAgain) {
    Write("SURFACE1.TRI", "old project");
    Make();
    fs::remove_all(work.path());
    Write("SURFACE1.TRI", "new project");
    recorder->ResetUndo();
    recorder->StartUndoGroup(1);
    Write("SURFACE1.TRI", "new project, one point erased");
    EXPECT_TRUE(recorder->ChangedInGroup());
    recorder->Undo(1);
    EXPECT_EQ(ReadFile(work.path() / "SURFACE1.TRI"), "new project");
    EXPECT_EQ(recorder->Watched(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(WatchedAndListed, WorkFilesUndoTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Watched" : "Listed");
                         });

} // namespace
