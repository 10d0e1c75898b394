// What a killed program leaves behind goes when the program next starts or
// opens the archive: the hidden temporary file of a save beside the archive,
// the work folder and undo archive in the data root's TEMP, the temporary file
// of an autosave there. What belongs to a program still running stays.
#include "ShellFixture.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using vn::test::ProgramRun;
using vn::test::RunProgram;

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended: a child that exits at once, waited for.
long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

using LeftoversTest = vn::test::HeadlessProgramTest;

TEST_F(LeftoversTest, AnEndedProgramsLeftoversGoAtStartAndOpenARunningOnesStay) {
    folder.write("save.scr", "new\r\nsaveas P.VN5\r\n");
    const ProgramRun saved = RunProgram(folder, "--headless --script save.scr");
    ASSERT_EQ(saved.status, 0) << saved.output << saved.errors;

    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid()); // the test runner's parent
    const std::string temp = "data/TEMP/";
    struct Leftover {
        std::string path; // under the folder's root
        bool stays;
    };
    const Leftover leftovers[] = {
        {".P.VN5." + ended + "-0123456789abcdef.tmp", false},  // a killed save
        {".P.VN5." + running + "-0123456789abcdef.tmp", true}, // a save still running
        {".Q.VN5." + ended + "-0123456789abcdef.tmp", true},   // another archive's, not opened
        {temp + "VN" + ended + "-abcdef12/RAW.GRD", false},    // an unpacked work folder
        {temp + "VN" + running + "-abcdef12/RAW.GRD", true},   // a running program's
        {temp + "UNDO-VN" + ended + "-abcdef12.VN5", false},   // its undo archive
        {temp + "UNDO-VN" + running + "-abcdef12.VN5", true},  //
        {temp + ".RESCUE-VN" + ended + "-abcdef12.VN5." + ended + "-00112233aabbccdd.tmp",
         false}, // an autosave
        {temp + ".RESCUE-VN" + running + "-abcdef12.VN5." + running + "-00112233aabbccdd.tmp", true},
        {temp + "notes.txt", true}, // not the program's pattern
    };
    for (const Leftover& l : leftovers) folder.write(l.path, "left behind");

    folder.write("open.scr", "open P.VN5\r\n");
    const ProgramRun opened = RunProgram(folder, "--headless --script open.scr");
    ASSERT_EQ(opened.status, 0) << opened.output << opened.errors;
    for (const Leftover& l : leftovers)
        EXPECT_EQ(fs::exists(folder.root() + "/" + l.path), l.stays) << l.path;
    // The running program's folder stays whole.
    EXPECT_TRUE(fs::exists(folder.root() + "/" + temp + "VN" + running + "-abcdef12"));
}

} // namespace
