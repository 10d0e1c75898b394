// The program run headless end to end: VN51 --headless --script ... as a user
// would start it, its standard output and exit status.
#include "testsupport/HeadlessRun.h"
#include "ShellFixture.h"
#include "core/GridFileHeader.h"
#include "core/ProgramVersion.h"
#include "core/SharedUtils.h"
#include "survey/frmLib.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using vn::test::Occurrences;
using vn::test::ProgramRun;
using vn::test::RunProgram;
using vn::test::TempAppFolder;

namespace {

using HeadlessRunTest = vn::test::HeadlessProgramTest;

TEST_F(HeadlessRunTest, ScriptFeedbackGoesToStandardOutputAndAnUnknownCommandFailsTheRun) {
    folder.write("s.scr", "ZE\r\n bogus\r\n' c\r\nSTOP\r\nze\r\n");
    const ProgramRun run = RunProgram(folder, "--headless --script s.scr");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Orlith Varnel 5.1 Build " + std::to_string(vn::kVersionRevision) +
                              "\nCAD Engine Varnel drawing engine 1.0 Grid Version 1\n"
                              "ZE\n bogus\n bogus not recognized\n");
    // The run's work folder is gone with it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.dataRoot() + "/TEMP"));
}

TEST_F(HeadlessRunTest, CleanScriptSucceedsAndBadOptionsAreRefused) {
    folder.write("ok.scr", "ze\r\nzi\r\n");
    folder.write("picks.txt", "1,2\r\n");
    folder.write("answers.txt", "Yes\r\n");
    EXPECT_EQ(RunProgram(folder, "--headless --script ok.scr --answers answers.txt --picks picks.txt").status,
              0);
    EXPECT_EQ(RunProgram(folder, "--headless --script missing.scr").status, 2);
    EXPECT_EQ(RunProgram(folder, "--headless").status, 2);
    folder.write("bad-picks.txt", "1,2\r\nnorth\r\n");
    EXPECT_EQ(RunProgram(folder, "--headless --script ok.scr --picks bad-picks.txt").status, 2);
}

// Started through a launcher that is not the program, the dynamic loader run
// directly (the file the system started is the loader), the program runs its
// script as it does started on its own.
TEST_F(HeadlessRunTest, StartedThroughTheDynamicLoaderTheScriptRuns) {
    folder.write("ok.scr", "ze\r\nsaveas Loaded.VN5\r\n");
    const ProgramRun run = RunProgram(folder, "--headless --script ok.scr", vn::test::DynamicLoader());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("Saved Loaded.VN5"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder.root() + "/Loaded.VN5"));
}

TEST_F(HeadlessRunTest, ProjectThatCannotBeOpenedFailsTheRun) {
    folder.write("ok.scr", "ze\r\n");
    EXPECT_EQ(RunProgram(folder, "--headless --script ok.scr /nowhere/Job.VN5").status, 1);
    folder.write("Broken.VN5", "this is no archive");
    const ProgramRun broken = RunProgram(folder, "--headless --script ok.scr Broken.VN5");
    EXPECT_EQ(broken.status, 1); // the user's file is at fault: a message naming it, no error box
    EXPECT_NE(broken.errors.find("The file could not be opened: / "), std::string::npos) << broken.errors;
    EXPECT_NE(broken.errors.find("Broken.VN5"), std::string::npos) << broken.errors;
    EXPECT_EQ(broken.errors.find("Varnel Error"), std::string::npos) << broken.errors;
}

// A damaged member is named by the archive and the member, not by the
// scratch folder it was unpacked into.
TEST_F(HeadlessRunTest, ADamagedMemberIsNamedByItsArchiveNotByTheScratchFolder) {
    folder.write("m/RAW.GRD", std::string(vn::kGridFileSignature) + "\x01garbage that is no grid");
    ASSERT_EQ(std::system(("cd '" + folder.root() + "/m' && zip -q ../Damaged.VN5 RAW.GRD").c_str()), 0);
    folder.write("ok.scr", "ze\r\n");
    const ProgramRun run = RunProgram(folder, "--headless --script ok.scr Damaged.VN5");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Damaged.VN5: the member RAW.GRD cannot be read: "), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find(folder.dataRoot()), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
}

