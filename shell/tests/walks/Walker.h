#pragma once
// Runs walks on the day's project in a program started in the test's process:
// the project made once by the surveyor's day's scripts (import, reprocess,
// surface), a fresh copy opened for each walk, every step run as typed with
// its answers and picks, the project check after every step, the
// comparisons a step asks for, and a last check with the drawing's DXF.
// A failed walk is told as the script, answers and picks that reproduce it.
#include "ProjectCheck.h"
#include "WalkPlan.h"

#include <memory>
#include <string>
#include <vector>

namespace vn::test {
class StartedProgram;
}

namespace vn::walks {

struct WalkResult {
    std::string name;
    std::vector<std::string> problems; // empty: the walk passed
    int failedStep = -1;               // the step after which they were found (-1: none)
    double seconds = 0;
    // The steps the program refused (a command that failed): a walk whose
    // steps are all refused checks the project it started with only.
    std::vector<std::string> refused;
};

class Walker {
public:
    explicit Walker(const Recipes* recipes = nullptr);
    ~Walker();
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // Empty when the day's project was made; else what failed.
    const std::string& StartError() const { return startError_; }
    vn::test::StartedProgram& Program() { return *program_; }
    const Expectations& Expected() const { return expected_; }
    const std::string& Folder() const { return folder_; }

    // A fresh copy of the day's project opened.
    bool OpenStart();
    // Runs a step as typed (a pane edit by the pane); false when the command failed.
    bool Run(const Step& step);
    WalkResult RunWalk(const Walk& walk);

    // The walk as a script, answers and picks run on the day's project.
    static std::string Reproduction(const Walk& walk, int lastStep);

private:
    const Recipes* recipes_;
    std::unique_ptr<vn::test::StartedProgram> program_;
    std::string folder_, startError_;
    Expectations expected_;
};

} // namespace vn::walks
