#pragma once
// Runs walks in a program started in the test's process: each project kind's
// project made once when a walk first needs it (the day's by the day's own
// scripts, a generated site's by the steps ProjectKinds.h gives, its
// coordinates then held against the site's truth), a fresh copy opened for
// each walk, every step run as typed with its answers and picks, the project
// check after every step, the comparisons a step asks for, the undo list's
// earlier entry after the recipe's command, and at the walk's end the
// drawing's DXF, the model's volume against its own triangles and against a
// full triangulation of the same points. A step the program refuses fails the
// walk unless the recipes name the walk as refused (then the refused command
// must leave the project as it was, and the walk ends there). On a generated
// site, after every step that coordinates the survey, every point stands where
// the site's truth puts it or is left without coordinates and named
// (TruthCheck.h). A failed walk is
// told as the project kind, the seed, the script, answers and picks that
// reproduce it.
#include "ProjectCheck.h"
#include "ProjectKinds.h"
#include "TruthCheck.h"
#include "WalkPlan.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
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
    // The steps the program refused (a command that failed), with what it said.
    std::vector<std::string> refused;
    bool undone = false; // the walk went through an undo and a redo of its recipe's command
    // An undoable command that changed nothing has no entry to undo: the walk ended after it.
    bool noEntry = false;
};

class Walker {
public:
    explicit Walker(const Recipes* recipes = nullptr,
                    std::vector<ProjectKind> kinds = ProjectKindsFor(1, 1, false));
    ~Walker();
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // Empty when the day's project was made; else what failed.
    const std::string& StartError() const { return startError_; }
    vn::test::StartedProgram& Program() { return *program_; }
    const Expectations& Expected() const { return starts_.at("day").expected; }
    const std::string& Folder() const { return folder_; }

    // A fresh copy of the kind's project opened (made first when it is not yet).
    bool OpenStart(const std::string& kind = "day");
    // What went wrong making the kind's project ("" when it was made).
    std::string MakeKind(const std::string& kind);
    // Runs a step as typed (a pane edit by the pane); false when the command failed.
    bool Run(const Step& step);
    WalkResult RunWalk(const Walk& walk);

    // The walk as the project it starts from and a script, answers and picks.
    std::string Reproduction(const Walk& walk, int lastStep, std::uint32_t seed) const;

private:
    struct Start {
        std::string error; // what failed making it
        Expectations expected;
        double datum = 0;
        std::optional<Truth> truth; // a generated site's
    };
    const ProjectKind& KindNamed(const std::string& name) const;
    std::string MakeGenerated(const ProjectKind& kind);
    // The station file written again with the station moved ("*": every station).
    void WriteMovedStation(const std::string& line);
    // The truth a step leaves: moved with the survey (a transform, every
    // station moved), gone when the step moved the site's control apart (one
    // station, or the stations without the site's known points).
    void FollowTruth(const Step& step, std::optional<Truth>& truth) const;
    void EndOfWalkChecks(const Walk& walk, const ProjectState& now, std::vector<std::string>& problems);

    const Recipes* recipes_;
    std::vector<ProjectKind> kinds_;
    std::unique_ptr<vn::test::StartedProgram> program_;
    std::string folder_, startError_;
    std::string heard_;  // the feedback's lines since the step began
    std::string making_; // what the steps making the last generated project said
    std::map<std::string, Start> starts_;
    std::string openKind_ = "day";
};

} // namespace vn::walks
