#pragma once
// Starts the program itself headless, as a user or a script runner would, in a
// scratch application folder (settings and data root inside it), and collects
// what it printed and its exit status. End-to-end cases are command scripts
// kept under testdata/: "<name>.scr" with its optional "<name>.answers" and
// "<name>.picks" beside it. A test target that uses this depends on VN51.
#include "TempAppFolder.h"

#include <string>
#include <vector>

namespace vn::test {

struct ProgramRun {
    int status = -1;    // the exit status, -1 when the program did not exit normally
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs a shell command line: its standard output and exit status.
ProgramRun RunCommandLine(const std::string& command);

// Runs VN51 with the arguments (shell-quoted by the caller) from the folder's
// root; through the launcher when one is given ("valgrind -q", say).
ProgramRun RunProgram(const TempAppFolder& folder, const std::string& arguments,
                      const std::string& launcher = "");

// The dynamic loader that starts the programs of this build (the test
// program's own interpreter), which can also be run as a launcher of its own.
std::string DynamicLoader();

// The path of a file under testdata/ in the source tree.
std::string TestDataPath(const std::string& relativePath);

// Copies testdata/<scenario>.scr and its .answers and .picks (when present) into
// the folder's root and runs the script headless; `extra` is appended to the
// command line (a project path, for instance), `launcher` as for RunProgram.
ProgramRun RunScenario(const TempAppFolder& folder, const std::string& scenario,
                       const std::string& extra = "", const std::string& launcher = "");

// Makes the surveyor's day's project "Day.VN5" in the folder as a user does:
// the day's field files copied in, then each scenario run in turn
// ("day/import" makes the project, every later one opens it). The run of the
// first step that failed (its output headed by the step's name), else the last.
ProgramRun MakeTheDaysProject(const TempAppFolder& folder, const std::vector<std::string>& steps);

// Limits for a run whose work would grow without end if a fault came back (a
// script that runs itself, a far pick, a tile size of 0.01): processor time,
// the same at any load, and memory. A run past either is ended there, with
// neither exit status 0 nor 1: it fails its test, never the machine.
struct RunBounds {
    int cpuSeconds = 60;
    int memoryMegabytes = 1024; // a headless day's run holds about 200 MB under the sanitizers
};
// The launcher for RunProgram and RunScenario that holds a run within the
// bounds: the processor time by its limit (RLIMIT_CPU); the memory by the
// address space in a plain build and by the resident size in a sanitizer build
// (its shadow memory reserves terabytes of address space), which ends the run
// on an abort.
std::string BoundedLauncher(const RunBounds& bounds = {});

} // namespace vn::test