// Commands that did nothing they were asked to fail the run, and what the
// program told the user reaches standard error; a user's bad file, opened or
// imported, never gets the program-error box.
TEST_F(HeadlessRunTest, CommandsThatDidNothingFailTheRunWithTheirMessageOnStandardError) {
    folder.write("notes.dxf", "this is a text file, not a drawing\r\n");
    folder.write("notes.raw", "hello world\r\nthis is not survey data\r\n");
    folder.write("empty.VN5", "");
    std::filesystem::create_directories(folder.root() + "/afolder.dxf");
    struct Case {
        const char* script;
        int status;
        const char* told; // on standard error
    };
    const Case cases[] = {
        {"open missing.dxf", 1, "File not found"},
        {"open notes.dxf", 1, "notes.dxf: not a DXF file"},
        {"open missing.VN5", 1, "File not found"},
        {"saveas x.csv", 1, "nothing was saved as .csv"},
        {"open notes.raw", 1, "notes.raw was not imported"},
        {"import notes.raw", 1, "notes.raw was not imported"},
        {"import no\"quote.raw", 1, "its name holds a double quote"},
        {"undo", 1, "There is nothing to undo"},
        {"redo", 1, "There is nothing to redo"},
        {"fooo", 1, ""},
        // The user's own files and picks: the reason is the message, never the error box.
        {"open empty.VN5", 1, "empty.VN5: the file is empty"},
        {"open afolder.dxf", 1, "afolder.dxf: it is a folder"},
        {"runtestsuite afolder.dxf", 1, "it is a folder"},
        {"runtestsuite \"no list.txt\"", 1, "no list.txt cannot be used: the file was not found"},
        {"elevbaseline", 1, "Nothing was picked"},
        {"roads loadtmp nosuch", 1, "was not loaded"},
        {"saveas ok.VN5", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        folder.write("s.scr", std::string(c.script) + "\r\n");
        const ProgramRun run = RunProgram(folder, "--headless --script s.scr");
        EXPECT_EQ(run.status, c.status);
        if (*c.told) {
            EXPECT_NE(run.errors.find("VN51: message [Orlith Varnel]: "), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(c.told), std::string::npos) << run.errors;
        }
        EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
    }
}

std::string Listing(const std::string& archive) {
    std::string listing;
    std::FILE* pipe = ::popen(("unzip -l '" + archive + "'").c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    if (pipe) ::pclose(pipe);
    return listing;
}

// A project saved, autosaved, reverted and rescued by a script, the questions
// answered from --answers; the saved archive reopens in a second run.
TEST_F(HeadlessRunTest, ProjectSavedRevertedAndRescuedByAScript) {
    const std::string project = folder.root() + "/Jobs/p.VN5";
    std::filesystem::create_directories(folder.root() + "/Jobs");
    folder.write("save.scr", "saveas " + project + "\r\nasave\r\nzi\r\nrevert\r\nrescue\r\n");
    folder.write("answers.txt", "Yes\r\n");
    const ProgramRun run = RunProgram(folder, "--headless --script save.scr --answers answers.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Occurrences(run.output, " Files Restored From "), 2) << run.output; // the revert and the rescue
    EXPECT_NE(run.output.find("RESCUE-VN"), std::string::npos) << run.output;
    const std::string listing = Listing(project);
    for (const char* member :
         {"RAW.GRD", "FEAT.GRD", "DEPENDS.GRD", "DRAWING.VDF", "LOCALCOPY.LIB", "varnel.ini", "QivWSPH.BIN"})
        EXPECT_NE(listing.find(member), std::string::npos) << member << "\n" << listing;
    // The run's work folder and rescue archive went with it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.dataRoot() + "/TEMP"));

    folder.write("open.scr", "save\r\n");
    const ProgramRun reopened = RunProgram(folder, "--headless --script open.scr " + project);
    EXPECT_EQ(reopened.status, 0) << reopened.output;
    EXPECT_NE(reopened.output.find("Opened OK"), std::string::npos) << reopened.output;
}

// A long script's log, held in blocks while it runs, is whole in the project
// it saves, and the run still ends cleanly when a command fails after it.
TEST_F(HeadlessRunTest, LongScriptLogIsWholeInTheSavedProject) {
    const std::string project = folder.root() + "/Jobs/long.VN5";
    std::filesystem::create_directories(folder.root() + "/Jobs");
    std::string script;
    for (int i = 0; i < 2000; ++i) script += "ze\r\n";
    folder.write("long.scr", script + "saveas " + project + "\r\nnosuchcommand\r\n");
    const ProgramRun run = RunProgram(folder, "--headless --script long.scr");
    EXPECT_EQ(run.status, 1) << run.output; // the unknown word fails the run
    std::string log;
    std::FILE* pipe = ::popen(("unzip -p '" + project + "' QivWSPH.BIN").c_str(), "r");
    char buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) log.append(buffer, n);
    if (pipe) ::pclose(pipe);
    EXPECT_EQ(Occurrences(log, "   :   Command Executed : ze\r\n"), 2000);
    EXPECT_EQ(Occurrences(log, "\r\n"), 2003) << "the new project's line, the zooms, the saveas and its save";
    EXPECT_NE(log.find("   :   Command Executed : saveas\r\n"), std::string::npos);
    EXPECT_TRUE(log.ends_with("   :   Project Saved by " + VN5::userID() + "\r\n"));
}

// A write killed half-way (a large export) leaves its hidden temporary file
// beside its target and its mark in the data root's TEMP: the next start
// removes both, as it removes a killed import's folder; the saves that run
// now leave no mark behind.
TEST_F(HeadlessRunTest, AKilledWritesTemporaryFileIsRemovedAtTheNextStart) {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    int status = 0;
    ::waitpid(ended, &status, 0);
    const std::string temporary = folder.write("grids/.site.grd.Qw12Er", std::string(4096, '7'));
    std::filesystem::create_directories(folder.dataRoot() + "/TEMP");
    std::filesystem::create_symlink(temporary, folder.dataRoot() + "/TEMP/.write-" + std::to_string(ended) +
                                                   "-3-Qw12Er");
    folder.write("ok.scr", "saveas kept.VN5\r\n");
    const ProgramRun run = RunProgram(folder, "--headless --script ok.scr");
    EXPECT_FALSE(std::filesystem::exists(temporary)) << run.output << run.errors;
    EXPECT_TRUE(std::filesystem::is_empty(folder.dataRoot() + "/TEMP")) << run.output;
}

// A fresh machine: no settings at all. The run makes the default library in
// the data root, names it in the settings, and the next run simply uses it.
TEST(HeadlessFreshMachineTest, NoMasterLibraryConfiguredStartsWithTheDefaultLibrary) {
    TempAppFolder folder;
    folder.write("ok.scr", "ze\r\n");
    const std::string library = folder.dataRoot() + "/STYLES/Default.lib";
    const std::string notice = "No master feature library was configured: using " + library + "\n";

    const ProgramRun first = RunProgram(folder, "--headless --script ok.scr");
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.output.find(notice), std::string::npos) << first.output;
    ASSERT_TRUE(std::filesystem::is_regular_file(library));
    const vn::grid::Grid loaded = ReadLibraryFile(library); // a real feature library
    EXPECT_EQ(loaded.TextMatrix(0, LibName), "Global Settings");

    const ProgramRun second = RunProgram(folder, "--headless --script ok.scr");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.output.find(notice), std::string::npos) << second.output;
}

} // namespace
