#include "core/QivFiles.h"
#include "core/SharedUtils.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Qivutils;

namespace {

struct FileHelpers : ::testing::Test {
    vn::test::TempAppFolder tmp;
    vn::test::RecordingMessageRoutine messages;
    std::string Make(const std::string& name, const std::string& text) { return tmp.write(name, text); }
    std::string Path(const std::string& name) { return tmp.root() + "/" + name; }
};

TEST_F(FileHelpers, OpenModesAndTheirFailures) {
    std::string empty = Make("empty.txt", "");
    EXPECT_EQ(OpenFile(empty, InputNotEmpty, true), -1); // empty file: no message
    int h = OpenFile(empty, Input, true);
    ASSERT_GT(h, 0);
    CloseFile(h);
    EXPECT_TRUE(messages.messages.empty());

    EXPECT_EQ(OpenFile(Path("missing.txt"), Input, true), -1);
    EXPECT_EQ(OpenFile(Path("missing.txt"), 7, true), -1); // unknown mode
    EXPECT_EQ(OpenFile(Path("missing.txt"), Input, false), -1);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].prompt.rfind("Error Opening " + Path("missing.txt") + "\n", 0), 0u);
    EXPECT_NE(messages.messages[0].prompt.find("No such file"), std::string::npos);
    EXPECT_EQ(messages.messages[0].title, "Orlith Varnel");

    // Binary write-only keeps what the file held; output empties it.
    std::string f = Make("data.bin", "abcdef");
    h = OpenFile(f, BinaryWrite, false);
    WriteText(h, "XY");
    CloseFile(h);
    EXPECT_EQ(vn::test::TempAppFolder::read(f), "XYcdef");
    h = OpenFile(f, Output, false);
    WriteLine(h, "new");
    CloseFile(h);
    EXPECT_EQ(vn::test::TempAppFolder::read(f), "new\r\n");
}

TEST_F(FileHelpers, ReadTextLineAcceptsEveryLineEnd) {
    std::string longLine(511, 'x'); // puts a CR as the last byte of the first 512-byte chunk
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}}, // each line ends at its own terminator
        {"a\r\n\r\nb", {"a", "", "b"}},
        {longLine + "\r\nnext", {longLine, "next"}},
        {longLine + "\rnext", {longLine, "next"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        int h = OpenFile(Make("lines.txt", c.text), BinaryRead, false);
        ASSERT_GT(h, 0);
        std::vector<std::string> got;
        std::string line;
        while (ReadTextLine(h, line)) got.push_back(line);
        EXPECT_EQ(got, c.lines) << c.text.substr(0, 12);
        EXPECT_TRUE(EndOfFile(h));
        CloseFile(h);
    }
}

TEST(PathSplitters, BothSeparatorsAndDots) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* extension;
        const char* title;
    } cases[] = {
        {"C:\\dir\\job.raw", "job.raw", "C:\\dir", "raw", "job"},
        {"/home/u/a.b/file", "file", "/home/u/a.b", "b/file", "file"}, // the last "." is in the folder
        {"mixed\\sub/x.tar.gz", "x.tar.gz", "mixed\\sub", "gz", "x.tar"},
        {"bare.txt", "bare.txt", "", "txt", "bare"},
        {"noext", "noext", "", "", "noext"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(GetFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(GetPath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
    }
    EXPECT_EQ(NativePath("C:\\Data\\lib.LIB"), "/Data/lib.LIB");
    EXPECT_EQ(NativePath("rel\\x"), "rel/x");
}

TEST_F(FileHelpers, CopyRenameDeleteTreatEmptyFilesAsMissing) {
    std::string empty = Make("e.txt", "");
    EXPECT_EQ(RenameFile(empty, Path("r.txt")), 0);
    EXPECT_EQ(CopyFiles(empty, Path("c.txt")), 0);
    EXPECT_FALSE(fs::exists(Path("c.txt")));

    std::string a = Make("w/a.grd", "1");
    Make("w/b.GRD", "2");
    Make("w/c.txt", "3");
    fs::create_directories(Path("w/sub.$$$"));
    EXPECT_EQ(CopyFiles(Path("w/*.grd"), Path("out/ignored")), 0); // target folder missing
    fs::create_directories(Path("out"));
    EXPECT_EQ(CopyFiles(Path("w/*.grd"), Path("out/ignored")), 1);
    EXPECT_EQ(CountFiles(Path("out/*.*"), 0), 2);
    EXPECT_EQ(CountFiles(Path("w/*"), 16), 1);
    EXPECT_EQ(CountFiles(Path("nowhere/*"), 0), 0);

    Make("w/old.txt", "x");
    EXPECT_EQ(RenameFile(Path("w/c.txt"), Path("w/old.txt")), 1); // replaces the target
    EXPECT_EQ(vn::test::TempAppFolder::read(Path("w/old.txt")), "3");
    DeleteFiles(Path("w/*.GRD"));
    EXPECT_EQ(CountFiles(Path("w/*"), 0), 1);
    DeleteFiles(Path("w/never.txt")); // ignored
    EXPECT_EQ(GetFileLen(a), -1);
}

// A copy that cannot be written in full (the disk fills) leaves the target as
// it was, with no scratch file beside it, and says why.
TEST_F(FileHelpers, CopyThatFailsLeavesTheTargetWhole) {
    std::string source = Make("big/Master.LIB", std::string(8000, 'n'));
    std::string target = Make("share/Master.LIB", "the master as it was");
    std::string reason;
    {
        vn::test::FileSizeLimit disk(4000);
        EXPECT_EQ(CopyFiles(source, target, &reason), 0);
    }
    EXPECT_EQ(vn::test::TempAppFolder::read(target), "the master as it was");
    EXPECT_EQ(CountFiles(Path("share/*"), 0), 1) << "no scratch file left";
    EXPECT_NE(reason.find(target), std::string::npos) << reason;
    EXPECT_NE(reason.find(vn::test::FileTooLargeText()), std::string::npos) << reason;

    EXPECT_EQ(CopyFiles(source, target, &reason), 1);
    EXPECT_EQ(vn::test::TempAppFolder::read(target), std::string(8000, 'n'));
    EXPECT_EQ(CopyFiles(Path("missing.LIB"), target, &reason), 0);
    EXPECT_NE(reason.find("the file was not found"), std::string::npos) << reason;
}

// A file copied into a folder keeps its name unless another file of that name
// is there: then it takes the first free "name (n).ext".
TEST_F(FileHelpers, CopyIntoFolderNeverReplacesAnotherFileOfTheSameName) {
    fs::create_directories(Path("work"));
    std::string first = Make("card1/IMG_0001.JPG", "first picture");
    std::string second = Make("card2/IMG_0001.JPG", "second picture");
    std::string third = Make("card3/IMG_0001.JPG", "third picture");
    struct Case {
        std::string source, expected;
    } cases[] = {
        {first, "IMG_0001.JPG"},                     // the name is free
        {first, "IMG_0001.JPG"},                     // the same picture again: no second copy
        {second, "IMG_0001 (2).JPG"},                // another picture of that name
        {third, "IMG_0001 (3).JPG"},                 // and another
        {second, "IMG_0001 (2).JPG"},                // found where it was put
        {Path("work/IMG_0001.JPG"), "IMG_0001.JPG"}, // already in the folder
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(CopyIntoFolder(c.source, Path("work"), &error), Path("work/" + c.expected)) << c.source;
        EXPECT_EQ(error, "");
    }
    EXPECT_EQ(CountFiles(Path("work/*"), 0), 3);
    EXPECT_EQ(vn::test::TempAppFolder::read(Path("work/IMG_0001.JPG")), "first picture");
    EXPECT_EQ(vn::test::TempAppFolder::read(Path("work/IMG_0001 (3).JPG")), "third picture");

    std::string error;
    EXPECT_EQ(CopyIntoFolder(first, Path("nowhere"), &error), "");
    EXPECT_NE(error.find("the folder does not exist"), std::string::npos) << error;
}

TEST_F(FileHelpers, CopyOrRenameOntoTheSameFileKeepsIt) {
    std::string a = Make("a.txt", "data");
    EXPECT_EQ(CopyFiles(a, a), 1);
    EXPECT_EQ(CopyFiles(a, Path("A.TXT")), 1); // resolves to a.txt itself
    EXPECT_EQ(vn::test::TempAppFolder::read(a), "data");
    EXPECT_EQ(RenameFile(a, a), 1);
    EXPECT_EQ(vn::test::TempAppFolder::read(a), "data");
    EXPECT_EQ(RenameFile(a, Path("A.TXT")), 1); // a change of case only
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(vn::test::TempAppFolder::read(Path("A.TXT")), "data");
}

TEST_F(FileHelpers, UniqueNameSkipsBakTwins) {
    std::string job = Path("job.raw");
    EXPECT_EQ(GetUniqueFileName(job), job);
    Make("job.BAK", "x"); // only the twin exists
    EXPECT_EQ(GetUniqueFileName(job), Path("job(1).raw"));
    Make("job(1).raw", "x");
    Make("job(2).BAK", "x");
    EXPECT_EQ(GetUniqueFileName(job), Path("job(3).raw"));
}

TEST_F(FileHelpers, ReadsFindANameSpeltInAnotherCase) {
    std::string real = Make("work/Surface2.tri", "model");
    EXPECT_EQ(ResolveFileName(Path("work/SURFACE2.TRI")), real);
    EXPECT_EQ(GetFileLen(Path("work\\SURFACE2.TRI")), 5);
    int h = OpenFile(Path("work/surface2.TRI"), Input, false);
    ASSERT_GT(h, 0);
    CloseFile(h);
    EXPECT_EQ(ResolveFileName(Path("work/Other.tri")), Path("work/Other.tri"));
}

// Names beyond ASCII are the file system's UTF-8: a byte of one character
// never matches another character's ("\xC3\x9C" is Ü, "\xC3\x8C" Ì; read as
// Windows-1252 the second bytes are œ and Œ, one case apart).
TEST_F(FileHelpers, ANameBeyondAsciiNeverMatchesAnotherFile) {
    Make("work/\xC3\x8C"
         "bersicht.csv",
         "other");
    const std::string asked = Path("work/\xC3\x9C"
                                   "bersicht.csv");
    EXPECT_EQ(ResolveFileName(asked), asked);
    EXPECT_EQ(GetFileLen(asked), -1);
    const std::string real = Make("work/S\xC3\xBC"
                                  "d/Punkte.csv",
                                  "x");
    EXPECT_EQ(ResolveFileName(Path("work/S\xC3\xBC"
                                   "d/PUNKTE.CSV")),
              real);
}

TEST(TempFolder, PrivateAndStable) {
    std::string folder = FindTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, FindTempFolder());
    EXPECT_NE(folder.back(), '/');
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The id of a process that has ended: a child that exits at once, waited for.
long EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A run's scratch folder goes, with what it holds, when the program ends. The
// first run to make one removes those of this user's runs that have ended;
// whatever else lies in the temporary folder stays, a running program's
// scratch folder, a file of the same pattern and an older run's folder named
// without a process id among them.
TEST(TempFolderDeathTest, GoesWhenTheProgramEndsWithTheLeftoversOfEndedRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this body again: it finds the folder by the
    // variable and goes straight to its run.
    constexpr const char* kShared = "VN_TEST_SCRATCH_PARENT";
    const char* given = std::getenv(kShared);
    std::optional<vn::test::TempFolder> own;
    if (!given) own.emplace();
    const fs::path parent = given ? fs::path(given) : own->path();
    const std::string running = "varnel-" + std::to_string(::getpid()) + "-Ab1xYz";
    std::optional<std::string> oldTmpdir;
    if (!given) {
        const std::string ended = "varnel-" + std::to_string(EndedProcessId()) + "-Ab1xYz";
        vn::test::WriteFile(parent / ended / "Report.html", "left by a killed run");
        vn::test::WriteFile(parent / running / "Report.html", "a running program's");
        vn::test::WriteFile(parent / "varnel-Qw3rty" / "Report.html", "an older run's");
        vn::test::WriteFile(parent / "varnel-1-Qw3rty", "a file, not a folder");
        vn::test::WriteFile(parent / "notes.txt", "the user's");
        if (const char* tmpdir = std::getenv("TMPDIR")) oldTmpdir = tmpdir;
        ::setenv(kShared, parent.c_str(), 1);
        ::setenv("TMPDIR", parent.c_str(), 1);
    }
    EXPECT_EXIT(
        {
            const std::string folder = FindTempFolder();
            vn::test::WriteFile(fs::path(folder) / "COPY" / "job.raw", "scratch");
            std::exit(fs::path(folder).parent_path() == parent ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(kShared);
    oldTmpdir ? ::setenv("TMPDIR", oldTmpdir->c_str(), 1) : ::unsetenv("TMPDIR");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(parent)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{running, "varnel-Qw3rty", "varnel-1-Qw3rty", "notes.txt"}));
    EXPECT_EQ(vn::test::ReadFile(parent / running / "Report.html"), "a running program's");
}

// A child forked from the program (to start a helper, say) that ends before
// it starts anything else keeps its parent's scratch folder: only the process
// that made the folder removes it.
TEST(TempFolder, AForkedChildThatEndsKeepsItsParentsScratchFolder) {
    vn::test::TempFolder parent;
    std::optional<ScratchFolder> folder(std::in_place, parent.path().string());
    const std::string path = folder->path();
    ASSERT_FALSE(path.empty());
    const pid_t child = ::fork();
    if (child == 0) {
        folder.reset();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(fs::is_directory(path)) << "the child's end removed its parent's scratch folder";
    folder.reset();
    EXPECT_FALSE(fs::exists(path)) << "the parent's end removes it";
}

TEST_F(FileHelpers, ProgramsGetTheirArgumentsAsAList) {
    std::string source = Make("src.txt", "payload");
    std::string odd = Path("a b; rm -rf x $(id).txt"); // a shell would split and run this
    EXPECT_TRUE(ShellAndWait({"cp", source, odd}));
    EXPECT_EQ(vn::test::TempAppFolder::read(odd), "payload");
    EXPECT_TRUE(messages.messages.empty());

    EXPECT_TRUE(StartProgram({"true"}));
    EXPECT_FALSE(StartProgram({"no-such-program-vn"}));
    EXPECT_FALSE(ShellAndWait({"no-such-program-vn", "x"}));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "Application Missing:\nno-such-program-vn x");
}

} // namespace

namespace {

// A write the disk refuses keeps the file already there, leaves no temporary
// file, and refuses the command with the file and the reason; a full disk and
// a read-only folder are the table test of the program's writers (shell).
TEST_F(FileHelpers, AFailedWriteKeepsTheOldFileAndNamesFileAndReason) {
    fs::create_directories(Path("folder.txt"));
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {Path("missing/out.txt"), "the folder does not exist"},
        {Path("folder.txt"), "it is a folder"},
        {Make("plain", "a file") + "/out.txt", "a part of the folder path is a file, not a folder"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplaceFileContents(c.path, "new", &error)) << c.path;
        EXPECT_EQ(error, "Cannot write " + c.path + ": " + c.reason);
        try {
            WriteUserFile(c.path, "new");
            ADD_FAILURE() << c.path << " written";
        } catch (const vn::CommandRefused& refused) {
            EXPECT_EQ(refused.number(), kWriteRefused);
            EXPECT_EQ(std::string(refused.what()), error);
        }
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages.back().prompt, error);
    }
    EXPECT_TRUE(fs::is_directory(Path("folder.txt")));
    EXPECT_EQ(vn::test::TempAppFolder::read(Path("plain")), "a file");
    for (const auto& entry : fs::directory_iterator(tmp.root()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path(); // no temporary left
}

TEST_F(FileHelpers, AWriteReplacesTheFileWhole) {
    const std::string path = Make("out.txt", "earlier");
    WriteUserFile(path, "new contents");
    EXPECT_EQ(vn::test::TempAppFolder::read(path), "new contents");
}

} // namespace
